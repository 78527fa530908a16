#pragma once

#include <optional>

#include "engine/scene/Geometry.h"

namespace Engine {

// An orthographic 2D camera over the full screen. The zoom is the half-height of the view in world units; the
// half-width follows from the screen's aspect. World space has y up; screen points are pixels from the
// top-left corner; viewport points run from (0, 0) at the bottom-left to (1, 1) at the top-right.
class Camera {
public:
    Vector2 Position() const { return position; }
    // Moves the centre of the view, kept inside the bounds when there are some.
    void SetPosition(Vector2 value);
    float HalfHeight() const { return halfHeight; }
    float HalfWidth() const { return halfHeight * Aspect(); }
    // Zooms, kept inside the zoom limits; the position is clamped again for the new view size.
    void SetHalfHeight(float value);
    // The smallest and largest half-height; values that are not positive remove the limit.
    void SetZoomLimits(float minHalfHeight, float maxHalfHeight);
    float MinHalfHeight() const { return minHalfHeight; }
    float MaxHalfHeight() const { return maxHalfHeight; }
    // The view stays inside these world bounds; where the view is larger than the bounds the lower edge
    // wins.
    void SetBounds(std::optional<FloatRect> value);
    const std::optional<FloatRect>& Bounds() const { return bounds; }

    // The screen the camera draws to, in pixels.
    void SetViewport(Vector2Int screenPixels);
    Vector2Int ViewportSize() const { return viewport; }
    float Aspect() const;
    // Screen pixels per world unit, and world units per screen pixel.
    float PixelsPerUnit() const;
    float UnitsPerPixel() const;
    // The world rect the camera sees.
    FloatRect VisibleRect() const;

    Vector2 WorldToScreen(Vector2 world) const;
    Vector2 ScreenToWorld(Vector2 screen) const;
    Vector2 WorldToViewport(Vector2 world) const;
    Vector2 ViewportToWorld(Vector2 viewportPoint) const;
    Vector2 ScreenToViewport(Vector2 screen) const;
    Vector2 ViewportToScreen(Vector2 viewportPoint) const;

    // Zooms to a half-height and moves so the world point under a screen point stays under it (as far as the
    // bounds allow).
    void ZoomAt(Vector2 screen, float newHalfHeight);
    // Moves so that a world point lands under a screen point.
    void PlaceUnder(Vector2 world, Vector2 screen);

private:
    Vector2 Clamped(Vector2 value) const;

    Vector2 position;
    float halfHeight = 90;
    float minHalfHeight = 0;
    float maxHalfHeight = 0;
    std::optional<FloatRect> bounds;
    Vector2Int viewport{1280, 720};
};

} // namespace Engine
