/*
 * Fills a two-tab screen of trucks, one section for the owned ones and one for the whole
 * catalogue, and decides what a click on a card opens. A change of tab or a reload goes through
 * ShowTab, which activates one section and gives it its list; the section then binds trucks to a
 * pool of cards, building those it lacks and destroying the surplus. Clicks travel back from the
 * card through the section's onItemClick to the screen, which calls the door set by the scene.
 * Init has to run before a load, because the sections bind no card without their Game.
 */
#include "fleet/FleetCollection.h"

#include <algorithm>

#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/GridLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "fleet/FleetGrid.h"
#include "fleet/Truck.h"
#include "fleet/TruckView.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "ui/DialogSystem.h"
#include "ui/TopPanel.h"

namespace Kivvy {
namespace {

// Gives null both for a missing node and for one laid out by something other than a grid, so
// callers need a single check.
Engine::GridLayout* GridOf(Engine::Node* node) {
    return node != nullptr ? dynamic_cast<Engine::GridLayout*>(node->GetLayoutGroup()) : nullptr;
}

// Centres the columns that fit by setting equal left and right margins.
void AdjustGridPadding(Engine::Node* node, float minPadding) {
    Engine::GridLayout* grid = GridOf(node);
    if (grid == nullptr) {
        return;
    }
    // Both sides get the same whole-pixel margin. The collection's column count is taken from the
    // width left after this padding, so the padding has to be set first.
    const int margin = FleetGrid::Margin(node->Size().x, minPadding, grid->cellSize.x, grid->spacing.x);
    grid->padding.left = grid->padding.right = static_cast<float>(margin);
}

} // namespace

// Fleet.

void FleetSectionController::Init(Game& controller) { game = Engine::Weak<Game>(&controller); }

// Binds truck i to pooled card i, then trims and sorts. Since SortCards reorders the pool, a card
// may show another truck after the next load, so don't keep a card to stand for a truck. The list
// must hold no null, as each rarity is read directly. With 5 cards and 3 trucks, cards 0 to 2 are
// bound again and the last two destroyed.
void FleetSectionController::Load(const std::vector<Truck*>& shown) {
    trucks = shown;
    Engine::Node* grid = gridParent.Get();
    Game* controller = game.Get();
    AdjustGridPadding(grid, minHorizontalPadding);
    // Without a grid or a game nothing is bound, but the trimming and sorting below still run.
    for (std::size_t i = 0; i < trucks.size() && grid != nullptr && controller != nullptr; ++i) {
        // The index grows by one and the pool with it, so equality is enough to tell that a card
        // is lacking.
        if (i == truckCards.size()) {
            if (!truckCardTemplate) {
                break;
            }
            FleetTruckCard& card = truckCardTemplate(*grid);
            card.SetName(card.Name() + "_" + std::to_string(i));
            // Runs once per card, when it is built; reused cards only get a new Assign.
            card.Init(*controller);
            truckCards.push_back(&card);
        }
        FleetTruckCard& card = *truckCards[i];
        switch (trucks[i]->rarity) {
        case VehicleRarity::Epic:
        case VehicleRarity::Legendary: card.SetFrameBackground(epicFrameSprite); break;
        case VehicleRarity::Rare: card.SetFrameBackground(rareFrameSprite); break;
        case VehicleRarity::Common: card.SetFrameBackground(commonFrameSprite); break;
        }
        // The callback captures the section, so a card must not outlive it.
        card.Assign(trucks[i], [this](FleetTruckCard& clicked) { onItemClick.Raise(clicked); });
    }
    // Surplus cards go from the back, and each pointer leaves the pool in the same pass, so no
    // destroyed card stays for SortCards or TruckCards to reach.
    while (truckCards.size() > trucks.size()) {
        FleetTruckCard* card = truckCards.back();
        card->Clear();
        card->Destroy();
        truckCards.pop_back();
    }
    SortCards();
}

void FleetSectionController::SortCards() {
    // Both rules compare in three ways: below zero puts the first card ahead, zero means equal.
    // The test against zero below turns that into the strict order the sort needs.
    const auto rule = sortRule == SortBy::LOCATION ? &FleetTruckCard::SortByLocation : &FleetTruckCard::SortByName;
    // Stable, so that cards the rule holds equal keep the list's order from one load to the next.
    std::stable_sort(truckCards.begin(), truckCards.end(),
                     [rule](const FleetTruckCard* a, const FleetTruckCard* b) { return rule(*a, *b) < 0; });
    // Carries the pool's order over to the nodes, so that both agree.
    for (std::size_t i = 0; i < truckCards.size(); ++i) {
        truckCards[i]->SetSiblingIndex(static_cast<int>(i));
    }
}

// Switches between the two rules and reorders the present cards without reloading. The label names
// the rule now in force: leaving TRUCK_NAME for LOCATION shows "BY PLACE". If sortTexts has no
// entry for the rule, the old text stays but the cards are still sorted.
void FleetSectionController::OnSortButtonClick() {
    sortRule = sortRule == SortBy::LOCATION ? SortBy::TRUCK_NAME : SortBy::LOCATION;
    const auto pair = std::find_if(sortTexts.begin(), sortTexts.end(),
                                   [this](const SortPair& entry) { return entry.value == sortRule; });
    if (Engine::Text* text = sortButtonText.Get(); text != nullptr && pair != sortTexts.end()) {
        text->SetText(pair->label);
    }
    SortCards();
}

// Collection.

void CollectionSectionController::Init(Game& controller) {
    game = Engine::Weak<Game>(&controller);
    trucks.clear();
}

// Sorts the trucks before binding them, whereas the fleet section sorts its cards afterwards. Card
// i therefore shows truck i of the sorted list, which lets the shortcuts turn truck counts into
// rows.
void CollectionSectionController::Load(const std::vector<Truck*>& shown) {
    Game* controller = game.Get();
    Engine::Node* grid = cardParent.Get();
    trucks.assign(shown.begin(), shown.end());
    // Must come before the sort, whose comparison dereferences both trucks.
    std::erase(trucks, nullptr);
    const ProgressionPoints* xp = controller != nullptr ? controller->XP() : nullptr;
    // With no progression at hand the level counts as 0, so an unowned truck with an unlock level
    // of 1 or more shows as locked.
    const int level = xp != nullptr ? xp->CurrentLevel() : 0;
    AdjustGridPadding(grid, minHorizontalPadding);
    // Stable, so that equal keys keep the catalogue's order.
    std::stable_sort(trucks.begin(), trucks.end(), [level](const Truck* a, const Truck* b) {
        return FleetGrid::CollectionSortValue(*a, level) < FleetGrid::CollectionSortValue(*b, level);
    });
    for (std::size_t i = 0; i < trucks.size() && grid != nullptr && controller != nullptr; ++i) {
        if (i == truckCards.size()) {
            if (!cardTemplate) {
                break;
            }
            CollectionTruckCard& card = cardTemplate(*grid);
            card.SetName(card.Name() + "_" + std::to_string(i));
            card.Init(*controller);
            truckCards.push_back(&card);
        }
        Truck& truck = *trucks[i];
        // Ownership wins over the rest, and an unowned premium truck is locked at any level. For
        // other trucks at level 5, an unlock level of 5 gives Unlocked and one of 6 gives Locked.
        const auto state = truck.Owned() ? CollectionTruckCard::TruckCardState::Owned
                           : level < truck.unlockLevel || truck.isPremium
                               ? CollectionTruckCard::TruckCardState::Locked
                               : CollectionTruckCard::TruckCardState::Unlocked;
        truckCards[i]->Assign(&truck, state, [this](CollectionTruckCard& clicked) { onItemClick.Raise(clicked); });
    }
    while (truckCards.size() > trucks.size()) {
        CollectionTruckCard* card = truckCards.back();
        card->Clear();
        card->Destroy();
        truckCards.pop_back();
    }
    if (Engine::ScrollView* scroll = scrollRect.Get()) {
        // The player can't scroll the list until the tutorial is finished.
        scroll->SetScrollEnabled(controller != nullptr && controller->saveData.tutorialFinished);
    }

    // Shortcut values.
    cardCollumnCount = 0;
    if (const Engine::GridLayout* layout = GridOf(grid)) {
        const float width = grid->Size().x - layout->padding.left - layout->padding.right;
        cardCollumnCount = FleetGrid::ColumnCount(width, layout->cellSize.x, layout->spacing.x);
    }
    // Counted afresh on each load for the shortcuts. Legendary trucks fall into the last count
    // along with the epic ones.
    commonTrucksCount = rareTrucksCount = epicTrucksCount = 0;
    for (const Truck* truck : trucks) {
        (truck->rarity == VehicleRarity::Common ? commonTrucksCount
         : truck->rarity == VehicleRarity::Rare ? rareTrucksCount
                                                : epicTrucksCount)++;
    }
    if (Engine::ScrollView* scroll = scrollRect.Get()) {
        // The layout is forced first so that the viewport height, which JumpToRows uses later, is
        // measured after the cards have changed.
        scroll->ForceLayout();
        viewportHeight = scroll->Viewport().Size().y;
        scroll->SetNormalizedPosition({0, 1});
    }
}

// Scrolls past the given number of rows. A row's step is its cell plus one gap: cells 60 high with
// a spacing of 4 put the fourth row 3 * 64 = 192 below the first. The grid is measured after a
// forced layout, while the viewport height is the one kept by the last Load.
void CollectionSectionController::JumpToRows(int rows) {
    Engine::ScrollView* scroll = scrollRect.Get();
    const Engine::GridLayout* layout = GridOf(cardParent.Get());
    if (scroll == nullptr || layout == nullptr) {
        return;
    }
    scroll->ForceLayout();
    const float gridHeight = cardParent.Get()->Size().y;
    scroll->SetVerticalNormalizedPosition(
        FleetGrid::ShortcutPosition(rows, layout->cellSize.y + layout->spacing.y, gridHeight, viewportHeight));
}

void CollectionSectionController::CommonShortcutClick() {
    if (Engine::ScrollView* scroll = scrollRect.Get()) {
        scroll->SetVerticalNormalizedPosition(1);
    }
}

void CollectionSectionController::RareShortcutClick() {
    // Relies on the common trucks coming first in the sorted list. Six of them in 2 columns fill
    // three rows, so the jump passes three.
    JumpToRows(FleetGrid::RowsBefore(commonTrucksCount, cardCollumnCount));
}

void CollectionSectionController::EpicShortcutClick() {
    JumpToRows(FleetGrid::RowsBefore(commonTrucksCount + rareTrucksCount, cardCollumnCount));
}

// The screen.

void FleetCollection::Init(Game& controller) {
    // The game that ShowTab and ReturnOtherTrucks read is inherited, not set in this method, so
    // the base has to be initialised too.
    Screen::Init(controller);
    if (FleetSectionController* fleet = fleetSectionController.Get()) {
        fleet->Init(controller);
        // The connection is kept in a member so that the subscription lasts as long as the screen
        // its handler captures.
        fleetClicks = fleet->onItemClick.Add([this](FleetTruckCard& card) { onFleetSelectorClick(card); });
    }
    if (CollectionSectionController* collection = collectionSectionController.Get()) {
        collection->Init(controller);
        collectionClicks =
            collection->onItemClick.Add([this](CollectionTruckCard& card) { onCollectionSelectorClick(card); });
    }
}

void FleetCollection::LoadFleetCollection() {
    // Sets the shown tab to the fleet and scrolls it to the top; Load then reloads that tab and
    // keeps this position.
    onFleetClick();
    Load();
}

// Refreshes the current tab without losing the player's place. ShowTab always scrolls to the top,
// so the position is read before it and put back after it. The position is a fraction of the
// scroll range: if the list has grown, the same value may land on another row.
void FleetCollection::Load() {
    Screen::Load();
    Engine::ScrollView* scroll = nullptr;
    if (shownTab == ScreenTabs::Fleet) {
        scroll = fleetSectionController ? fleetSectionController.Get()->ScrollRect() : nullptr;
    } else if (collectionSectionController) {
        scroll = collectionSectionController.Get()->ScrollRect();
    }
    if (scroll != nullptr) {
        scroll->ForceLayout();
    }
    const Engine::Vector2 kept = scroll != nullptr ? scroll->NormalizedPosition() : Engine::Vector2{0, 1};
    if (shownTab == ScreenTabs::Fleet) {
        onFleetClick();
    } else {
        onCollectionClick();
    }
    if (scroll != nullptr) {
        scroll->ForceLayout();
        scroll->SetNormalizedPosition(kept);
    }
}

// Makes one section active, reloads it and brings its tab forward. The hidden section isn't
// refreshed until its own tab is shown.
void FleetCollection::ShowTab(ScreenTabs tab) {
    shownTab = tab;
    Game* controller = game.Get();
    FleetSectionController* fleet = fleetSectionController.Get();
    CollectionSectionController* collection = collectionSectionController.Get();
    Engine::Node* shownSection = nullptr;
    Engine::ScrollView* scroll = nullptr;
    if (fleet != nullptr) {
        fleet->SetActive(tab == ScreenTabs::Fleet);
        if (tab == ScreenTabs::Fleet) {
            shownSection = fleet;
            scroll = fleet->ScrollRect();
        }
    }
    if (collection != nullptr) {
        collection->SetActive(tab == ScreenTabs::Collection);
        if (tab == ScreenTabs::Collection) {
            shownSection = collection;
            scroll = collection->ScrollRect();
        }
    }
    if (scroll != nullptr) {
        scroll->SetNormalizedPosition({0, 1});
    }
    if (controller != nullptr) {
        // ToString reads shownTab, which is why it was set first. A screen that isn't active
        // leaves the panel alone, so loading it in the background doesn't replace another screen's
        // title.
        if (Kivvy::TopPanel* panel = controller->topPanel.Get(); panel != nullptr && ActiveInHierarchy()) {
            panel->Load(*this); // the title follows the tab
        }
        if (tab == ScreenTabs::Fleet && fleet != nullptr) {
            fleet->Load(controller->World().ownedTrucks);
        } else if (collection != nullptr) {
            collection->Load(controller->World().allTrucks);
        }
    }
    if (scroll != nullptr) {
        scroll->ForceLayout(); // the new cards' height counts
        scroll->SetNormalizedPosition({0, 1});
    }
    Engine::Image* chosen = tab == ScreenTabs::Fleet ? fleetTab.Get() : collectionTab.Get();
    Engine::Image* other = tab == ScreenTabs::Fleet ? collectionTab.Get() : fleetTab.Get();
    if (chosen != nullptr && selectedTabSprite != nullptr) {
        chosen->SetSprite(selectedTabSprite);
        chosen->MoveToLast();
    }
    if (other != nullptr && deselectedTabSprite != nullptr) {
        other->SetSprite(deselectedTabSprite);
    }
    // The section goes last and the chosen tab after it, so the siblings end as other tab,
    // section, chosen tab.
    if (shownSection != nullptr) {
        shownSection->MoveToLast();
    }
    if (chosen != nullptr) {
        chosen->MoveToLast();
    }
}

void FleetCollection::onFleetClick() { ShowTab(ScreenTabs::Fleet); }

void FleetCollection::onCollectionClick() { ShowTab(ScreenTabs::Collection); }

// Moves the truck views held by the cards back to the game's container, all but that of the kept
// truck, before a click leads to a city or the road. Both sections are searched, because the
// hidden one keeps its cards as well. Trucks are matched by uid, so a second object with the same
// uid is also left in place.
void FleetCollection::ReturnOtherTrucks(const Truck& kept) {
    Game* controller = game.Get();
    Engine::Node* home = controller != nullptr ? controller->truckViewContainer.Get() : nullptr;
    if (home == nullptr) {
        return;
    }
    std::vector<Truck*> others;
    if (const FleetSectionController* fleet = fleetSectionController.Get()) {
        for (const FleetTruckCard* card : fleet->TruckCards()) {
            others.push_back(card->ShownTruck());
        }
    }
    if (const CollectionSectionController* collection = collectionSectionController.Get()) {
        for (const CollectionTruckCard* card : collection->TruckCards()) {
            others.push_back(card->ShownTruck());
        }
    }
    for (Truck* truck : others) {
        if (truck == nullptr || truck->uid == kept.uid) {
            continue;
        }
        if (TruckView* view = truck->View()) {
            view->SetParent(*home, Engine::ReparentMode::KeepLocalLayout);
            truck->SetTruckOrientation(true);
        }
    }
}

void FleetCollection::onFleetSelectorClick(FleetTruckCard& card) {
    Truck* truck = card.ShownTruck();
    if (truck == nullptr) {
        return;
    }
    switch (card.State()) {
    // An inactive truck only shows its stats, so the other views stay on their cards.
    case FleetTruckCard::FleetCategory::Inactive:
        if (openVehicleStats) {
            openVehicleStats(*truck, true);
        }
        break;
    case FleetTruckCard::FleetCategory::OnRoad:
        ReturnOtherTrucks(*truck);
        if (openEnRoute) {
            openEnRoute(*truck);
        }
        break;
    case FleetTruckCard::FleetCategory::Idle:
        ReturnOtherTrucks(*truck);
        // An idle truck without a city opens nothing, though the other views have been returned by
        // then.
        if (truck->CurrentCity() != nullptr && openCity) {
            openCity(*truck);
        }
        break;
    }
}

void FleetCollection::onCollectionSelectorClick(CollectionTruckCard& card) {
    Truck* truck = card.ShownTruck();
    if (truck == nullptr) {
        return;
    }
    const bool inactive = HasFlag(truck->State(), TruckState::Inactive);
    // A card's state tells ownership but not activity, so the truck itself is asked too. The flag
    // passed on is false just for a locked card: unlocked trucks and owned but inactive ones pass
    // true.
    if (card.State() != CollectionTruckCard::TruckCardState::Owned || inactive) {
        if (openVehicleStats) {
            openVehicleStats(*truck, card.State() != CollectionTruckCard::TruckCardState::Locked);
        }
        return;
    }
    ReturnOtherTrucks(*truck);
    if (HasFlag(truck->State(), TruckState::InCity)) {
        if (truck->CurrentCity() != nullptr && openCity) {
            openCity(*truck);
        }
    } else if (openEnRoute) {
        // Reached by an owned, active truck that isn't in a city; it is treated as travelling.
        openEnRoute(*truck);
    }
}

// Loads the collection first, since the target is looked up among the bound cards. The old target
// is dropped before the search, so an unknown uid leaves none.
void FleetCollection::OnTutorialStepEnter() {
    onCollectionClick();
    tutorialTarget.Reset();
    if (const CollectionSectionController* collection = collectionSectionController.Get()) {
        for (CollectionTruckCard* card : collection->TruckCards()) {
            if (const Truck* truck = card->ShownTruck(); truck != nullptr && truck->uid == tutorialTruck) {
                tutorialTarget = Engine::Weak<CollectionTruckCard>(card);
                break;
            }
        }
    }
}

// Points into the target's button, so it is valid only while that button lives. Null when the step
// found no card or the card is gone.
Engine::Event<>* FleetCollection::GetOnClick() const {
    const CollectionTruckCard* card = tutorialTarget.Get();
    Engine::Button* button = card != nullptr ? card->Button() : nullptr;
    return button != nullptr ? &button->onClick : nullptr;
}

Engine::Node* FleetCollection::GetButton() const {
    const CollectionTruckCard* card = tutorialTarget.Get();
    return card != nullptr ? card->Button() : nullptr;
}

ButtonSettings* FleetCollection::GetDeclineButton() const {
    return DialogSystem::ForcedDeclineButton();
}

} // namespace Kivvy
