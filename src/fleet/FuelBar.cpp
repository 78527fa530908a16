/*
 * Mirrors one truck's fuel state into a bar and its labels, and runs the low-fuel warning. Load
 * binds the truck and the screen then calls UpdateFuelBar each tick, which shows either the refuel
 * countdown or the range. The warning flag lives across ticks, so the sound starts once per low
 * spell and is stopped by the same bar.
 */
#include "fleet/FuelBar.h"

#include <cmath>

#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckState.h"
#include "shell/TimeFormat.h"
#include "ui/AudioManager.h"

namespace Kivvy {
namespace {

constexpr const char* LOW_FUEL_SOUND = "LowFuel";

void Write(const Engine::Weak<Engine::Text>& label, std::string text) {
    if (Engine::Text* shown = label.Get()) {
        shown->SetText(std::move(text));
    }
}

} // namespace

FuelBar::FuelBar(std::string name) : Node(std::move(name)) {}

void FuelBar::Load(Truck* shown) {
    truck = Engine::Weak<Truck>(shown);
    // Forces ShowRefueling on the next update; otherwise a new truck in the same refuelling state
    // as the old one would skip it.
    lookSet = false;
    UpdateFuelBar();
}

void FuelBar::UpdateFuelBar() {
    Truck* shown = truck.Get();
    if (shown == nullptr || shown->truckData == nullptr) {
        return;
    }
    const float fill = shown->RangeRatio();
    if (Engine::Image* bar = progressBar.Get()) {
        bar->SetFillAmount(fill);
    }
    const bool refueling = HasFlag(shown->State(), TruckState::Refueling);
    if (!lookSet || refueling != wasRefuelling) {
        ShowRefueling(refueling);
        wasRefuelling = refueling;
        lookSet = true;
    }
    if (refueling) {
        Write(refuelCountdownLabel, TimeFormat::Clock(shown->RemainingRefuelTime()));
        ResetWarning();
        return;
    }
    // Rounded to the nearest mile, so 149.6 reads "150 MILES RANGE". A fill of exactly
    // LOW_FUEL_RATIO does not count as low.
    const float miles = std::round(shown->truckData->routeRange);
    Write(rangeLabel, std::to_string(static_cast<long long>(miles)) + " MILES RANGE");
    if (fill >= LOW_FUEL_RATIO) {
        ResetWarning();
        return;
    }
    if (!lowFuelSoundPlayed) {
        if (AudioManager* audio = AudioManager::Instance()) {
            (void)audio->PlaySound(LOW_FUEL_SOUND);
        }
        // Set even when there is no audio manager, so the sound is tried once and not on each
        // tick.
        lowFuelSoundPlayed = true;
    }
}

void FuelBar::OnHide() {
    // This also clears the flag, so the warning sounds again if the tank is still low at the next
    // update.
    ResetWarning();
}

void FuelBar::ResetWarning() {
    // The warning loops, so the bar that started it also ends it.
    if (lowFuelSoundPlayed) {
        // Reached only when this bar's flag is set, which makes the repeated calls from
        // UpdateFuelBar cheap and leaves a warning started by another bar playing.
        if (AudioManager* audio = AudioManager::Instance()) {
            audio->StopSound(LOW_FUEL_SOUND);
        }
    }
    lowFuelSoundPlayed = false;
}

void FuelBar::ShowRefueling(bool refueling) {
    if (Engine::Image* bar = progressBar.Get()) {
        bar->SetColor(refueling ? refuelingColor : normalColor);
    }
    if (Engine::Text* label = refuelingLabel.Get()) {
        label->SetActive(refueling);
    }
    if (Engine::Node* container = refuelCountdownContainer.Get()) {
        container->SetActive(refueling);
    }
    if (Engine::Text* label = rangeLabel.Get()) {
        label->SetActive(!refueling);
    }
}

} // namespace Kivvy
