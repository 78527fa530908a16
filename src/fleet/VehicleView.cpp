/*
 * Builds the node tree that shows a vehicle, then animates and paints it. The constructor puts the
 * cargo hold, the body picture and the wheels under one rig, and FinishCreation records their
 * order, which toggling the hold changes and later restores. Picture pixels count from the top
 * left with rows going down, while the rig counts from its centre upwards, so placements convert
 * between the two. Paint comes from a shared material, the view's own copy or the default, in that
 * order of preference.
 */
#include "fleet/VehicleView.h"

#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/PaintedImage.h"
#include "fleet/Vehicle.h"

namespace Kivvy {
namespace {

constexpr float WHEEL_FRAME_RATE = 12;   // frames per second of a turning wheel
constexpr float BUMP_SECONDS = 0.3f;     // up one pixel and back down
constexpr Engine::Vector2 NO_SIZE{8, 8}; // a body without a picture still has a place

std::shared_ptr<const Engine::AnimatorController> WheelController(std::vector<const Engine::Sprite*> frames) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    // Taken before the frames are moved into the turning clip below. An empty list gives a still
    // state without a picture.
    const Engine::Sprite* still = frames.empty() ? nullptr : frames.front();
    controller->AddState("Still", Engine::AnimationClip::Frames({still}, 1));
    controller->AddState("Turning", Engine::AnimationClip::Frames(std::move(frames), WHEEL_FRAME_RATE));
    controller->AddTransition("Still", "Turning").When(std::string(VehicleView::MOVEMENT_ANIM_BOOL), true);
    controller->AddTransition("Turning", "Still").When(std::string(VehicleView::MOVEMENT_ANIM_BOOL), false);
    return controller;
}

std::shared_ptr<const Engine::AnimatorController> BumpController() {
    // Built on the first call and then shared by all views; nothing in it depends on a particular
    // vehicle.
    static const std::shared_ptr<const Engine::AnimatorController> shared = [] {
        auto controller = std::make_shared<Engine::AnimatorController>();
        Engine::AnimationClip rest;
        rest.positionY = Engine::AnimationCurve::Constant(0, 0, 0);
        Engine::AnimationClip bump;
        bump.loop = false;
        // Rises from 0 to 1 in the first 0.1 seconds and falls back to 0 by 0.3, so the way down
        // takes twice as long.
        bump.positionY = Engine::AnimationCurve::Linear({{0, 0}, {BUMP_SECONDS / 3, 1}, {BUMP_SECONDS, 0}});
        controller->AddState("Rest", rest);
        controller->AddState("Bump", bump);
        controller->AddTransition(std::string(Engine::AnimatorController::ANY_STATE), "Bump")
            .WhenTriggered(std::string(VehicleView::BUMP_ANIM_TRIGGER));
        controller->AddTransition("Bump", "Rest");
        return controller;
    }();
    return shared;
}

} // namespace

VehicleView::VehicleView(Vehicle& vehicle, const Engine::Assets* assets, std::string name)
    : Node(std::move(name)), vehicle(&vehicle), assets(assets) {
    if (assets != nullptr && !vehicle.sprite.empty()) {
        // Find reports a missing picture as null, which lets the view fall back to the placeholder
        // size and go without wheels.
        bodySprite = assets->Sprites().Find(vehicle.sprite);
        if (bodySprite == nullptr) {
            (void)assets->GetSprite(vehicle.sprite); // logs the missing picture once
        }
    }
    const Engine::Vector2 size = bodySprite != nullptr ? bodySprite->Size() : NO_SIZE;
    // The pivot is the bottom middle, so the view's position is the point where the vehicle
    // stands.
    Rect().pivot = {0.5f, 0};
    Rect().sizeDelta = size;

    // The hold is added before the body and the wheels after it. This sequence becomes the stored
    // order, so moving one of these blocks changes how the parts stack.
    auto& parts = AddChild<Engine::Node>("Rig");
    parts.Rect().Stretch();
    rig = &parts;

    auto& hold = parts.AddChild<Engine::Node>("CargoHold");
    hold.Rect().Stretch();
    cargoHold = &hold;
    auto& group = hold.AddChild<Engine::Node>("CargoGroup");
    group.Rect().Stretch();
    cargoGroup = &group;
    // Needs the cargo group set just above, as the anchors become its children.
    BuildCargoHolders(vehicle);
    isCargoHoldActive = vehicle.isCargoHoldActive;

    auto& picture = parts.AddChild<Engine::PaintedImage>("Body", bodySprite);
    picture.SetSize(size);
    body = &picture;
    vehicleAnimator = &picture.AddChild<Engine::Animator>("VehicleAnimator", BumpController());

    BuildWheels("wheel", WHEEL_FRAMES);
    BuildWheels("hub", HUB_FRAMES);
    BuildWheels("spoke", SPOKE_FRAMES);
    // Has to come last: it records the rig's children, and the wheels node exists only once
    // BuildWheels has found a point.
    FinishCreation();
}

VehicleView::~VehicleView() = default;

// One anchor per authored slot, at the point of the picture where its cargo's bottom middle goes.
void VehicleView::BuildCargoHolders(Vehicle& owner) {
    for (std::size_t i = 0; i < owner.cargoHolders.size(); ++i) {
        CargoHolder& holder = owner.cargoHolders[i];
        // Slots without an anchor pixel get no node. The names use the slot's index, so numbers
        // may be missing from the sequence.
        if (!holder.anchorPixel) {
            continue;
        }
        auto& anchor = CargoGroup()->AddChild<Engine::Node>("CargoHolder" + std::to_string(i));
        // Anchored at the top left corner like the picture's pixels, with the row negated: pixel
        // (10, 4) becomes position (10, -4).
        anchor.Rect().anchorMin = anchor.Rect().anchorMax = {0, 1};
        anchor.Rect().anchoredPosition = {static_cast<float>(holder.anchorPixel->x),
                                          -static_cast<float>(holder.anchorPixel->y)};
        // The node is written back into the vehicle's own slot, as a weak reference because the
        // view's tree owns it.
        holder.cargoHolder = Engine::Weak<Engine::Node>(&anchor);
    }
}

void VehicleView::BuildWheels(std::string_view pointName, std::string_view frames) {
    if (bodySprite == nullptr || assets == nullptr) {
        return;
    }
    // The picture's named points decide how many wheels there are. Without one of this name, no
    // frames are fetched and no node is made.
    const std::vector<Engine::Vector2Int> hubs = bodySprite->PointsNamed(pointName);
    if (hubs.empty()) {
        return;
    }
    std::vector<const Engine::Sprite*> sprites;
    for (int i = 0; i < WHEEL_FRAME_COUNT; ++i) {
        sprites.push_back(&assets->GetSprite(std::string(frames) + std::to_string(i)));
    }
    // One controller serves all wheels of this kind, while each wheel gets its own animator below.
    const auto controller = WheelController(sprites);
    // The wheel, hub and spoke passes share one parent, made by the first pass that finds a point.
    Engine::Node* wheels = Rig()->FindChild("Wheels");
    if (wheels == nullptr) {
        wheels = &Rig()->AddChild<Engine::Node>("Wheels");
        wheels->Rect().Stretch();
    }
    for (const Engine::Vector2Int hub : hubs) {
        auto& wheel = wheels->AddChild<Engine::Image>(std::string(pointName), sprites.front());
        wheel.SetRaycastTarget(false);
        wheel.SetNativeSize();
        // The frame's centre pixel sits on the hub.
        const Engine::Vector2 half{static_cast<float>(sprites.front()->Width() / 2),
                                   static_cast<float>(sprites.front()->Height() / 2)};
        const Engine::Vector2 size = bodySprite->Size();
        wheel.Rect().pivot = {0, 1};
        // The pivot is the frame's top left corner, so half a frame is taken off to the left and
        // added upwards. In a 64 by 32 picture with an 8 by 8 frame, a hub at (12, 26) gives (-32
        // + 12 - 4, 16 - 26 + 4) = (-24, -6), which puts the frame's middle at (-20, -10), the hub
        // in rig units.
        wheel.Rect().anchoredPosition = {-size.x / 2 + static_cast<float>(hub.x) - half.x,
                                         size.y / 2 - static_cast<float>(hub.y) + half.y};
        // All kinds go into the same list, so SetMovingState starts and stops them together.
        wheelAnimators.emplace_back(&wheel.AddChild<Engine::Animator>("WheelAnimator", controller));
    }
}

// Changes the default alone. An own copy made earlier by OwnMaterial keeps its colours until
// SetDefaultBodyMaterial drops it.
void VehicleView::SetOwnColors(const std::array<Engine::Color, Engine::PaintMaterial::REGIONS>& colors) {
    bodyDefaultMaterial = Engine::PaintMaterial(colors);
}

void VehicleView::FinishCreation() {
    // Cleared so that a repeated call records the current children afresh and doesn't append them
    // to the old list.
    originalOrder.clear();
    for (std::size_t i = 0; i < Rig()->ChildCount(); ++i) {
        originalOrder.emplace_back(&Rig()->Child(i));
    }
    if (Engine::Node* hold = cargoHold.Get()) {
        hold->SetActive(isCargoHoldActive);
    }
    if (Engine::PaintedImage* picture = body.Get()) {
        picture->SetMaterial(&BodyMaterial());
    }
}

Engine::Vector2 VehicleView::BodyPoint(std::string_view pointName, Engine::Vector2Int fallback) const {
    Engine::Vector2Int point = fallback;
    if (bodySprite != nullptr) {
        const std::vector<Engine::Vector2Int> found = bodySprite->PointsNamed(pointName);
        // The first point of that name counts. In a 64 by 32 picture, pixel (40, 10) gives (8, 6).
        point = found.empty() ? fallback : found.front();
    }
    const Engine::Vector2 size = Size();
    // Rows count down from the top; the rig's units count up from its centre.
    return {-size.x / 2 + static_cast<float>(point.x), size.y / 2 - static_cast<float>(point.y)};
}

void VehicleView::ToggleCargoHold() {
    isCargoHoldActive = !isCargoHoldActive;
    Engine::Node* hold = cargoHold.Get();
    if (hold != nullptr) {
        hold->SetActive(isCargoHoldActive);
    }
    if (isCargoHoldActive) {
        ShowHold();
        return;
    }
    // Parts go back in ascending order, so each lands behind those already settled and doesn't
    // push them out of place. Parts that no longer exist are skipped.
    for (std::size_t i = 0; i < originalOrder.size(); ++i) {
        if (Engine::Node* part = originalOrder[i].Get()) {
            part->SetSiblingIndex(static_cast<int>(i));
        }
    }
}

void VehicleView::ShowHold() {
    Engine::Node* hold = cargoHold.Get();
    Engine::PaintedImage* picture = body.Get();
    // Sibling indices can be compared only under one parent. In the stored order the hold is at 0
    // and the body at 1; the body takes the hold's index and so comes before it. The swap expects
    // that order, which ToggleCargoHold restores whenever it hides the hold.
    if (hold != nullptr && picture != nullptr && hold->Parent() == picture->Parent()) {
        picture->SetSiblingIndex(hold->SiblingIndex());
    }
}

void VehicleView::SetMovingState(bool moving) {
    if (Engine::Animator* animator = vehicleAnimator.Get()) {
        animator->SetBool(MOVEMENT_ANIM_BOOL, moving);
    }
    // Weak entries whose wheel is gone are passed over, so the list needs no upkeep.
    for (const Engine::Weak<Engine::Animator>& wheel : wheelAnimators) {
        if (Engine::Animator* animator = wheel.Get()) {
            animator->SetBool(MOVEMENT_ANIM_BOOL, moving);
        }
    }
}

void VehicleView::TriggerBump() {
    if (Engine::Animator* animator = vehicleAnimator.Get()) {
        animator->SetTrigger(BUMP_ANIM_TRIGGER);
    }
}

const Engine::PaintMaterial& VehicleView::BodyMaterial() const {
    // Shared paint hides the own copy without discarding it, so the copy shows again when sharing
    // ends with a null material.
    if (sharedPaint != nullptr) {
        return *sharedPaint;
    }
    return bodyMaterial ? *bodyMaterial : bodyDefaultMaterial;
}

// Drops both the own copy and the shared paint, so earlier colour and overlay changes are lost.
void VehicleView::SetDefaultBodyMaterial() {
    bodyMaterial.reset();
    sharedPaint = nullptr;
    if (Engine::PaintedImage* picture = body.Get()) {
        picture->SetMaterial(&bodyDefaultMaterial);
    }
}

// Copies the default on the first change, so the default itself stays untouched for a later reset.
// Further calls return the same copy, which lets colours and overlay add up. Shared paint is
// dropped, as it would otherwise hide the change.
Engine::PaintMaterial& VehicleView::OwnMaterial() {
    if (!bodyMaterial) {
        bodyMaterial.emplace(bodyDefaultMaterial);
    }
    sharedPaint = nullptr;
    if (Engine::PaintedImage* picture = body.Get()) {
        picture->SetMaterial(&*bodyMaterial);
    }
    return *bodyMaterial;
}

void VehicleView::SetBodyColor(int region, Engine::Color color) {
    OwnMaterial().SetColor(Engine::PaintMaterial::ColorProperty(region), color);
}

void VehicleView::SetBodyOverlay(const Engine::Texture* texture) {
    OwnMaterial().SetTexture(Engine::PaintMaterial::OVERLAY_TEXTURE, texture);
}

// The material is borrowed and must live as long as it is shared. Null goes back to the own copy
// if there is one, otherwise to the default.
void VehicleView::SharePaint(const Engine::PaintMaterial* material) {
    sharedPaint = material;
    if (Engine::PaintedImage* picture = body.Get()) {
        picture->SetMaterial(&BodyMaterial());
    }
}

} // namespace Kivvy
