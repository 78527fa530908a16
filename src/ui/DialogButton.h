#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace Kivvy {

// Behaviour of a button placed by hand inside a dialog's own content.
class DialogButton : public Engine::Node {
public:
    explicit DialogButton(std::string name = "DialogButton") : Node(std::move(name)) {}

    // Closes the top dialog.
    void CloseDialog();
    // Closes every dialog that does not ignore the back key.
    void ClearDialogStack();
};

} // namespace Kivvy
