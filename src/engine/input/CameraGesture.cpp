/*
 * Turns pointer events into camera moves. A press or release records a new anchor from the fingers
 * present, and each drag updates one finger and then derives zoom and position from that anchor,
 * not from the previous drag. Pinch events bypass the anchor and zoom the camera directly.
 */
#include "engine/input/CameraGesture.h"

#include <cmath>

#include "engine/render/World.h"

namespace Engine {

Vector2 CameraGesture::Centre(const std::map<int, Vector2>& points) {
    Vector2 sum;
    for (const auto& [id, point] : points) {
        sum += point;
    }
    // With no points the division by zero is skipped.
    return points.empty() ? sum : sum / static_cast<float>(points.size());
}

// Two fingers 100 pixels apart each lie 50 from the centre, giving 100.
float CameraGesture::Spread(const std::map<int, Vector2>& points, Vector2 centre) {
    float spread = 0;
    for (const auto& [id, point] : points) {
        spread += Vector2::Distance(point, centre);
    }
    return spread;
}

// Taken from the camera as it stands, so a finger landing or lifting changes the centre and spread
// without making the view jump.
void CameraGesture::Rebase(const Camera& camera) {
    if (touches.empty()) {
        return;
    }
    const Vector2 centre = Centre(touches);
    anchorWorld = camera.ScreenToWorld(centre);
    sizeTimesSpread = camera.HalfHeight() * Spread(touches, centre);
}

void CameraGesture::Press(int pointerId, Vector2 screen, const Camera& camera) {
    touches[pointerId] = screen;
    Rebase(camera);
}

void CameraGesture::Move(int pointerId, Vector2 screen) {
    // Only pressed pointers count; adding an unknown id here would shift the centre without a new
    // anchor.
    if (auto found = touches.find(pointerId); found != touches.end()) {
        found->second = screen;
    }
}

void CameraGesture::Release(int pointerId, const Camera& camera) {
    touches.erase(pointerId);
    Rebase(camera);
}

void CameraGesture::Apply(Camera& camera) const {
    if (touches.empty()) {
        return;
    }
    const Vector2 centre = Centre(touches);
    const float spread = Spread(touches, centre);
    // A lone finger has spread 0 and must not divide. With half-height 5 and spread 100 the
    // product is 500, so spreading to 200 gives 2.5, a closer view.
    if (std::abs(spread) > 1e-4f) {
        camera.SetHalfHeight(sizeTimesSpread / spread);
    }
    // Placed after the zoom, since the half-height decides which world point lies under a pixel.
    camera.PlaceUnder(anchorWorld, centre);
}

CameraControl::CameraControl(std::string name) : Collider(std::move(name)) {}

// Null without a world, in which case the handlers leave the gesture and camera alone.
Camera* CameraControl::TheCamera() const {
    World* world = WorldOf(*this);
    return world != nullptr ? &world->GetCamera() : nullptr;
}

void CameraControl::OnInitializePotentialDrag(PointerEvent& event) {
    event.useDragThreshold = false;
}

void CameraControl::OnPointerDown(PointerEvent& event) {
    if (Camera* camera = TheCamera()) {
        gesture.Press(event.pointerId, event.position, *camera);
    }
}

void CameraControl::OnPointerUp(PointerEvent& event) {
    if (Camera* camera = TheCamera()) {
        gesture.Release(event.pointerId, *camera);
    }
}

void CameraControl::OnDrag(PointerEvent& event) {
    if (Camera* camera = TheCamera()) {
        gesture.Move(event.pointerId, event.position);
        gesture.Apply(*camera);
    }
}

void CameraControl::OnPinch(const PinchEvent& event) {
    Camera* camera = TheCamera();
    // A scale of 2 halves the half-height; zero or less is ignored, which also keeps the division
    // valid.
    if (camera != nullptr && event.scale > 0) {
        camera->ZoomAt(event.focus, camera->HalfHeight() / event.scale);
    }
}

} // namespace Engine
