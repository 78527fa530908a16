/*
 * Filters the tracked input's pointers down to pressed touches; one file-wide pointer, set by
 * Enable and cleared by Disable, selects the input.
 */
#include "shell/TouchInput.h"

namespace Kivvy {
namespace {
const Engine::Input* tracked = nullptr;
} // namespace

void TouchInput::Enable(const Engine::Input& input) {
    tracked = &input;
}

void TouchInput::Disable() {
    tracked = nullptr;
}

std::vector<Engine::PointerState> TouchInput::Active() {
    // The result holds copies, so it stays a snapshot when the input changes later.
    std::vector<Engine::PointerState> touches;
    if (tracked == nullptr) {
        return touches;
    }
    for (const Engine::PointerState& pointer : tracked->Pointers()) {
        if (pointer.kind == Engine::PointerKind::Touch && pointer.down) {
            touches.push_back(pointer);
        }
    }
    return touches;
}

} // namespace Kivvy
