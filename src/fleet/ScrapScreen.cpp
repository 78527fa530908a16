/*
 * Runs the crusher view of one truck, held by a weak reference that is looked up again in each
 * call. Loading fills a reusable list of part entries, selects the first and redraws. From then on
 * a chosen entry or a moved slider changes the selected entry or the amount, and the labels
 * follow. RefreshView redraws everything, and by default puts the slider and the amount back to
 * zero; RefreshStatus redraws only what depends on the crusher's state. The crusher is brought up
 * to the current time before a load or a tick reads that state.
 */
#include "fleet/ScrapScreen.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "fleet/PartSelector.h"
#include "fleet/Parts.h"
#include "fleet/ScrapMechanic.h"
#include "fleet/ShowTruckScreen.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/VehiclePart.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/TimeFormat.h"

namespace Kivvy {
// The default factory adds a plain entry to the list. The member is public, so another factory can
// be put in its place; it affects only entries made afterwards.
ScrapScreen::ScrapScreen(std::string name) : Screen(std::move(name)) {
    toggleGroup = &AddChild<Engine::ToggleGroup>("PartsToggleGroup");
    makeSelector = [](Engine::Node& list) -> PartSelector& { return list.AddChild<PartSelector>(); };
}

void ScrapScreen::Load(Truck& shown) {
    truck = Engine::Weak<Truck>(&shown);
    Load();
}

// Without a truck this stops before touching the list, so earlier entries and the selection stay
// as they were.
void ScrapScreen::Load() {
    Screen::Load();
    Truck* shown = truck.Get();
    Engine::Node* list = listContent.Get();
    if (shown == nullptr) {
        return;
    }
    // Load can run again for another truck, so the slider is hooked up only while no link exists.
    // The wait until now also gives the art time to set the slider, which the constructor doesn't
    // have yet.
    if (Engine::Slider* amount = slider.Get(); amount != nullptr && !sliderLink.Connected()) {
        sliderLink = amount->onValueChanged.Add([this](float) { UpdateDuplicateSelection(); });
    }
    CatchUpCrusher();
    if (list != nullptr) {
        // Entries are reused between trucks and only the shortfall is made: with 3 entries and a
        // truck of 5 parts, two are added. A later truck with 2 parts leaves entries 2 to 4
        // inactive in the loop below.
        while (partSelectors.size() < shown->allParts.size()) {
            PartSelector& made = makeSelector(*list);
            made.SetGroup(toggleGroup);
            made.infoType = PartSelectorInfoType::TotalDuplicates;
            selectorLinks.emplace_back(made.onPartSelection.Add([this](PartSelector& chosen) { SelectPart(chosen); }));
            partSelectors.push_back(&made);
        }
    }
    int visible = 0;
    for (std::size_t i = 0; i < partSelectors.size(); ++i) {
        PartSelector& entry = *partSelectors[i];
        const bool used = i < shown->allParts.size();
        entry.SetActive(used);
        // A reused entry may still be on from the previous truck, so each one is cleared before
        // the new selection is made.
        entry.SetIsOnWithoutNotify(false);
        if (used) {
            entry.infoType = PartSelectorInfoType::TotalDuplicates;
            entry.Load(shown->allParts[i].get());
            ++visible;
        }
    }
    // Also true when parts exist but no entry could be made for want of a list node.
    noParts = visible == 0;
    // Used entries fill the front of the vector, so one visible entry is enough for front() to
    // exist and to hold a part.
    selectedSelector = noParts ? nullptr : partSelectors.front();
    selectedPartDuplicateAmount = 0;
    if (selectedSelector != nullptr) {
        selectedSelector->SetIsOnWithoutNotify(true);
    }
    // Runs after the selection is settled, because the toggles above were changed without notice
    // and the entries have to be told to redraw.
    for (PartSelector* entry : partSelectors) {
        entry->Refresh();
    }
    RefreshView();
}

// Only the status is redrawn here. A default RefreshView would return the slider to zero on each
// tick and wipe out the player's choice. The catch-up comes first, so a crusher that has just
// finished shows as done in the same tick.
void ScrapScreen::Tick(Engine::DateTime utcNow) {
    Screen::Tick(utcNow);
    CatchUpCrusher();
    RefreshStatus();
}

void ScrapScreen::CatchUpCrusher() {
    Truck* shown = truck.Get();
    const Game* controller = game.Get();
    // Before the forced tutorial ends the world holds every truck, and its crusher with it.
    if (shown == nullptr || controller == nullptr || controller->TutorialRunning()) {
        return;
    }
    shown->scrapMechanic.Tick(controller->UtcNow());
}

// An entry without a part is ignored and the old selection stays. Otherwise the amount starts
// again from zero, even when the same entry is chosen twice, because the slider's range belongs to
// the chosen part.
void ScrapScreen::SelectPart(PartSelector& selector) {
    if (!selector.HasPart()) {
        return;
    }
    selectedSelector = &selector;
    selectedPartDuplicateAmount = 0;
    selector.SetIsOnWithoutNotify(true);
    for (PartSelector* entry : partSelectors) {
        entry->Refresh(); // the group switched the others off without notice
    }
    RefreshView();
}

void ScrapScreen::UpdateDuplicateSelection() {
    if (const Engine::Slider* amount = slider.Get()) {
        selectedPartDuplicateAmount = static_cast<int>(std::trunc(amount->Value()));
    }
    // The slider is left out of this redraw; including it would move the handle back to zero under
    // the player's finger.
    RefreshView(false);
}

// Needs a part and an amount above zero. The amount is handed to the truck before the redraw,
// since RefreshView sets it to zero.
void ScrapScreen::StartScraping() {
    Truck* shown = truck.Get();
    VehiclePart* part = selectedSelector != nullptr ? selectedSelector->Part() : nullptr;
    if (shown == nullptr || part == nullptr) {
        return;
    }
    if (selectedPartDuplicateAmount <= 0) {
        ExtensionMethods::ThisObjectLog(*this, "Please select duplicates!");
        return;
    }
    shown->ScrapParts(*part, selectedPartDuplicateAmount);
    RefreshView();
    SelectPart(*selectedSelector); // resets the amount, and the entry shows what is left
    selectedSelector->Refresh();
}

void ScrapScreen::CollectReward() {
    Truck* shown = truck.Get();
    Game* controller = game.Get();
    if (shown == nullptr || controller == nullptr) {
        return;
    }
    // Whatever the crusher returns, only a positive reward reaches the wallet. The redraw follows
    // in both cases, so buttons and labels match the crusher's new state.
    const int scrap = shown->scrapMechanic.CollectScrapReward();
    if (scrap > 0) {
        controller->PlayerWallet().AddCurrency(Currency(CurrencyType::Scrap, scrap), Analytics::Source::Scrap, "scrap");
    }
    RefreshView();
}

void ScrapScreen::InstantFinishScraping() {
    Truck* shown = truck.Get();
    Game* controller = game.Get();
    if (shown == nullptr || controller == nullptr) {
        return;
    }
    controller->InstantFinishScraping(*shown);
    // The view is read back from the crusher's state, so it is right whatever the call above did.
    RefreshView();
}

void ScrapScreen::OpenPartsScreen() {
    ShowTruckScreen<Parts>(game.Get(), truck.Get());
}

// Having no parts outranks the crusher's state, so the countdown isn't shown then, even if a load
// is running. While idle, the time is worked out for the amount now on the slider, so it changes
// as the slider moves.
std::string ScrapScreen::CrusherStatusText() const {
    const Truck* shown = truck.Get();
    if (noParts || shown == nullptr) {
        return "Nothing to scrap!";
    }
    const ScrapMechanic& crusher = shown->scrapMechanic;
    switch (crusher.State()) {
    case ScrapMechanicState::Done:
        return "<color=#00FF08>You\ncrushed it!</color>";
    case ScrapMechanicState::Processing:
        return "<color=#00FF08>PROCESSING</color> <color=#FFFFFF>" +
               TimeFormat::Clock(crusher.CalculateProcessingTimeLeft()) + "</color>";
    case ScrapMechanicState::Idle:
        return "<color=#FFFFFF>ETA " +
               TimeFormat::Clock(ScrapMechanic::CalculateProcessingDuration(selectedPartDuplicateAmount)) + "</color>";
    }
    // Reached only if the state matches none of the cases above.
    return "Crusher is broken!";
}

void ScrapScreen::RefreshView(bool withSlider) {
    const Truck* shown = truck.Get();
    const VehiclePart* part = selectedSelector != nullptr ? selectedSelector->Part() : nullptr;
    // A selected entry that has lost its part counts as having none. After this check, noParts
    // being false guarantees that part can be dereferenced below; only Load sets noParts back to
    // false.
    if (part == nullptr) {
        noParts = true;
    }
    // A missing truck counts as idle. Any other state therefore proves that the truck exists,
    // which the crusher reward label below relies on.
    const ScrapMechanicState state = shown != nullptr ? shown->scrapMechanic.State() : ScrapMechanicState::Idle;
    TruckDetail::SetPartShown(noPartIcon, noParts);
    if (Engine::Image* icon = partIcon.Get()) {
        const Engine::Sprite* sprite = !noParts && assets != nullptr ? assets->Sprites().Find(part->icon) : nullptr;
        icon->SetSprite(sprite);
        // A part whose picture isn't found hides the icon instead of leaving an empty image.
        icon->SetActive(sprite != nullptr);
    }
    if (noParts) {
        TruckDetail::SetLabelText(partNameLabel, "No parts!");
        TruckDetail::SetLabelText(amountLabel, "");
        TruckDetail::SetLabelText(rewardLabel, "");
        TruckDetail::SetLabelText(crusherRewardLabel, "");
    } else {
        // While idle, both reward labels preview the chosen amount. Once a load is in the crusher,
        // its label shows that load's own reward, whatever the slider says.
        const int reward = ScrapMechanic::CalculateRewardAmount(selectedPartDuplicateAmount);
        TruckDetail::SetLabelText(partNameLabel, part->name);
        TruckDetail::SetLabelText(amountLabel, std::to_string(selectedPartDuplicateAmount));
        TruckDetail::SetLabelText(rewardLabel, std::to_string(reward));
        TruckDetail::SetLabelText(
            crusherRewardLabel,
            std::to_string(state == ScrapMechanicState::Idle ? reward : shown->scrapMechanic.ScrapCurrencyReward()));
    }
    if (withSlider) {
        if (Engine::Slider* amount = slider.Get()) {
            amount->SetWholeNumbers(true);
            // The range ends at the number of duplicates: a part with 4 of them allows 0 to 4.
            amount->SetRange(0, noParts ? 0.0f : static_cast<float>(part->Duplicates()));
            // Set without notice, because a notice would call UpdateDuplicateSelection and start a
            // second redraw inside this one.
            amount->SetValueWithoutNotify(0);
        }
        // The labels above were written with the old amount, so they are overwritten: an amount of
        // 3 has just been shown as "3" and now becomes "0". The crusher's label is reset only
        // while idle, since otherwise it holds the reward of the running or finished load.
        selectedPartDuplicateAmount = 0;
        if (!noParts) {
            TruckDetail::SetLabelText(amountLabel, "0");
            TruckDetail::SetLabelText(rewardLabel, "0");
            if (state == ScrapMechanicState::Idle) {
                TruckDetail::SetLabelText(crusherRewardLabel, "0");
            }
        }
    }
    // Comes last because the idle time is computed from the amount, which may just have been
    // reset.
    RefreshStatus();
}

void ScrapScreen::RefreshStatus() {
    const Truck* shown = truck.Get();
    const ScrapMechanicState state = shown != nullptr ? shown->scrapMechanic.State() : ScrapMechanicState::Idle;
    // With parts present, each state shows one button: idle the scrap button, done the collect
    // button, processing the finish button. The overlay covers both processing and done. Without
    // parts all four are hidden.
    TruckDetail::SetPartShown(scrapButton, !noParts && state == ScrapMechanicState::Idle);
    TruckDetail::SetPartShown(collectButton, !noParts && state == ScrapMechanicState::Done);
    TruckDetail::SetPartShown(finishButton, !noParts && state == ScrapMechanicState::Processing);
    TruckDetail::SetPartShown(inProgressOverlay, !noParts && state != ScrapMechanicState::Idle);
    TruckDetail::SetLabelText(crusherStatusLabel, CrusherStatusText());
    if (shown != nullptr) {
        // Built by appending: prepending to a temporary trips a false -Wrestrict alarm in optimised builds.
        std::string finish = "finish now\n\u20BF";
        finish += std::to_string(shown->scrapMechanic.InstantFinishCost().Amount);
        TruckDetail::SetLabelText(finishButtonLabel, std::move(finish));
    }
    if (Engine::Animator* animator = crusherAnimator.Get()) {
        animator->SetBool(CRUSHING_FLAG, state == ScrapMechanicState::Processing);
    }
}

} // namespace Kivvy
