#pragma once

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace Kivvy {

class ButtonSettings;
class DialogToggle;
class DialogWindow;

// The art of the dialogs. The dialog system builds and runs the windows, their buttons and content; a look
// gives each new piece its pictures and layout. Without a look the dialogs work and show only their texts.
class IDialogLook {
public:
    virtual ~IDialogLook() = default;
    // The full-screen dimming layer, once, when the dialog system wakes.
    virtual void DressTint(Engine::Image& tint) = 0;
    // A window that has just been loaded: its header, decoration, content and buttons are in place.
    virtual void DressWindow(DialogWindow& window) = 0;
    // A button created from its record; its onChanged tells of later changes.
    virtual void DressButton(ButtonSettings& button) = 0;
    // A text block made for a dialog, before it is placed.
    virtual void DressTextBlock(Engine::Text& text) = 0;
    virtual void DressToggle(DialogToggle& toggle) = 0;
};

} // namespace Kivvy
