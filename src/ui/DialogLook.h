#pragma once

#include "ui/IDialogLook.h"

namespace Engine {
class Assets;
class Node;
struct Color;
struct Sprite;
} // namespace Engine

namespace Kivvy {

enum class ButtonColor : int;

// The game's dialog art: a cream nine-slice window with a sky-blue header band, push buttons in the dialog
// colours laid out in a centred row, dark text on the window, and the dimming layer. The window is sized
// around its content, at the reference resolution, and stays whole-pixel.
class DialogLook final : public IDialogLook {
public:
    static constexpr int WINDOW_WIDTH = 208;
    static constexpr int PADDING = 6;
    static constexpr int HEADER_HEIGHT = 13;
    static constexpr int BUTTON_HEIGHT = 15;
    static constexpr int BUTTON_MIN_WIDTH = 40;
    static constexpr int BUTTON_SPACING = 6;
    static constexpr int TOGGLE_HEIGHT = 12;
    static constexpr int CONTENT_SPACING = 4;
    static constexpr float TINT_ALPHA = 0.6f;

    explicit DialogLook(const Engine::Assets& assets);

    void DressTint(Engine::Image& tint) override;
    void DressWindow(DialogWindow& window) override;
    void DressButton(ButtonSettings& button) override;
    void DressTextBlock(Engine::Text& text) override;
    void DressToggle(DialogToggle& toggle) override;

    // The nine-slice a button of this colour shows, raised or pressed.
    const Engine::Sprite& ButtonSprite(ButtonColor color, bool pressed) const;
    // Dark on the light faces (yellow, gray), light on the dark ones.
    Engine::Color ButtonTextColor(ButtonColor color) const;

private:
    Engine::Color PaletteColor(const char* name) const;
    // Places the content children top-down and returns the height they take.
    int StackContent(Engine::Node& content, int width) const;
    int LayOutButtons(DialogWindow& window, int rowWidth) const;

    const Engine::Assets& assets;
};

} // namespace Kivvy
