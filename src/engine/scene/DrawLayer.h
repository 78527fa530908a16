#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine {

// Sorting layers, lowest first. The world draws in "Default", interfaces in "UI", so the interface lies over
// the world and takes pointer input first.
enum class SortingLayer : int { Background = 0, Default = 1, Foreground = 2, UI = 3, Overlay = 4 };

// "Background", "Default", "Foreground", "UI" or "Overlay"; none for any other name.
std::optional<SortingLayer> SortingLayerFromName(std::string_view name);

// A node that starts a drawing layer draws with its subtree at its place in the scene's layer order (sorting
// layer, then order, then tree order) rather than at its place among its siblings. With an input catcher the
// layer takes pointer input at that place; without one, nothing in it can be pressed.
struct DrawLayer {
    SortingLayer sortingLayer = SortingLayer::Default;
    int sortingOrder = 0;
    bool catchesInput = true;

    friend bool operator==(const DrawLayer&, const DrawLayer&) = default;
};

// How a node that shows its children through a view (a world seen through a camera) maps their space onto the
// screen: where their origin lands (screen pixels, y up), screen pixels per unit, and the screen grid that
// their drawing snaps to.
struct ViewTransform {
    Vector2 origin;
    float scale = 1;
    float snapPixels = 1;
};

} // namespace Engine
