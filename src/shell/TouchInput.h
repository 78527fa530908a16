#pragma once

#include <vector>

#include "engine/input/Input.h"

namespace Kivvy {

// The fingers on the screen, for code that must know whether one is down (a carousel does not slide away under
// a finger). The app enables it once its first scene has loaded.
class TouchInput {
public:
    TouchInput() = delete;

    // Follows the touches of this frame state from now on; it must outlive the tracking (see Disable).
    static void Enable(const Engine::Input& input);
    static void Disable();
    // The touches that are down, in the order they landed; none before Enable.
    static std::vector<Engine::PointerState> Active();
};

} // namespace Kivvy
