/*
 * Shows a city or a truck's destination on the sign and plays the city's tune. Load stores what to
 * show and decides about the tune; UpdateLabels then writes the labels from it, so Load comes
 * first. OnHide stops the tune and forgets the city it was for.
 */
#include "world/CitySign.h"

#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckState.h"
#include "shell/TimeFormat.h"
#include "ui/AudioManager.h"
#include "world/CityData.h"

namespace Kivvy {

CitySign::CitySign(std::string name) : Node(std::move(name)) {}

void CitySign::Load(Truck* shown, CityData* city) {
    truck = Engine::Weak<Truck>(shown);
    cityData = city;
    // The truck and city are stored before this return, so another truck in the same city still
    // appears.
    if (city == currentlyLoadedCity) {
        return;
    }
    // Set even for a city without a clip, or for null, so returning to the earlier city starts its
    // tune again.
    currentlyLoadedCity = city;
    if (city == nullptr || city->customSoundClip.empty()) {
        return;
    }
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayCitySound(audio->FindClip(city->customSoundClip));
    }
}

void CitySign::UpdateLabels(Engine::DateTime utcNow) {
    (void)utcNow; // the truck's remaining time is kept by its own tick
    Truck* shown = truck.Get();
    const CityData* named = cityData;
    if (named == nullptr && shown != nullptr) {
        // Without a city, as on the road, the sign names the truck's destination.
        named = shown->FinalCity();
    }
    if (Engine::Text* label = cityNameLabel.Get()) {
        label->SetText(named != nullptr ? named->name : std::string());
    }
    const bool enRoute = shown != nullptr && HasFlag(shown->State(), TruckState::EnRoute);
    if (Engine::Text* label = truckInfoLabel.Get()) {
        label->SetActive(shown != nullptr);
    }
    if (Engine::Image* background = truckNameBackground.Get()) {
        background->SetActive(shown != nullptr);
    }
    if (Engine::Text* label = remainingTimeLabel.Get()) {
        label->SetActive(enRoute);
        if (enRoute) {
            label->SetText(TimeFormat::Compact(shown->RemainingTime()) + " to");
        }
    }
    if (shown != nullptr) {
        SetTruckInfoLabel(shown->vehicleName + " " + shown->GetReadableHoldersInfo());
    }
}

void CitySign::SetTruckInfoLabel(std::string text) {
    Engine::Text* label = truckInfoLabel.Get();
    if (label == nullptr) {
        return;
    }
    label->SetText(std::move(text));
    // The text must be set first, because its preferred height picks the plate: 15 still gets the
    // height of 11, anything above gets 19.
    if (Engine::Image* background = truckNameBackground.Get()) {
        const float height =
            label->PreferredHeight() > TALL_TEXT_HEIGHT ? TALL_BACKGROUND_HEIGHT : SHORT_BACKGROUND_HEIGHT;
        background->Rect().sizeDelta.y = height;
    }
}

void CitySign::OnHide() {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->StopCurrentCitySound();
    }
    currentlyLoadedCity = nullptr;
}

} // namespace Kivvy
