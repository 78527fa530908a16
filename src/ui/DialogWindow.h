#pragma once

#include <string>
#include <vector>

#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "ui/ButtonData.h"

namespace Engine {
struct Sprite;
}

namespace Kivvy {

class ButtonSettings;
class DialogSystem;

// One open dialog: a header with an optional decoration, a content area and a row of buttons built from
// button records. It is a child of its dialog system and lives until the system closes it.
class DialogWindow : public Engine::Node {
public:
    DialogWindow(DialogSystem& system, std::string name = "DialogWindow");

    // Sets the header and the decoration (shown only with a sprite, at its native size capped by
    // maxHeaderSize), shows the buttons row only when there are buttons, and creates them in order.
    void Load(std::string headerText, const Engine::Sprite* decoration, const std::vector<ButtonData>& records);

    const std::string& Header() const { return header; }
    const Engine::Sprite* HeaderDecoration() const { return headerDecoration; }
    bool HeaderDecorationShown() const { return headerDecoration != nullptr; }
    Engine::Vector2 HeaderDecorationSize() const { return headerDecorationSize; }
    Engine::Node& ContentContainer() const { return *contentContainer; }
    Engine::Node& ButtonsContainer() const { return *buttonsContainer; }

    // The created buttons, in creation order.
    const std::vector<Engine::Weak<ButtonSettings>>& Buttons() const { return buttons; }
    // None for an index outside the row.
    ButtonSettings* ButtonAt(int index) const;

    int ConfirmationButtonIndex = 0;
    int CancelationButtonIndex = 0;
    // The back key and clearing the stack leave this window alone.
    bool IgnoresBack = false;
    // The largest width and height of the header decoration.
    Engine::Vector2Int maxHeaderSize{160, 32};

private:
    void CreateDialogButton(const ButtonData& record);

    Engine::Weak<DialogSystem> system;
    std::string header;
    const Engine::Sprite* headerDecoration = nullptr;
    Engine::Vector2 headerDecorationSize;
    Engine::Node* contentContainer = nullptr; // children of this window, alive as long as it is
    Engine::Node* buttonsContainer = nullptr;
    std::vector<Engine::Weak<ButtonSettings>> buttons;
};

} // namespace Kivvy
