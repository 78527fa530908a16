/*
 * Resets the legend to its first tab and shows one container at a time by hiding all five before
 * showing the chosen one. Buttons and containers that are gone are skipped.
 */
#include "world/MapInfo.h"

#include "engine/ui/Toggle.h"
#include "ui/MenuButton.h"

namespace Kivvy {

void MapInfo::Load() {
    for (std::size_t i = 0; i < menuButtons.size(); ++i) {
        MenuButton* button = menuButtons[i].Get();
        if (button == nullptr) {
            continue;
        }
        // Goes by position: if the first button is gone, no tab is selected, though the cities
        // container is still shown.
        const bool first = i == 0;
        if (Engine::Toggle* toggle = button->toggle.Get()) {
            toggle->SetIsOnWithoutNotify(first);
        }
        button->SetSelected(first);
    }
    ShowCitiesInfo();
}

void MapInfo::HideAllContainers() {
    for (const Engine::Weak<Engine::Node>* container :
         {&citiesContainer, &roadsContainer, &cargoContainer, &modifiersContainer, &rewardsContainer}) {
        if (Engine::Node* shown = container->Get()) {
            shown->SetActive(false);
        }
    }
}

void MapInfo::ShowOnly(const Engine::Weak<Engine::Node>& container) {
    HideAllContainers();
    if (Engine::Node* shown = container.Get()) {
        shown->SetActive(true);
    }
}

} // namespace Kivvy
