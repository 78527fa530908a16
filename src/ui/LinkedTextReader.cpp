/*
 * Lets the links inside a text block be clicked, by laying a node over the block and passing the
 * id of the link under the pointer to the dialog system.
 */
#include "ui/LinkedTextReader.h"

#include "engine/render/Text.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

LinkedTextReader::LinkedTextReader(std::string name) : Node(std::move(name)) {
    Rect().Stretch();
}

LinkedTextReader& LinkedTextReader::AttachTo(Engine::Text& text) {
    // The name must match the constructor's default, which the AddChild below relies on; if they
    // differed, each call would add another reader.
    if (auto* existing = dynamic_cast<LinkedTextReader*>(text.FindChild("LinkedTextReader"))) {
        return *existing;
    }
    return text.AddChild<LinkedTextReader>();
}

void LinkedTextReader::OnPointerClick(Engine::PointerEvent& event) {
    const auto* text = dynamic_cast<const Engine::Text*>(Parent());
    if (text == nullptr) {
        return;
    }
    if (const std::string* link = text->LinkAt(event.WorldPosition(*text))) {
        // A copy: a handler may close the dialog that holds this text.
        const std::string id = *link;
        DialogSystem::linkOnTextClicked.Raise(id);
    }
}

} // namespace Kivvy
