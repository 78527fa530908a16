#pragma once

#include <functional>
#include <string>

#include "ui/NotifiableNodeType.h"

namespace Engine {
class Assets;
class Button;
class Node;
class ScrollView;
class Text;
class ToggleGroup;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class ColorPicker;
class Game;
class MenuButton;
class NotifiableNodeNotification;
class ProgressBar;
class Screen;
class StringPairTable;

// The art of the shared widgets, for the screens that place them. Each returns the widget for the caller to
// place (its rect) and to fill.

// One line of the bitmap font in a palette colour, with the text icons, taking no clicks.
Engine::Text& AddLabel(Engine::Node& parent, std::string name, const Engine::Assets& assets, const char* color);
// The same line, unwrapped and centred in its rect.
Engine::Text& AddCentredLabel(Engine::Node& parent, std::string name, const Engine::Assets& assets, const char* color);
// A nine-slice push button in a dialog colour ("yellow", "green", "blue", "gray"), with its pressed and disabled
// faces.
Engine::Button& AddFaceButton(Engine::Node& parent, std::string name, const char* color, const Engine::Assets& assets);
// The same button where the art may be missing (a scene built without assets): faceless then.
Engine::Button& AddFaceButton(Engine::Node& parent, std::string name, const char* color, const Engine::Assets* assets);

// A push button in a dialog colour ("gray", "yellow", "green", "blue") with its label in the bitmap font: snow on
// blue, ink on the others. The caller places it and adds its click.
Engine::Button& AddPushButton(Engine::Node& parent, std::string name, const char* color, std::string text,
                              const Engine::Assets& assets);

// Stretches a full screen over the canvas, drawn under the controller's top bar.
void PlaceFullScreen(Screen& screen, const Game& game);

// A nine-slice frame and, inset by `inset` art pixels, a fill stretched from the left over its share.
ProgressBar& AddProgressBar(Engine::Node& parent, std::string name, const Engine::Sprite& frame,
                            const Engine::Sprite& fill, float inset = 1);
// The game's own bar: a dark trough with a green fill, 5 pixels high.
ProgressBar& AddProgressBar(Engine::Node& parent, std::string name, const Engine::Assets& assets);

// A tab of a side menu: a gray tab that a toggle turns into the raised yellow one, with its label. Put the
// tabs of one menu in one toggle group.
MenuButton& AddMenuButton(Engine::Node& parent, std::string name, std::string text, const Engine::Assets& assets);

// The tab at `index` (from the top) of a side menu's toggle group, `height` high with `spacing` between tabs, as
// wide as `width`; onToggle gets the tab's toggle state.
MenuButton& AddSideMenuTab(Engine::ToggleGroup& group, std::string name, std::string text, int index, float width,
                           float height, float spacing, std::function<void(bool)> onToggle,
                           const Engine::Assets& assets);

// A badge dot in the top-right corner of its parent, lit while its node of the badge tree is.
NotifiableNodeNotification& AddBadge(Engine::Node& parent, NotifiableNodeType type, const Engine::Assets& assets);

// A view that scrolls vertically, clamped: its content is as wide as the view, hangs from the top and grows with
// what its layout asks for. The caller gives the content its layout.
Engine::ScrollView& AddVerticalScroll(Engine::Node& parent, std::string name);
// A vertical scroll whose content is a column of full-width rows, each as high as it asks.
Engine::ScrollView& AddVerticalList(Engine::Node& parent, std::string name, float rowSpacing);

// A two-column table on paper: headings on the left, values on the right, one line every 10 pixels from the
// top, and a small button with arrows in the top-right corner that rolls the table to its next position.
StringPairTable& AddStringPairTable(Engine::Node& parent, std::string name, const Engine::Assets& assets);

// The palette's colours as a chart of 8 x 4 swatches of 8 pixels, with the preview swatch to its right.
ColorPicker& AddColorPicker(Engine::Node& parent, std::string name, const Engine::Assets& assets);

} // namespace Kivvy
