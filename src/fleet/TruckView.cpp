/*
 * Builds and animates the picture of one truck on top of the common vehicle view. The constructor
 * hangs trailers, driver and refuel vehicle under the rig, so turning the rig turns them too, and
 * then registers the view with the truck. StartDrivingAnimation and StopDrivingAnimation switch
 * the routines, engine sound and refuel vehicle together. Paint changes go to the truck's body
 * first and then to its trailers. The truck, the audio manager and the built nodes are held
 * weakly, so methods check them before use.
 */
#include "fleet/TruckView.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/ui/Mask.h"
#include "fleet/Dotling.h"
#include "fleet/Truck.h"

namespace Kivvy {
namespace {

constexpr float REFUEL_GAP = 3; // art pixels between the truck's nose and the refuel vehicle

std::string_view RefuelSprite(FuelingType type) {
    switch (type) {
    case FuelingType::Electric:
        return "trucks/refuel_electric";
    case FuelingType::Horses:
        return "trucks/refuel_horses";
    case FuelingType::Oil:
        break;
    }
    // Reached by Oil through its break, and by a value that matches no case.
    return "trucks/refuel_oil";
}

} // namespace

TruckView::TruckView(Truck& truck, const Engine::Assets* assets, Engine::Random& random, AudioManager* audio,
                     std::string name)
    : VehicleView(truck, assets, std::move(name)), truck(&truck), random(random), audio(audio) {
    // In this body truck is the parameter, which hides the weak member of the same name. The Build
    // methods use the rig and size of the base view, so they can run only after its constructor.
    SetOwnColors(truck.defaultColors);
    BuildTrailers(truck);
    BuildDriver(truck);
    BuildRefuelVehicle(truck);
    FinishCreation();
    truck.view = Engine::Weak<VehicleView>(this);
}

TruckView::~TruckView() = default;

Truck* TruckView::GetTruck() const {
    return truck.Get();
}

void TruckView::BuildTrailers(Truck& owner) {
    if (owner.trailers.empty()) {
        return;
    }
    auto& trailers = Rig()->AddChild<Engine::Node>("Trailers");
    trailers.Rect().Stretch();
    trailers.MoveToFirst(); // behind the truck, whose back covers the hitch
    const Engine::Vector2 size = Size();
    const float hitchX = BodyPoint("hitch", {static_cast<int>(size.x) - 1, 0}).x;
    for (const auto& trailer : owner.trailers) {
        auto& view = trailers.AddChild<VehicleView>(*trailer, GetAssets(), trailer->uid);
        trailer->view = Engine::Weak<VehicleView>(&view);
        const float ownHitchX = view.BodyPoint("hitch", {0, 0}).x; // from the trailer's own centre
        // Shifts the trailer until the two hitches meet: with the truck's at 40 and the trailer's
        // own at -30, the trailer goes to 70.
        view.Rect().anchoredPosition = {hitchX - ownHitchX, -size.y / 2};
        view.SetActive(trailer.get() == owner.equippedTrailer);
        trailerViews.emplace_back(&view);
    }
    SharePaintWithTrailers();
}

// The driver shows through the cab window: a mask over the window, drawn after the body, holding the figure at its
// seat. The figure is anchored half its width left of the window's middle, so that turning the truck (the rig and,
// inside it, the window and the figure each mirrored) puts it exactly where its seat went.
void TruckView::BuildDriver(Truck& owner) {
    const Engine::Vector2 size = Size();
    Engine::IntRect window = owner.driverWindow;
    Engine::Vector2Int seat = owner.driverSeat;
    // Without an authored window the whole picture serves as one, with the seat a quarter of the
    // width from the left.
    if (window.Empty()) {
        window = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
        seat = {static_cast<int>(size.x / 4), 0};
    }
    auto& container = Rig()->AddChild<Engine::Mask>("DriverContainer");
    container.SetRaycastTarget(false);
    // From the picture's top-left corner; mirrored about its own middle, the window stays over the cab.
    container.Rect().anchorMin = container.Rect().anchorMax = {0, 1};
    container.Rect().anchoredPosition = {static_cast<float>(window.x) + static_cast<float>(window.width) / 2,
                                         -static_cast<float>(window.y) - static_cast<float>(window.height) / 2};
    container.Rect().sizeDelta = {static_cast<float>(window.width), static_cast<float>(window.height)};
    driverContainer = &container;

    const DotlingData* dotlings = DotlingData::Shared();
    const DotlingLook* look = dotlings != nullptr ? dotlings->DriverLook(owner.uid) : nullptr;
    auto& figure =
        container.AddChild<Dotling>("Driver", dotlings, GetAssets(), look != nullptr ? *look : DotlingLook{});
    // For a window 30 wide the anchor is 15 - 5 = 10 from its left. A seat 4 into the window then
    // gives a position of 4 - 10 = -6, which puts the figure's left edge at 4.
    const float anchorX = static_cast<float>(window.width) / 2 - DRIVER_WIDTH / 2;
    figure.Rect().anchorMin = figure.Rect().anchorMax = {anchorX / static_cast<float>(window.width), 1};
    figure.Rect().pivot = {0, 1};
    figure.Rect().sizeDelta = {DRIVER_WIDTH, DRIVER_HEIGHT};
    figure.Rect().anchoredPosition = {static_cast<float>(seat.x - window.x) - anchorX,
                                      -static_cast<float>(seat.y - window.y)};
    driver = &figure;
}

void TruckView::BuildRefuelVehicle(Truck& owner) {
    auto& container = Rig()->AddChild<Engine::Node>("RefuelVehicle");
    const Engine::Vector2 size = Size();
    // The pivot is the lower right corner, so the right edge stays REFUEL_GAP before the truck's
    // nose whatever the picture's width: a truck 80 wide gives -40 - 3 = -43.
    container.Rect().pivot = {1, 0};
    container.Rect().anchoredPosition = {-size.x / 2 - REFUEL_GAP, -size.y / 2};
    if (const Engine::Assets* assets = GetAssets()) {
        auto& picture =
            container.AddChild<Engine::Image>("Picture", &assets->GetSprite(RefuelSprite(owner.fuelingType)));
        picture.SetRaycastTarget(false);
        picture.SetNativeSize();
        container.Rect().sizeDelta = picture.Size();
        picture.Rect().Stretch();
    }
    container.SetActive(false);
    refuelVehicle = &container;
    // The load takes the first anchor of this kind as the truck's refuel vehicle.
    VehiclePartEffect* effect = nullptr;
    for (VehiclePartEffect& each : owner.partEffects) {
        effect = each.vehiclePartEffectType == VehiclePartEffectType::RefuelVehicle ? &each : effect;
    }
    if (effect == nullptr) {
        effect = &owner.partEffects.emplace_back();
        effect->vehiclePartEffectType = VehiclePartEffectType::RefuelVehicle;
    }
    // Goes ahead of containers the effect already holds, so that it is the first one found.
    effect->effectContainers.insert(effect->effectContainers.begin(), Engine::Weak<Engine::Node>(&container));
    owner.refuelVehicleContainer = &container;
}

// Matches by the vehicle's address, not its uid. Null when the trailer has no view or its view is
// gone.
VehicleView* TruckView::TrailerView(const Vehicle& trailer) const {
    for (const Engine::Weak<VehicleView>& view : trailerViews) {
        VehicleView* shown = view.Get();
        if (shown != nullptr && shown->GetVehicle() == &trailer) {
            return shown;
        }
    }
    return nullptr;
}

void TruckView::StartDrivingAnimation() {
    Truck* owner = truck.Get();
    SetMovingState(true);
    // Running routines are stopped first, so a repeated start leaves one horn and one bump routine
    // instead of two of each.
    if (horn != 0) {
        StopRoutine(horn);
    }
    if (bump != 0) {
        StopRoutine(bump);
    }
    bump = StartRoutine(BumpRoutine());
    horn = StartRoutine(HornRoutine());
    if (owner != nullptr) {
        owner->HideRefuelVehicle();
    }
    AudioManager* manager = audio.Get();
    // A truck started while hidden gets its routines but no engine sound. Only this method begins
    // that sound, so showing the truck later needs another start.
    if (owner == nullptr || manager == nullptr || !ActiveInHierarchy()) {
        return;
    }
    const std::string_view sound = owner->EngineSoundName();
    if (!sound.empty() && !manager->IsPlaying(engineSound)) {
        engineSound = manager->PlaySound(sound);
    }
}

void TruckView::StopDrivingAnimation() {
    if (VehicleAnimator() != nullptr) {
        SetMovingState(false);
    }
    StopRoutine(bump);
    StopRoutine(horn);
    // HornRunning, BumpRunning and the next start read 0 as no routine.
    bump = 0;
    horn = 0;
    if (Truck* owner = truck.Get()) {
        owner->ShowRefuelVehicle();
    }
    StopEngineSound();
}

void TruckView::StopEngineSound() {
    if (AudioManager* manager = audio.Get()) {
        manager->StopSound(engineSound);
    }
    engineSound = {};
}

void TruckView::OnDisable() {
    StopEngineSound();
}

void TruckView::OnDestroy() {
    StopEngineSound();
}

Engine::Routine TruckView::HornRoutine() {
    for (;;) {
        co_await Engine::WaitForSeconds(HORN_WAIT_TIME);
        const Truck* owner = truck.Get();
        // The number is drawn before the owner is tested, so each wait takes one value from the
        // borrowed generator even for a horse truck; swapping the tests would change what later
        // draws return.
        if (random.Value() <= HORN_PROBABILITY_THRESHOLD && owner != nullptr &&
            owner->vehicleSoundOnTheRoad != VehicleSoundOnTheRoad::Horse) {
            if (AudioManager* manager = audio.Get()) {
                (void)manager->PlaySound(HORN_SOUND);
            }
        }
    }
}

Engine::Routine TruckView::BumpRoutine() {
    for (;;) {
        // Range leaves out its upper bound for whole numbers, so the + 1 is what makes 19
        // possible.
        co_await Engine::WaitForSeconds(random.Range(BUMP_MIN_SECONDS, BUMP_MAX_SECONDS + 1));
        TriggerBump();
    }
}

void TruckView::SetTruckOrientation(bool lookToLeft) {
    const float facing = lookToLeft ? 1.0f : -1.0f;
    Rig()->Rect().scale = {facing, 1}; // the art faces left
    Engine::Node* container = DriverContainer();
    Engine::Node* figure = driver.Get();
    if (container == nullptr || figure == nullptr) {
        return;
    }
    const float width = figure->Size().x;
    float x = figure->Rect().anchoredPosition.x;
    // A mirrored figure extends leftwards from its left pivot, so its position changes between the
    // facings as width - x: with width 10, -6 becomes 16 and 16 becomes -6 again. Undoing the
    // mirroring first lets a repeated call with the same facing leave the driver in place.
    if (figure->Rect().scale.x <= 0) {
        x = width - x; // where it stands as seen unmirrored
    }
    container->Rect().scale = {facing, 1};
    figure->Rect().scale = {facing, 1};
    if (!lookToLeft) {
        x = width - x;
    }
    figure->Rect().anchoredPosition.x = x;
}

void TruckView::ReturnDriver() {
    Engine::Node* figure = driver.Get();
    Engine::Node* container = DriverContainer();
    // Acts only when the figure has been moved elsewhere. Keeping the local layout preserves the
    // seat position, whose numbers are relative to the container.
    if (figure != nullptr && container != nullptr && figure->Parent() != container) {
        figure->SetParent(*container, Engine::ReparentMode::KeepLocalLayout);
    }
}

// The part's enum value is the colour index, so reordering PaintableBodyPart would paint other
// parts.
void TruckView::SetBodyPartColor(Engine::Color color, PaintableBodyPart part) {
    SetBodyColor(static_cast<int>(part), color);
    SharePaintWithTrailers();
}

void TruckView::SetOverlayTexture(const Engine::Texture* texture) {
    SetBodyOverlay(texture);
    SharePaintWithTrailers();
}

void TruckView::SetDefaultBodyMaterial() {
    VehicleView::SetDefaultBodyMaterial();
    SharePaintWithTrailers();
}

void TruckView::SharePaintWithTrailers() {
    for (const Engine::Weak<VehicleView>& view : trailerViews) {
        if (VehicleView* trailer = view.Get()) {
            trailer->SharePaint(&BodyMaterial());
        }
    }
}

void TruckView::ToggleCargoHold() {
    VehicleView::ToggleCargoHold();
    // Hidden trailers are toggled as well, so that one equipped later is in step with the truck.
    for (const Engine::Weak<VehicleView>& view : trailerViews) {
        if (VehicleView* trailer = view.Get()) {
            trailer->ToggleCargoHold();
        }
    }
}

void TruckView::SetMovingState(bool moving) {
    VehicleView::SetMovingState(moving);
    const Truck* owner = truck.Get();
    if (owner != nullptr && owner->equippedTrailer != nullptr) {
        // Only the equipped trailer moves, and the call goes to the trailer itself rather than
        // straight to its view; TriggerBump does the same.
        owner->equippedTrailer->SetMovingState(moving);
    }
}

void TruckView::TriggerBump() {
    VehicleView::TriggerBump();
    const Truck* owner = truck.Get();
    if (owner != nullptr && owner->equippedTrailer != nullptr) {
        owner->equippedTrailer->TriggerBump();
    }
}

} // namespace Kivvy
