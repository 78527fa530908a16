#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Node.h"

namespace Engine {

// The root of an interface: it covers the screen and lays its children out in art pixels of the 320 x 180
// reference resolution, drawn at a whole-number scale. A canvas inside another canvas is a plain node.
class Canvas : public Node {
public:
    static constexpr int REFERENCE_WIDTH = 320;
    static constexpr int REFERENCE_HEIGHT = 180;

    explicit Canvas(std::string name = "Canvas");

    // The largest whole-number scale at which the reference resolution fits the screen, and at least 1.
    static int FitScale(Vector2Int screenSize);

    int ScaleFactor() const { return scaleFactor; }
    // Fixes the scale from now on (the game's pixel scaler drives it); values below 1 count as 1.
    void SetScaleFactor(int scale);
    // Back to following the screen with FitScale.
    void FollowScreen();
    bool FollowsScreen() const { return followScreen; }
    float ReferencePixelsPerUnit() const { return referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { referencePixelsPerUnit = value; }

    Vector2Int ScreenSize() const { return screenSize; }
    // In screen pixels from the bottom-left corner.
    IntRect SafeArea() const { return safeArea; }
    bool IsRootCanvas() const;

    // Between screen pixels (from the top-left corner) and world space (screen pixels, y up).
    Vector2 ScreenToWorld(Vector2 screenPixel) const;
    Vector2 WorldToScreen(Vector2 world) const;

    // Raised when the scale, the screen size or the safe area changed.
    Event<Canvas&> onChanged;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnSceneChanged() override;
    // A root canvas draws its interface in the "UI" layer, over the world.
    std::optional<DrawLayer> OwnDrawLayer() const override;

private:
    friend class Scene;
    void ApplyScreen(Vector2Int size, IntRect area);
    void Refresh();

    Vector2Int screenSize{REFERENCE_WIDTH, REFERENCE_HEIGHT};
    IntRect safeArea{0, 0, REFERENCE_WIDTH, REFERENCE_HEIGHT};
    int scaleFactor = 1;
    float referencePixelsPerUnit = 100;
    bool followScreen = true;
};

} // namespace Engine
