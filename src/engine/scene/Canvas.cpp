/*
 * Fits an interface root to the screen at a whole-number scale. Screen changes arrive through
 * ApplyScreen, which picks the scale, stores the new state, lets Refresh rewrite the rect and then
 * raises onChanged.
 */
#include "engine/scene/Canvas.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace Engine {

Canvas::Canvas(std::string name) : Node(std::move(name)) {}

int Canvas::FitScale(Vector2Int screenSize) {
    // Integer division rounds down and the tighter axis wins: 1366 x 768 gives min(4, 4) = 4, and
    // 800 x 720 gives min(2, 4) = 2.
    return std::max(1, std::min(screenSize.x / REFERENCE_WIDTH, screenSize.y / REFERENCE_HEIGHT));
}

void Canvas::SetScaleFactor(int scale) {
    // Following stops even when the scale stays the same.
    followScreen = false;
    const int clamped = std::max(1, scale);
    if (clamped != scaleFactor) {
        scaleFactor = clamped;
        Refresh();
        onChanged.Raise(*this);
    }
}

void Canvas::FollowScreen() {
    followScreen = true;
    ApplyScreen(screenSize, safeArea);
}

bool Canvas::IsRootCanvas() const {
    // An inactive canvas above counts too, so switching it off does not turn this one into a root.
    return Parent() == nullptr || Parent()->FindInParents<Canvas>(IncludeInactive::Yes) == nullptr;
}

Vector2 Canvas::ScreenToWorld(Vector2 screenPixel) const {
    return {screenPixel.x, static_cast<float>(screenSize.y) - screenPixel.y};
}

Vector2 Canvas::WorldToScreen(Vector2 world) const {
    return {world.x, static_cast<float>(screenSize.y) - world.y};
}

std::unique_ptr<Node> Canvas::CloneSelf() const {
    auto copy = std::make_unique<Canvas>(Name());
    copy->screenSize = screenSize;
    copy->safeArea = safeArea;
    copy->scaleFactor = scaleFactor;
    copy->referencePixelsPerUnit = referencePixelsPerUnit;
    copy->followScreen = followScreen;
    return copy;
}

std::optional<DrawLayer> Canvas::OwnDrawLayer() const {
    if (!IsRootCanvas()) {
        return std::nullopt;
    }
    return DrawLayer{SortingLayer::UI, 0, true};
}

void Canvas::OnSceneChanged() {
    if (const Scene* scene = GetScene()) {
        ApplyScreen(scene->ScreenSize(), scene->SafeArea());
    }
}

void Canvas::ApplyScreen(Vector2Int size, IntRect area) {
    const int scale = followScreen ? FitScale(size) : scaleFactor;
    const bool changed = size != screenSize || area != safeArea || scale != scaleFactor;
    screenSize = size;
    safeArea = area;
    scaleFactor = scale;
    // Runs even without a change, since the canvas may have become a root or stopped being one.
    // Listeners are called last and see the finished state.
    Refresh();
    if (changed) {
        onChanged.Raise(*this);
    }
}

void Canvas::Refresh() {
    const bool root = IsRootCanvas();
    SetScreenRoot(root);
    if (!root) {
        return;
    }
    RectTransform& rect = Rect();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = {0, 0};
    // Size times scale gives back the screen: 1366 / 4 = 341.5 units.
    rect.sizeDelta = {static_cast<float>(screenSize.x) / scaleFactor, static_cast<float>(screenSize.y) / scaleFactor};
    rect.scale = {static_cast<float>(scaleFactor), static_cast<float>(scaleFactor)};
}

} // namespace Engine
