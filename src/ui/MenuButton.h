#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Text;
class Toggle;
} // namespace Engine

namespace Kivvy {

// A tab of a side menu. The selected tab shows its background, takes the selected label colour and stands at
// its own height, so it reads as raised out of the row.
class MenuButton : public Engine::Node {
public:
    explicit MenuButton(std::string name = "MenuButton") : Node(std::move(name)) {}

    // Moves only the anchored y; x stays where it is.
    void SetSelected(bool selected);

    Engine::Weak<Engine::Toggle> toggle;
    Engine::Weak<Engine::Node> selectedBackground;
    Engine::Weak<Engine::Text> label;
    Engine::Color selectedLabelColor = Engine::Color::White();
    Engine::Color unselectedLabelColor = Engine::Color::White();
    float selectedYOffset = 0;
    float unselectedYOffset = 0;

protected:
    MenuButton(const MenuButton& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override;
};

} // namespace Kivvy
