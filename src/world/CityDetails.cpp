/*
 * Fills a popup with what one city gives at its level and at the next, and passes the upgrade and
 * close buttons on to the game's CityGraph. Load must supply the city first, since the labels and
 * both buttons work from the stored pointer. CityGraph asks the player before it changes anything
 * and answers through callbacks, which hold the popup weakly because it may be gone by then.
 */
#include "world/CityDetails.h"

#include <cstdio>

#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "world/City.h"
#include "world/CityData.h"

namespace Kivvy {
namespace {

// A label with an empty reference is skipped, so the scene need not supply every part.
void Write(const Engine::Weak<Engine::Text>& label, std::string text) {
    if (Engine::Text* shown = label.Get()) {
        shown->SetText(std::move(text));
    }
}

constexpr const char* GREEN = "<color=#00ff11>";
constexpr const char* END = "</color>";

} // namespace

CityDetails::CityDetails(std::string name) : Screen(std::move(name)) {}

// The handlers capture this directly, which holds only because the connections are members and end
// with the popup.
void CityDetails::Init(Game& controller) {
    Screen::Init(controller);
    if (Engine::Button* button = upgradeButton.Get()) {
        upgradeLink = button->onClick.Add([this] { UpgradeCityLevel(); });
    }
    if (Engine::Button* button = closeCityButton.Get()) {
        closeLink = button->onClick.Add([this] { CloseThisCity(); });
    }
}

// The VIP and last-city flags are snapshots taken here; UpdateLabels and the Load without
// arguments do not refresh them.
void CityDetails::Load(CityData& city, City& screen) {
    cityData = &city;
    if (cityScreen.Get() == nullptr) {
        cityScreen = Engine::Weak<City>(&screen);
    }
    const Game* controller = game.Get();
    isVip = controller != nullptr && controller->saveData.isVIP;
    onlyOneCityLeft = controller == nullptr || controller->UnlockedCities() < 2;
    UpdateLabels();
}

// The %g format drops trailing zeros: 0.125 becomes 12.5 and gives "12.5%", while 0.5 gives "50%".
std::string CityDetails::PercentText(float ratio) {
    const float percent = ratio * 100.0f; // single precision, as the tables hold it
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(percent));
    return std::string(text) + "%";
}

void CityDetails::UpdateLabels() {
    const CityData* city = cityData;
    if (city == nullptr) {
        return;
    }
    const int layovers = City::WaitingLayovers(*city);
    Write(cityNameLabel, city->name);
    Write(numberOfJobsLabel, std::to_string(city->CurrentCityNumberOfMaxJobs()));
    Write(layoversLabel, std::to_string(layovers) + "/" + std::to_string(city->CurrentNumberOfMaxLayovers(isVip)));
    Write(refillBoostLabel, PercentText(city->CurrentCityRefillBoost()));
    const std::optional<Currency> price = city->NextLevelPrice();
    // Both tests are needed: price is dereferenced further down, which is valid only when next is
    // true.
    const bool next = !city->MaxLevelIsReached() && price.has_value();
    if (Engine::Node* container = nextLevelContainer.Get()) {
        container->SetActive(next);
    }
    if (Engine::Button* button = upgradeButton.Get()) {
        button->SetActive(next);
    }
    // The next-level labels keep their old text from here on.
    if (!next) {
        return;
    }
    Write(numberOfJobsNextLevelLabel, GREEN + std::to_string(city->NextCityNumberOfMaxJobs()) + END);
    // Only the slash and the limit are green: 3 waiting with a next limit of 8 gives a plain 3 and
    // a green "/8".
    Write(layoversNextLevelLabel,
          std::to_string(layovers) + GREEN + "/" + std::to_string(city->NextNumberOfMaxLayovers(isVip)) + END);
    Write(refillNextLevelBoostLabel, GREEN + PercentText(city->NextCityRefillBoost()) + END);
    Write(upgradeButtonText, "Upgrade " + std::to_string(city->CityNextLevel()) + "\n" + price->ToString());
}

void CityDetails::UpgradeCityLevel() {
    Game* controller = game.Get();
    if (cityData == nullptr || controller == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "cityData is null");
        return;
    }
    controller->World().cityGraph.UpgradeCityLevel(*cityData, [popup = Engine::Weak<CityDetails>(this)] {
        if (CityDetails* shown = popup.Get()) {
            shown->UpdateLabels();
        }
        // Raised outside the popup test, so listeners hear of a paid upgrade even when the popup
        // is gone.
        onCityUpgraded.Raise();
    });
}

void CityDetails::CloseThisCity() {
    Game* controller = game.Get();
    if (cityData == nullptr || controller == nullptr) {
        ExtensionMethods::ThisObjectLogError(*this, "cityData is null");
        return;
    }
    // This answers from the flag set in Load; CityGraph counts the cities again for itself.
    if (onlyOneCityLeft) {
        controller->ShowNotice("Close City", "Cannot close. You must have at least one city.", NoticeButton::Ok);
        return;
    }
    controller->World().cityGraph.CloseThisCity(*cityData, [popup = Engine::Weak<CityDetails>(this)] {
        CityDetails* shown = popup.Get();
        if (shown == nullptr) {
            return;
        }
        // At this point the refund step is over but the city is still unlocked, because CityGraph
        // removes it after this callback.
        shown->OnBackButtonClick();
        if (City* screen = shown->cityScreen.Get()) {
            screen->NextTruck(1);
        }
    });
}

// Removes the city at once, with no question, refusal check or refund.
void CityDetails::RemoveTheCityFromList() {
    if (Game* controller = game.Get(); controller != nullptr && cityData != nullptr) {
        controller->World().cityGraph.RemoveTheCityFromList(*cityData);
    }
}

} // namespace Kivvy
