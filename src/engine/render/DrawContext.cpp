#include "engine/render/DrawContext.h"

#include <cmath>
#include <utility>

namespace Engine {
namespace {
// Rounds to the nearest whole unit; the small bias keeps values that are a hair under .5 from flickering.
float Snap(float value, float unit) {
    return std::floor(value / unit + 0.5f + 1e-4f) * unit;
}
} // namespace

IntRect DrawContext::ToScreen(FloatRect local, Flip* flip) const {
    float x0 = origin.x + scale.x * local.x;
    float x1 = origin.x + scale.x * (local.x + local.width);
    float y0 = origin.y + scale.y * local.y;
    float y1 = origin.y + scale.y * (local.y + local.height);
    Flip mirrored = Flip::None;
    if (x0 > x1) {
        std::swap(x0, x1);
        mirrored = mirrored ^ Flip::Horizontal;
    }
    if (y0 > y1) {
        std::swap(y0, y1);
        mirrored = mirrored ^ Flip::Vertical;
    }
    if (flip != nullptr) {
        *flip = *flip ^ mirrored;
    }
    const float unit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    // The size is snapped on its own, so a picture keeps its size wherever it stands.
    const float left = Snap(x0, unit);
    const float bottom = Snap(y0, unit);
    const float width = Snap(x1 - x0, unit);
    const float height = Snap(y1 - y0, unit);
    return IntRect{static_cast<int>(left), static_cast<int>(screenHeight - (bottom + height)), static_cast<int>(width),
                   static_cast<int>(height)};
}

} // namespace Engine
