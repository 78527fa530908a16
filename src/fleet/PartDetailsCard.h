#pragma once

#include <functional>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class ProgressBar;
class VehiclePart;
enum class VehicleRarity : int;

// The look of a reveal card by the rarity of the part's truck.
struct RarityData {
    const Engine::Sprite* backlightSprite = nullptr;
    const Engine::Sprite* backgroundSprite = nullptr;
    Engine::Color ribbonColor = Engine::Color::White();
    Engine::Color truckTextColor = Engine::Color::White();
};

// The big card of one revealed part: its name, its truck, how many came and how far the part is from its next
// level. Hidden until shown; a tap hides it and runs the action it was shown with.
class PartDetailsCard final : public Engine::Node {
public:
    explicit PartDetailsCard(std::string name = "PartDetailsCard");

    void ShowCardDetails(VehiclePart& part, int count, std::function<void()> onContinue);
    void OnClick();
    // Common, Rare, and Epic also for Legendary.
    const RarityData& Style(VehicleRarity rarity) const;
    // "For\n<color=#RRGGBB>" + truck name + "</color>".
    static std::string TruckText(const std::string& truckName, Engine::Color color);

    // Scene parts, set by the art.
    const Engine::Assets* assets = nullptr;
    RarityData common;
    RarityData rare;
    RarityData epic;
    Engine::Weak<Engine::Text> partName;
    Engine::Weak<Engine::Text> truckText;
    Engine::Weak<Engine::Image> ribbon;
    Engine::Weak<Engine::Image> background;
    Engine::Weak<Engine::Image> backlight;
    Engine::Weak<Engine::Image> partImage;
    Engine::Weak<Engine::Text> countLabel;
    Engine::Weak<Engine::Text> levelLabel;
    Engine::Weak<ProgressBar> progressBar;
    Engine::Weak<Engine::Text> progressText;
    Engine::Weak<Engine::Node> upgradeArrow;

private:
    std::function<void()> onClose;
};

} // namespace Kivvy
