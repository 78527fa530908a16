#pragma once

#include <map>

#include "engine/input/Collider.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Camera.h"

namespace Engine {

// Pans and pinches a camera by the fingers on it. Each time a finger lands or lifts, the gesture takes the
// centre of the fingers, the world point under it and the camera's half-height times the fingers' spread (the
// sum of their distances from the centre). While fingers move, the half-height becomes that product over the
// new spread (one finger has no spread and keeps the zoom), and the camera moves so that the world point stays
// under the fingers' centre.
class CameraGesture {
public:
    void Press(int pointerId, Vector2 screen, const Camera& camera);
    void Move(int pointerId, Vector2 screen);
    void Release(int pointerId, const Camera& camera);
    void Clear() { touches.clear(); }
    bool Active() const { return !touches.empty(); }
    std::size_t TouchCount() const { return touches.size(); }

    // Moves and zooms the camera for where the fingers are now.
    void Apply(Camera& camera) const;

    static Vector2 Centre(const std::map<int, Vector2>& points);
    static float Spread(const std::map<int, Vector2>& points, Vector2 centre);

private:
    void Rebase(const Camera& camera);

    std::map<int, Vector2> touches; // pointer id -> screen position
    Vector2 anchorWorld;
    float sizeTimesSpread = 0;
};

// A world area that pans and zooms its world's camera: any number of fingers (each counted from the moment it
// lands, and moving the camera from the first pixel), the wheel and trackpad pinches around the pointer.
class CameraControl : public Collider,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IInitializePotentialDragHandler,
                      public IDragHandler,
                      public IPinchHandler {
public:
    explicit CameraControl(std::string name = "CameraControl");
    CameraControl(const CameraControl& other) : Collider(other) {}

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnPinch(const PinchEvent& event) override;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<CameraControl>(*this); }
    void OnDisable() override { gesture.Clear(); }

private:
    Camera* TheCamera() const;

    CameraGesture gesture;
};

} // namespace Engine
