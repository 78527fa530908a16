#include "fleet/TruckView.h"

#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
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
    return "trucks/refuel_oil";
}

} // namespace

TruckView::TruckView(Truck& truck, const Engine::Assets* assets, Engine::Random& random, AudioManager* audio,
                     std::string name)
    : VehicleView(truck, assets, std::move(name)), truck(&truck), random(random), audio(audio) {
    SetOwnColors(truck.defaultColors);
    BuildTrailers(truck);

    // Anchored on its seat with no offset: turning the truck then moves the driver by its own width, which keeps
    // it on the seat as mirrored.
    const DotlingData* dotlings = DotlingData::Shared();
    const DotlingLook* look = dotlings != nullptr ? dotlings->DriverLook(truck.uid) : nullptr;
    auto& seat = Rig()->AddChild<Dotling>("Driver", dotlings, assets, look != nullptr ? *look : DotlingLook{});
    const Engine::Vector2 size = Size();
    const Engine::Vector2 place = BodyPoint("driver", {static_cast<int>(size.x / 4), static_cast<int>(size.y / 2)});
    seat.Rect().Place({0.5f + place.x / size.x, 0.5f + place.y / size.y}, {0, 0}, {DRIVER_WIDTH, DRIVER_HEIGHT});
    seat.Rect().pivot = {0, 0};
    driver = &seat;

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
        view.Rect().anchoredPosition = {hitchX - ownHitchX, -size.y / 2};
        view.SetActive(trailer.get() == owner.equippedTrailer);
        trailerViews.emplace_back(&view);
    }
    SharePaintWithTrailers();
}

void TruckView::BuildRefuelVehicle(Truck& owner) {
    auto& container = Rig()->AddChild<Engine::Node>("RefuelVehicle");
    const Engine::Vector2 size = Size();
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
    effect->effectContainers.insert(effect->effectContainers.begin(), Engine::Weak<Engine::Node>(&container));
    owner.refuelVehicleContainer = &container;
}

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
        co_await Engine::WaitForSeconds(random.Range(BUMP_MIN_SECONDS, BUMP_MAX_SECONDS + 1));
        TriggerBump();
    }
}

void TruckView::SetTruckOrientation(bool lookToLeft) {
    Engine::Node* container = DriverContainer();
    Engine::Node* figure = driver.Get();
    if (container == nullptr || figure == nullptr) {
        return;
    }
    const float width = figure->Size().x;
    float x = figure->Rect().anchoredPosition.x;
    if (figure->Rect().scale.x <= 0) {
        x = width - x; // where it stands as seen unmirrored
    }
    const float facing = lookToLeft ? 1.0f : -1.0f;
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
    if (figure != nullptr && container != nullptr && figure->Parent() != container) {
        figure->SetParent(*container, Engine::ReparentMode::KeepLocalLayout);
    }
}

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
