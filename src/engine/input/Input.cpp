/*
 * Answers pointer queries and clears the per-frame input state, while held keys and pressed
 * pointers carry over.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace Engine {

// The result points into the vector, so don't keep it past BeginFrame, which erases entries.
const PointerState* Input::Pointer(int id) const {
    for (const PointerState& pointer : pointers) {
        if (pointer.id == id) {
            return &pointer;
        }
    }
    return nullptr;
}

int Input::TouchCount() const {
    return static_cast<int>(std::count_if(pointers.begin(), pointers.end(), [](const PointerState& pointer) {
        return pointer.kind == PointerKind::Touch && pointer.down;
    }));
}

void Input::BeginFrame() {
    pressed.reset();
    released.reset();
    // Released pointers stay listed for their release frame and go here.
    std::erase_if(pointers, [](const PointerState& pointer) { return !pointer.down; });
    for (PointerState& pointer : pointers) {
        pointer.pressedThisFrame = false;
        pointer.delta = {};
    }
    wheelDelta = 0;
    typed.clear();
    activity = false;
}

} // namespace Engine
