#pragma once

#include <string>

#include "engine/input/PointerEvent.h"
#include "engine/scene/Node.h"

namespace Engine {
class Text;
}

namespace Kivvy {

// Makes the links of a text clickable: placed as a child of a text block, it covers the block and turns a
// click on a <link=ID> part of the text into DialogSystem::linkOnTextClicked with that id. A click beside the
// links does nothing.
class LinkedTextReader final : public Engine::Node, public Engine::IPointerClickHandler {
public:
    explicit LinkedTextReader(std::string name = "LinkedTextReader");

    // Adds a reader over the text, once.
    static LinkedTextReader& AttachTo(Engine::Text& text);

    void OnPointerClick(Engine::PointerEvent& event) override;

protected:
    bool IsRaycastTarget() const override { return true; }
};

} // namespace Kivvy
