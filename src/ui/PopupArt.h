#pragma once

#include <string>

#include "engine/core/Math.h"

namespace Engine {
class Assets;
class Button;
class Image;
class Node;
} // namespace Engine

namespace Kivvy {

class RateUsPopup;
class Screen;
class Socials;

// A window of the dialog look centred on the popup (stretched over the screen), with its header band; the header's
// text is the band's child "Title". Returns the window, for the caller to fill.
Engine::Node& AddPopupWindow(Engine::Node& popup, float width, float height, std::string header,
                            const Engine::Assets& assets);

// A window of the dialog look `size` large, centred on its parent and moved by `offset`, with its header band
// holding the centred `header` ("Title"). Returns the window, for the caller to fill.
Engine::Image& AddHeaderWindow(Engine::Node& parent, Engine::Vector2 offset, Engine::Vector2 size, std::string header,
                               const Engine::Assets& assets);
// The window's close button in its top-right corner: a gray X, pressed as the back key of `screen` while it lives.
Engine::Button& AddCloseButton(Engine::Node& window, Screen& screen, const Engine::Assets& assets);

// The two small popups' art, each a dialog-style window centred over the screens with its buttons bound to
// the popup's operations.
// The rating popup: a row of stars, a line asking for a rating, LATER (as the back key) and YES.
void BuildRateUsPopupArt(RateUsPopup& popup, const Engine::Assets& assets);
// The community links: one button per link with its icon, then the maker's other games.
void BuildSocialsArt(Socials& popup, const Engine::Assets& assets);

} // namespace Kivvy
