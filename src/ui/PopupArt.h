#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class RateUsPopup;
class Socials;

// The two small popups' art, each a dialog-style window centred over the screens with its buttons bound to
// the popup's operations.
// The rating popup: a row of stars, a line asking for a rating, LATER (as the back key) and YES.
void BuildRateUsPopupArt(RateUsPopup& popup, const Engine::Assets& assets);
// The community links: one button per link with its icon, then the maker's other games.
void BuildSocialsArt(Socials& popup, const Engine::Assets& assets);

} // namespace Kivvy
