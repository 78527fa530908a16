/*
 * Keeps a stack of clip rectangles, each already cut to the one below it, so the top alone is the
 * area in force and popping brings back the outer one.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>

namespace Engine {

IntRect Intersect(IntRect a, IntRect b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return {left, top, 0, 0};
    }
    return {left, top, right - left, bottom - top};
}

void Renderer::PushClip(IntRect screen) {
    clips.push_back(clips.empty() ? screen : Intersect(clips.back(), screen));
    ApplyClip(&clips.back());
}

void Renderer::PopClip() {
    assert(!clips.empty() && "PopClip without PushClip");
    if (clips.empty()) {
        return;
    }
    clips.pop_back();
    // Null once the stack is empty, which lifts the clip.
    ApplyClip(CurrentClip());
}

} // namespace Engine
