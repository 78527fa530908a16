/*
 * Keeps a view's centre and half-height within their limits and converts points between world,
 * viewport and screen space. The setters clamp the centre again after a change of zoom, bounds or
 * screen size, because the allowed range depends on all three. World and screen points convert by
 * way of viewport space, where the y axis is turned over.
 */
#include "engine/render/Camera.h"

#include <algorithm>

namespace Engine {

void Camera::SetPosition(Vector2 value) {
    position = Clamped(value);
}

void Camera::SetHalfHeight(float value) {
    if (maxHalfHeight > 0) {
        value = std::min(value, maxHalfHeight);
    }
    // Applied after the maximum, so the minimum wins a conflict: limits of 50 and 40 turn 45 into
    // 40, then 50.
    if (minHalfHeight > 0) {
        value = std::max(value, minHalfHeight);
    }
    if (value > 0) {
        halfHeight = value;
    }
    position = Clamped(position);
}

void Camera::SetZoomLimits(float minimum, float maximum) {
    minHalfHeight = minimum;
    maxHalfHeight = maximum;
    SetHalfHeight(halfHeight);
}

void Camera::SetBounds(std::optional<FloatRect> value) {
    bounds = value;
    position = Clamped(position);
}

void Camera::SetViewport(Vector2Int screenPixels) {
    // A zero height would make Aspect and UnitsPerPixel divide by zero, so the previous size
    // stays.
    if (screenPixels.x <= 0 || screenPixels.y <= 0 || screenPixels == viewport) {
        return;
    }
    viewport = screenPixels;
    position = Clamped(position);
}

float Camera::Aspect() const {
    return static_cast<float>(viewport.x) / static_cast<float>(viewport.y);
}

float Camera::PixelsPerUnit() const {
    return static_cast<float>(viewport.y) / (2 * halfHeight);
}

float Camera::UnitsPerPixel() const {
    return 2 * halfHeight / static_cast<float>(viewport.y);
}

FloatRect Camera::VisibleRect() const {
    const float halfWidth = HalfWidth();
    return {position.x - halfWidth, position.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

// With bounds from 0 to 100 and a half-width of 80, x becomes max(80, min(x, 20)) = 80, so the
// view starts at 0.
Vector2 Camera::Clamped(Vector2 value) const {
    if (!bounds) {
        return value;
    }
    const float halfWidth = HalfWidth();
    // The lower bound wins when the view is wider (or taller) than the bounds.
    value.x = std::max(bounds->x + halfWidth, std::min(value.x, bounds->x + bounds->width - halfWidth));
    value.y = std::max(bounds->y + halfHeight, std::min(value.y, bounds->y + bounds->height - halfHeight));
    return value;
}

Vector2 Camera::WorldToViewport(Vector2 world) const {
    const FloatRect visible = VisibleRect();
    return {(world.x - visible.x) / visible.width, (world.y - visible.y) / visible.height};
}

Vector2 Camera::ViewportToWorld(Vector2 viewportPoint) const {
    const FloatRect visible = VisibleRect();
    return {visible.x + viewportPoint.x * visible.width, visible.y + viewportPoint.y * visible.height};
}

Vector2 Camera::ScreenToViewport(Vector2 screen) const {
    return {screen.x / static_cast<float>(viewport.x), 1 - screen.y / static_cast<float>(viewport.y)};
}

Vector2 Camera::ViewportToScreen(Vector2 viewportPoint) const {
    return {viewportPoint.x * static_cast<float>(viewport.x), (1 - viewportPoint.y) * static_cast<float>(viewport.y)};
}

Vector2 Camera::WorldToScreen(Vector2 world) const {
    return ViewportToScreen(WorldToViewport(world));
}

Vector2 Camera::ScreenToWorld(Vector2 screen) const {
    return ViewportToWorld(ScreenToViewport(screen));
}

void Camera::PlaceUnder(Vector2 world, Vector2 screen) {
    // On a 1280x720 screen, (960, 180) is viewport (0.75, 0.75), a quarter view right of and above
    // the centre; the centre goes that far left of and below the world point.
    const Vector2 offset = ScreenToViewport(screen) - Vector2{0.5f, 0.5f};
    SetPosition(world - offset * Vector2{2 * HalfWidth(), 2 * halfHeight});
}

void Camera::ZoomAt(Vector2 screen, float newHalfHeight) {
    // Must be read before the zoom changes, since the same screen point then maps to another world
    // point.
    const Vector2 anchor = ScreenToWorld(screen);
    SetHalfHeight(newHalfHeight);
    PlaceUnder(anchor, screen);
}

} // namespace Engine
