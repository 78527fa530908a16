#pragma once

#include <string>

namespace Engine {
class Assets;
class Node;
} // namespace Engine

namespace Kivvy {

class RateUsPopup;
class Socials;

// A window of the dialog look centred on the popup (stretched over the screen), with its header band; the header's
// text is the band's child "Title". Returns the window, for the caller to fill.
Engine::Node& AddPopupWindow(Engine::Node& popup, float width, float height, std::string header,
                            const Engine::Assets& assets);

// The two small popups' art, each a dialog-style window centred over the screens with its buttons bound to
// the popup's operations.
// The rating popup: a row of stars, a line asking for a rating, LATER (as the back key) and YES.
void BuildRateUsPopupArt(RateUsPopup& popup, const Engine::Assets& assets);
// The community links: one button per link with its icon, then the maker's other games.
void BuildSocialsArt(Socials& popup, const Engine::Assets& assets);

} // namespace Kivvy
