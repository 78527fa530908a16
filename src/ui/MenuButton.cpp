/*
 * Switches a menu tab between its selected and unselected look, and copies tabs for cloning.
 */
#include "ui/MenuButton.h"

#include <memory>

#include "engine/render/Text.h"
#include "engine/ui/Toggle.h"

namespace Kivvy {

void MenuButton::SetSelected(bool selected) {
    if (Engine::Node* background = selectedBackground.Get()) {
        background->SetActive(selected);
    }
    if (Engine::Text* text = label.Get()) {
        text->SetColor(selected ? selectedLabelColor : unselectedLabelColor);
    }
    Rect().anchoredPosition.y = selected ? selectedYOffset : unselectedYOffset;
}

std::unique_ptr<Engine::Node> MenuButton::CloneSelf() const {
    // The copy constructor is protected, so std::make_unique could not call it.
    return std::unique_ptr<Engine::Node>(new MenuButton(*this));
}

// The copied links still name the source's nodes until they are remapped here, so a new Weak field
// needs its own line.
void MenuButton::RemapClonedReferences(const Engine::CloneMap& map) {
    map.Remap(toggle);
    map.Remap(selectedBackground);
    map.Remap(label);
}

} // namespace Kivvy
