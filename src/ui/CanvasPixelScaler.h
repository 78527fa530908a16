#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"

namespace Engine {
class Canvas;
}

namespace Kivvy {

// Keeps the pixel-art interface at a whole-number scale of the reference resolution and fits screen areas to
// the horizontal safe insets of the device. It sits under the root canvas and drives that canvas's scale.
class CanvasPixelScaler : public Engine::Node {
public:
    explicit CanvasPixelScaler(std::string name = "CanvasPixelScaler");

    // The largest whole-number scale at which the reference fits the screen's height and the narrower of the
    // screen and its safe area; 0 when it does not fit at all.
    static int FitScale(Engine::Vector2Int screen, Engine::IntRect safeArea, Engine::Vector2Int reference);

    // Anchors the rect at the bottom-left of its parent and spans it over the safe area's width and the full
    // screen height, in whole art pixels. Nothing for an absent rect.
    void SetSafeArea(Engine::Node* rect) const;

    int ScaleFactor() const { return scaleFactor; }
    Engine::Vector2Int ScreenSize() const { return screenSize; }
    Engine::IntRect SafeArea() const { return safeArea; }

    Engine::Vector2Int referenceResolution{320, 180};
    float referencePixelsPerUnit = 100;
    // Raised once whenever the scale, the screen size or the safe area changed.
    Engine::Event<CanvasPixelScaler&> onCanvasChanged;

protected:
    void OnEnable() override;
    // Frames are updated before they are drawn, so applying here applies before every drawing.
    void Update() override;
    void OnDisable() override;

private:
    void Apply();
    void SetScaleFactor(int scale);
    void SetPixelsPerUnit(float value);

    Engine::Canvas* canvas = nullptr; // the root canvas above this node; found when enabled
    int scaleFactor = 1;
    float pixelsPerUnit = 100;
    Engine::Vector2Int screenSize;
    Engine::IntRect safeArea;
    bool recorded = false; // a first application always tells the listeners
};

} // namespace Kivvy
