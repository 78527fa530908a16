#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "ui/KivvyPassRewardView.h"

namespace Engine {
class Button;
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Game;
class IRewardable;
class ProgressBar;
class Truck;

// One level of the pass track: the premium tile above, the level badge on the track's bar, the free tile below,
// and under it the button that buys this level while it is the next one.
class KivvyPassLevelView final : public Engine::Node {
public:
    using ClaimAction = std::function<void(int level, IRewardable& reward, KivvyPassRewardView& tile)>;
    // The tile templates of the art, one per kind of reward and track.
    enum class TileKind { Coins, Zindo, Scrap, CityKeys, Xp, VehiclePart, Truck, TruckTexture };
    using TileFactory = std::function<KivvyPassRewardView&(Engine::Node& container, TileKind kind, bool premium)>;

    explicit KivvyPassLevelView(std::string name = "KivvyPassLevelView") : Node(std::move(name)) {}

    // Makes a tile for each present reward of a kind the track shows (no truck on the free track).
    void Load(std::shared_ptr<IRewardable> premium, std::shared_ptr<IRewardable> free, int level, int maxLevel,
              ClaimAction onPremium, ClaimAction onFree);
    void UpdateProgress(float progress, bool showLevelUpButton);
    void UpdateRewardsState(bool premiumPassUnlocked, KivvyPassRewardState premiumRewardState,
                            KivvyPassRewardState freeRewardState);
    // Gives a truck shown in the premium tile back to its home.
    void ReleaseTruck(Engine::Node* home);

    int Level() const { return level; }
    KivvyPassRewardView* PremiumTile() const { return premiumRewardView.Get(); }
    KivvyPassRewardView* FreeTile() const { return freeRewardView.Get(); }

    Engine::Weak<Engine::Button> levelUpButton;
    Engine::Weak<ProgressBar> progressBar;
    Engine::Weak<Engine::Node> startEndProgressBar;
    Engine::Weak<Engine::Node> premiumRewardContainer;
    Engine::Weak<Engine::Node> freeRewardContainer;
    Engine::Weak<Engine::Text> levelLabel;
    Engine::Weak<Engine::Image> levelDisplay;
    const Engine::Sprite* levelDisplayBackgroundOn = nullptr;
    const Engine::Sprite* levelDisplayBackgroundOff = nullptr;
    TileFactory makeTile;
    // The display name of a texture uid.
    std::function<std::string(const std::string&)> textureName;

private:
    KivvyPassRewardView* MakeTile(Engine::Node* container, IRewardable& reward, bool premium, int level,
                                  const ClaimAction& onClaim);
    void PlaceTruck();

    int level = 0;
    Engine::Weak<KivvyPassRewardView> premiumRewardView;
    Engine::Weak<KivvyPassRewardView> freeRewardView;
    std::shared_ptr<IRewardable> premiumReward;
    std::shared_ptr<IRewardable> freeReward;
    Engine::Weak<Truck> premiumTruck;
};

} // namespace Kivvy
