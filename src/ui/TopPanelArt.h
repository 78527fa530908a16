#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class TopPanel;

// Builds the drawn parts of the top bar under the panel and hands them to it: on the left the back button, the
// profile (picture in its frame, name, level and experience bar) and the screen label; on the right the scrap,
// coin and Zindo balances and the settings button. Rows close up around the parts a screen hides. Until a
// screen configures the bar it shows what the root screen shows: balances, profile and settings.
void BuildTopPanelArt(TopPanel& panel, const Engine::Assets& assets);

} // namespace Kivvy
