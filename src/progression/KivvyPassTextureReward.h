#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Weak.h"
#include "shell/IRewardable.h"

namespace Kivvy {

class Truck;

// A paint texture earned on the pass for some trucks. Until the paint screens read textures as assets of their
// own, the pass knows a texture by its uid and records it on each truck; RecordEarnedTexture is the one place
// that does.
class KivvyPassTextureReward final : public IRewardable {
public:
    KivvyPassTextureReward(std::string textureUid, std::vector<Truck*> trucks);

    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;

    // Adds the texture to every listed truck's earned textures (twice changes nothing); trucks gone or without a
    // record are skipped.
    static bool RecordEarnedTexture(std::string_view textureUid, std::span<Truck* const> trucks);

    const std::string& TextureUid() const { return textureUid; }
    // The trucks still in the scene, in list order.
    std::vector<Truck*> Trucks() const;

private:
    std::string textureUid;
    std::vector<Engine::Weak<Truck>> trucks;
};

} // namespace Kivvy
