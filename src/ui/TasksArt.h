#pragma once

namespace Engine {
class Assets;
}

namespace Kivvy {

class Game;
class Tasks;
class TaskNotification;

// The tasks screen under the controller (below the top bar); with assets, its page: the three tab toggles on
// the left, and on the right a dark panel with the tab's title, the daily countdown and the list of rows.
Tasks& BuildTasksScreen(Game& game, const Engine::Assets* assets);

// The completion banner over every screen, parked above the top edge until it slides down.
TaskNotification& BuildTaskNotification(Game& game, const Engine::Assets* assets);

} // namespace Kivvy
