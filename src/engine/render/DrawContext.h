#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Geometry.h"

namespace Engine {

// What a node needs to draw itself: the renderer and where its rect lies on screen. World space is screen
// pixels with y up; drawing snaps to the art-pixel grid of the canvas the node is in.
struct DrawContext {
    Renderer& renderer;
    int screenHeight = 0;
    float pixelsPerUnit = 1; // screen pixels per art pixel: the canvas scale
    Vector2 origin;          // world position of the node's pivot
    Vector2 scale{1, 1};     // world scale of the node
    FloatRect localRect;     // the node's rect around its pivot, in its own units

    // The screen rectangle of a part of the node's local rect, snapped to whole art pixels. Adds the flips
    // that a negative world scale makes.
    IntRect ToScreen(FloatRect local, Flip* flip = nullptr) const;
};

} // namespace Engine
