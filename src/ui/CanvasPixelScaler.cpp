/*
 * Picks a whole-number scale for the root canvas so the reference resolution fits the screen, and
 * tells listeners when the result changes. Enabling looks up the canvas and applies at once; after
 * that each update applies again, so a resized window is picked up without an event. The last
 * applied scale, screen and safe area are kept as the baseline for spotting a change, and
 * SetSafeArea reads the same values to size other rects.
 */
#include "ui/CanvasPixelScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Canvas.h"

namespace Kivvy {

CanvasPixelScaler::CanvasPixelScaler(std::string name) : Node(std::move(name)) {}

int CanvasPixelScaler::FitScale(Engine::Vector2Int screen, Engine::IntRect safeArea, Engine::Vector2Int reference) {
    // A reference without a positive size gives 0, which Apply treats like a screen that is too
    // small; it also keeps the divisions below valid.
    if (reference.x <= 0 || reference.y <= 0) {
        return 0;
    }
    const int width = std::min(screen.x, safeArea.width);
    // Integer division rounds down. A 1920x1080 screen with a safe width of 1800 and a 320x180
    // reference gives min(1800 / 320, 1080 / 180) = min(5, 6) = 5.
    return std::min(width / reference.x, screen.y / reference.y);
}

void CanvasPixelScaler::SetSafeArea(Engine::Node* rect) const {
    if (rect == nullptr) {
        return;
    }
    const float scale = static_cast<float>(std::max(1, scaleFactor));
    Engine::RectTransform& transform = rect->Rect();
    transform.anchorMin = transform.anchorMax = transform.pivot = {0, 0};
    transform.anchoredPosition = {static_cast<float>(safeArea.x) / scale, 0};
    // Rounding down leaves out a partly covered art pixel: at scale 5 a safe width of 1804 gives
    // 360 units, not 360.8.
    transform.sizeDelta = {std::floor(static_cast<float>(safeArea.width) / scale),
                           std::floor(static_cast<float>(screenSize.y) / scale)};
}

void CanvasPixelScaler::OnEnable() {
    canvas = FindInParents<Engine::Canvas>(Engine::IncludeInactive::Yes);
    Apply();
}

void CanvasPixelScaler::Update() {
    Apply();
}

void CanvasPixelScaler::OnDisable() {
    // Back to the unscaled canvas; a scene being torn down is not worth a log line.
    if (canvas != nullptr && canvas->ScaleFactor() != 1) {
        canvas->SetScaleFactor(1);
    }
    // This must come before the canvas pointer is cleared, or the canvas would keep the custom
    // value.
    SetPixelsPerUnit(100);
    scaleFactor = 1;
    canvas = nullptr;
}

void CanvasPixelScaler::Apply() {
    if (canvas == nullptr || !canvas->IsRootCanvas()) {
        return;
    }
    const Engine::Vector2Int screen = canvas->ScreenSize();
    const Engine::IntRect area = canvas->SafeArea();
    int scale = FitScale(screen, area, referenceResolution);
    if (scale <= 0) {
        // Applied before every frame: told once per screen, not once per frame.
        if (!recorded || screen != screenSize || area != safeArea) {
            const int width = std::min(screen.x, area.width);
            Engine::Log::Error("[CanvasPixelScaler] Screen is too small (" + std::to_string(width) + "x" +
                               std::to_string(screen.y) + ") to fit the reference resolution");
        }
        scale = 1;
    }
    // SetScaleFactor leaves the scaleFactor member alone while there is a canvas, so the
    // comparison below still sees the previous scale.
    SetScaleFactor(scale);
    SetPixelsPerUnit(referencePixelsPerUnit);
    if (!recorded || scale != scaleFactor || screen != screenSize || area != safeArea) {
        // The new values are stored before the event is raised, so listeners that call SetSafeArea
        // or read the getters get the current ones.
        recorded = true;
        scaleFactor = scale;
        screenSize = screen;
        safeArea = area;
        onCanvasChanged.Raise(*this);
    }
}

void CanvasPixelScaler::SetScaleFactor(int scale) {
    if (canvas == nullptr) {
        scaleFactor = scale;
        return;
    }
    // A canvas that still follows the screen is set even when the number already matches; only a
    // real change of scale is logged.
    if (scale != canvas->ScaleFactor() || canvas->FollowsScreen()) {
        if (scale != canvas->ScaleFactor()) {
            Engine::Log::Info("[CanvasPixelScaler] Scale " + std::to_string(scale) + " for a screen of " +
                              std::to_string(canvas->ScreenSize().x) + "x" + std::to_string(canvas->ScreenSize().y));
        }
        canvas->SetScaleFactor(scale);
    }
}

void CanvasPixelScaler::SetPixelsPerUnit(float value) {
    if (value == pixelsPerUnit) {
        return;
    }
    pixelsPerUnit = value;
    if (canvas != nullptr) {
        canvas->SetReferencePixelsPerUnit(value);
    }
}

} // namespace Kivvy
