#pragma once

#include "engine/core/Event.h"

// The game events that tasks count whose owning screens and services the game does not have yet. Each owner
// here carries the name of the class that will raise the event; when that class is built, the event moves
// into it and the task tables point at it there. Nothing raises these until then.
namespace Kivvy::Unbuilt {

struct EnRoute {
    static inline Engine::Event<> onEnRouteOpen; // the en-route screen loaded a truck on the road
};

struct Parts {
    static inline Engine::Event<> onPartUpgraded; // a part upgrade confirmed and paid
};

struct TruckDetail {
    static inline Engine::Event<> onTankUpgraded;   // a paid tank upgrade
    static inline Engine::Event<> onEngineUpgraded; // a paid engine upgrade
};

} // namespace Kivvy::Unbuilt
