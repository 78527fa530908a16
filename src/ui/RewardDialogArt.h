#pragma once

namespace Engine {
class Assets;
class ScrollView;
} // namespace Engine

namespace Kivvy {

class Game;

// Builds the reward dialog's authored parts under the controller, in an inactive holder that is never shown,
// and hands them to it: the scrolling list that the dialog copies, one row template per kind of reward (a
// coloured row with the icon in a well on the left, the name on the left and the amount on the right) and
// the ribbon with stars under the dialog's header.
void BuildRewardDialogArt(Game& game, const Engine::Assets& assets);

// A copy of the list, filled with its rows, takes their height, up to four and a half rows: a short list
// closes up around its rows and a long one scrolls. The copy need not be in a scene.
void FitRewardListToRows(Engine::ScrollView& list);

} // namespace Kivvy
