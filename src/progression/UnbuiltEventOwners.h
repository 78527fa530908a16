#pragma once

#include "engine/core/Event.h"

// The game events that tasks count whose owning screens and services the game does not have yet. Each owner
// here carries the name of the class that will raise the event; when that class is built, the event moves
// into it and the task tables point at it there. Nothing raises these until then.
namespace Kivvy::Unbuilt {

struct Parts {
    static inline Engine::Event<> onPartUpgraded; // a part upgrade confirmed and paid
};

} // namespace Kivvy::Unbuilt
