#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class GameMenu;

// Builds the bottom menu's bar and buttons under the menu and hands the pass button's parts to it: a dark bar
// centred on the bottom edge holding the pass ticket (with its level badge and bar), the map, the tasks and
// the collection.
void BuildGameMenuArt(GameMenu& menu, const Engine::Assets& assets);

} // namespace Kivvy
