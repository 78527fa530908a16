#pragma once

#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "fleet/DotlingData.h"
#include "shell/Currency.h"

namespace Engine {
class Assets;
class Button;
} // namespace Engine

namespace Kivvy {

class Dotling;

enum class CostumeState : int { Selected = 0, Unselected = 1, Locked = 2 };

// One card of the costume screen: its own figure in the card's look, the name, and the price while locked.
class CostumeSelector final : public Engine::Node {
public:
    static constexpr float WIDTH = 66; // the longest name on one line
    static constexpr float HEIGHT = 40;

    CostumeSelector(std::string name, const DotlingData* data, const Engine::Assets* assets);

    void Load(const DotlingLook& look, std::string name, std::optional<Currency> price);
    CostumeState State() const { return state; }
    void SetState(CostumeState value);
    // The card's button.
    void OnCostumeClick();

    Engine::Event<CostumeSelector&> onCostumeSelection;
    DotlingLook outfit;
    std::string costumeName;
    std::optional<Currency> price;

    Dotling* driver = nullptr;
    Engine::Node* priceContainer = nullptr;
    Engine::Text* nameLabel = nullptr;
    Engine::Text* priceLabel = nullptr; // the amount alone
    Engine::Text* priceIcon = nullptr;
    Engine::Image* background = nullptr;
    Engine::Button* button = nullptr;
    Engine::Color backgroundSelectedColor = Engine::Color::FromArgb(0xFFFFE47Cu);
    Engine::Color backgroundUnselectedColor = Engine::Color::FromArgb(0xFFF4EEE1u);
    Engine::Color backgroundLockedColor = Engine::Color::FromArgb(0xFF85838Cu);

private:
    CostumeState state = CostumeState::Unselected;
};

} // namespace Kivvy
