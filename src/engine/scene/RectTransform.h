#pragma once

#include "engine/scene/Geometry.h"

namespace Engine {

// Where an interface node sits in its parent's rect. Anchors are fractions of the parent's rect, (0, 0) its
// bottom-left corner and (1, 1) its top-right; the pivot is a fraction of the node's own rect. The anchored
// position moves the pivot away from its reference point between the anchors; the size delta is what the
// size adds to the span between the anchors. All in the canvas's art pixels.
struct RectTransform {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    Vector2 scale{1, 1}; // negative values mirror the node and its children

    // Fills the parent, inset by the given margins.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        pivot = {0.5f, 0.5f};
        anchoredPosition = {(left - right) / 2, (bottom - top) / 2};
        sizeDelta = {-(left + right), -(bottom + top)};
    }
    // Anchors and pivot on one point of the parent (for example {0, 1}: the top-left corner).
    void Place(Vector2 anchorAndPivot, Vector2 position, Vector2 size) {
        anchorMin = anchorMax = pivot = anchorAndPivot;
        anchoredPosition = position;
        sizeDelta = size;
    }
    friend bool operator==(const RectTransform&, const RectTransform&) = default;
};

// Overrides of the sizes a node reports to the layout group it is in; negative values leave the node's own.
struct LayoutElement {
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    bool ignoreLayout = false; // layout groups leave this node where it is
};

enum class FitMode : unsigned char { Unconstrained, MinSize, PreferredSize };
// How a fitted size is rounded: kept as it is, or to the nearest whole art pixel with halves to the even one.
enum class FitRounding : unsigned char { None, WholePixels };

// Makes a node's own size follow what its content asks for.
struct ContentSizeFitter {
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    FitRounding rounding = FitRounding::None;

    // The size a fit of `size` gives, by the rounding.
    float Rounded(float size) const;
};

// Minimum, preferred and flexible size along one axis, as layout groups read them.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

} // namespace Engine
