#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/PaintMaterial.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Animator;
class AnimatorController;
class Assets;
class PaintedImage;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Vehicle;

// The display object of a vehicle: its painted body on turning wheels, the cargo hold (shown or hidden) with the
// cargo group inside, which holds an anchor per authored cargo slot, and the animator that turns the wheels and bumps
// the body. Built from the vehicle's pixel map: the frame's "wheel", "hub" and "spoke" points are where its steel,
// small and wooden wheels turn; "hitch" is where a trailer meets its truck. The art faces left; a negative scale on the
// rig mirrors it.
class VehicleView : public Engine::Node {
public:
    static constexpr std::string_view MOVEMENT_ANIM_BOOL = "isWheelsMoving";
    static constexpr std::string_view BUMP_ANIM_TRIGGER = "isVehicleBump";
    // The frames a turning wheel shows, per wheel size.
    static constexpr std::string_view WHEEL_FRAMES = "trucks/wheel_";
    static constexpr std::string_view HUB_FRAMES = "trucks/hub_";
    static constexpr std::string_view SPOKE_FRAMES = "trucks/spoke_";
    static constexpr int WHEEL_FRAME_COUNT = 3;

    // Without assets the view has its parts but no pictures (scene tests that only check state).
    VehicleView(Vehicle& vehicle, const Engine::Assets* assets, std::string name);
    ~VehicleView() override;
    VehicleView(const VehicleView&) = delete;

    // Shows or hides the hold. Hidden, every part goes back to its place in the order at creation; shown, the body
    // takes the hold's place, so the hold draws in front of it.
    virtual void ToggleCargoHold();
    virtual void SetMovingState(bool moving);
    virtual void TriggerBump();
    // The body draws with its material as created again; the paint set since is dropped.
    virtual void SetDefaultBodyMaterial();

    // Paints one region of the body's own material (made from the material at creation when it has none).
    void SetBodyColor(int region, Engine::Color color);
    void SetBodyOverlay(const Engine::Texture* texture);
    // Draws the body (and what shares its paint) with another's material, such as a trailer with its truck's.
    void SharePaint(const Engine::PaintMaterial* material);
    // What the body draws with now.
    const Engine::PaintMaterial& BodyMaterial() const;
    const Engine::PaintMaterial& BodyDefaultMaterial() const { return bodyDefaultMaterial; }

    Vehicle* GetVehicle() const { return vehicle.Get(); }
    bool IsCargoHoldActive() const { return isCargoHoldActive; }
    Engine::Node* Rig() const { return rig.Get(); }
    Engine::PaintedImage* Body() const { return body.Get(); }
    Engine::Node* CargoHold() const { return cargoHold.Get(); }
    Engine::Node* CargoGroup() const { return cargoGroup.Get(); }
    Engine::Animator* VehicleAnimator() const { return vehicleAnimator.Get(); }
    const std::vector<Engine::Weak<Engine::Animator>>& WheelAnimators() const { return wheelAnimators; }
    // The body's frame, for placing things on it; none without assets.
    const Engine::Sprite* BodySprite() const { return bodySprite; }
    // A point of the body's frame in the rig's own units; the fallback when the frame has none of the name.
    Engine::Vector2 BodyPoint(std::string_view pointName, Engine::Vector2Int fallback) const;

protected:
    // The vehicle's parts in their drawing order are the rig's children as they stand now: the constructor runs
    // it, and a derived view that adds parts of its own runs it again once they are in place.
    void FinishCreation();
    // The colours the body is authored in, before FinishCreation.
    void SetOwnColors(const std::array<Engine::Color, Engine::PaintMaterial::REGIONS>& colors);
    const Engine::Assets* GetAssets() const { return assets; }

private:
    void BuildWheels(std::string_view pointName, std::string_view frames);
    void BuildCargoHolders(Vehicle& owner);
    // The body's own material, made from the one at creation the first time, and drawn from now on.
    Engine::PaintMaterial& OwnMaterial();
    void ShowHold();

    Engine::Weak<Vehicle> vehicle;
    const Engine::Assets* assets = nullptr;
    const Engine::Sprite* bodySprite = nullptr;
    Engine::Weak<Engine::Node> rig;
    Engine::Weak<Engine::PaintedImage> body;
    Engine::Weak<Engine::Node> cargoHold;
    Engine::Weak<Engine::Node> cargoGroup;
    Engine::Weak<Engine::Animator> vehicleAnimator;
    std::vector<Engine::Weak<Engine::Animator>> wheelAnimators;
    bool isCargoHoldActive = false;
    std::vector<Engine::Weak<Engine::Node>> originalOrder; // the rig's children at creation
    Engine::PaintMaterial bodyDefaultMaterial;             // the body's material at creation
    std::optional<Engine::PaintMaterial> bodyMaterial;     // its own paint, once painted
    const Engine::PaintMaterial* sharedPaint = nullptr;    // another view's paint, when it draws with that
};

} // namespace Kivvy
