#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "shell/IRewardable.h"

namespace Kivvy {

// A picture the player can earn for the profile. Its identity everywhere (the save's set, the chosen picture) is
// its name, which is also the frame's name in the "profile_pictures" sheet.
class ProfilePicture final : public IRewardable {
public:
    static constexpr std::string_view SHEET = "profile_pictures/";

    explicit ProfilePicture(std::string name) : name(std::move(name)) {}

    // Adds the name to the earned pictures (a set: a second grant changes nothing); true.
    bool GrantReward(Game& game, Analytics::Source source, std::string_view sourceId) override;
    // The sprite name of the picture in the assets.
    std::string SpriteName() const { return std::string(SHEET) + name; }

    std::string name;
};

// Every profile picture of the game, in display order.
class ProfilePictureCatalog {
public:
    static constexpr std::string_view FILE = "profilePictures.json";

    static Engine::Result<std::unique_ptr<ProfilePictureCatalog>> Parse(std::string_view text);
    // The catalogue of the assets folder, loaded once per process; empty (with a log line) when it does not read.
    static const ProfilePictureCatalog& Shared();

    // The picture at the index of the display order (the level-up table names them so); none past the end.
    std::shared_ptr<ProfilePicture> At(std::size_t index) const;

    std::vector<std::shared_ptr<ProfilePicture>> pictures;
};

} // namespace Kivvy
