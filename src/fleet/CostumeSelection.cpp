/*
 * Fills a scrolling grid with costume cards and turns a click on a card into wearing, taking off
 * or buying that costume. Init must run first, since it measures the chunk and makes the
 * no-costume card; loading with a truck then creates the first cards and sets their states from
 * the worn costume and the player's unlocked ones. Scrolling adds further chunks through the same
 * path. The pointer to the selected card is shared state: a click uses it to put the previous card
 * back before marking the new one.
 */
#include "fleet/CostumeSelection.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/scene/GridLayout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "fleet/CostumeSelector.h"
#include "fleet/Dotling.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "services/Analytics.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

constexpr float TOP_BAR_HEIGHT = 24;
constexpr float MARGIN = 6;
constexpr std::string_view COSMETIC_TYPE = "driver";

} // namespace

// Builds only the backdrop and the empty grid. Cards come later, because their number depends on
// the measured view and their figures on a driver.
CostumeSelection::CostumeSelection(std::string name, const DotlingData* data, const Engine::Assets* assets)
    : Screen(std::move(name)), dotlingData(data), assets(assets) {
    Rect().Stretch();
    auto& back = AddChild<Engine::Image>("Background");
    back.Rect().Stretch();
    back.SetColor(Engine::Color::FromArgb(0xFFDDB880u));
    // The backdrop covers the whole screen, so it must not take presses itself.
    back.SetRaycastTarget(false);

    Engine::ScrollView& scroll = AddVerticalScroll(*this, "CostumeScroll");
    scroll.Rect().Stretch(MARGIN, MARGIN, MARGIN, TOP_BAR_HEIGHT);
    Engine::Node& content = scroll.Content();
    auto& grid = content.SetLayoutGroup<Engine::GridLayout>();
    grid.cellSize = {CostumeSelector::WIDTH, CostumeSelector::HEIGHT};
    grid.spacing = {GRID_SPACING, GRID_SPACING};
    // No fixed column count: the grid fits as many as the width allows, which ChunkSize has to
    // estimate for itself.
    grid.constraint = Engine::GridLayout::Constraint::Flexible;
    grid.childAlignment = Engine::Alignment::UpperCenter;
    scrollRect = &scroll;
    costumeContainer = &content;
}

CostumeSelection::~CostumeSelection() = default;

// With cells of 66 by 40 and spacing 4, a view of 300 by 170 gives floor(300 / 70) = 4 columns and
// ceil(170 / 44) = 4 rows, so 16 cards a chunk. Both are kept at 1 or more; a zero would make
// empty chunks and the list would never grow.
Engine::Vector2 CostumeSelection::ChunkSize(Engine::Vector2 viewSize, Engine::Vector2 cellSize,
                                            Engine::Vector2 spacing) {
    const float columns = std::floor(viewSize.x / (cellSize.x + spacing.x));
    const float rows = std::ceil(viewSize.y / (cellSize.y + spacing.y));
    return {std::max(columns, 1.0f), std::max(rows, 1.0f)};
}

void CostumeSelection::Init(Game& owner) {
    Screen::Init(owner);
    const auto* grid = static_cast<const Engine::GridLayout*>(costumeContainer->GetLayoutGroup());
    // Measured once, here; each later chunk uses this size.
    chunkSize = ChunkSize(scrollRect->Viewport().Size(), grid->cellSize, grid->spacing);
    scrollLink = scrollRect->onValueChanged.Add([this](Engine::Vector2 position) { OnScroll(position); });

    // This card stays out of selectors, so that list matches the catalogue and is still empty at
    // the first Load, which is what triggers the first chunk.
    CostumeSelector& card = AddCard("NoCostume");
    card.MoveToFirst();
    card.SetState(CostumeState::Selected);
    noCostumeSelector = &card;
    noCostume = CostumeInfo{};
    noCostume.id = "default";
    noCostume.displayName = "No Costume";
}

CostumeSelector& CostumeSelection::AddCard(std::string name) {
    auto& card = costumeContainer->AddChild<CostumeSelector>(std::move(name), dotlingData, assets);
    // One handler serves all cards, as each passes itself along. The link is stored because the
    // handler captures this screen.
    cardLinks.emplace_back(card.onCostumeSelection.Add([this](CostumeSelector& clicked) { SelectCostume(clicked); }));
    return card;
}

Dotling* CostumeSelection::Driver() const {
    return truck != nullptr ? truck->Driver() : nullptr;
}

// The truck is kept as a plain pointer and not owned. Catalogue cards are made for the first truck
// and reused for later ones, so their states must be worked out again on each call.
void CostumeSelection::Load(Truck& shown) {
    truck = &shown;
    if (selectors.empty()) {
        LoadChunk();
    }
    if (noCostumeSelector != nullptr) {
        const Dotling* driver = Driver();
        // Reloaded for each truck, because the default look belongs to its driver. SelectCostume
        // later puts this whole look on the driver when a costume is taken off.
        DotlingLook look = driver != nullptr ? driver->DefaultLook() : DotlingLook{};
        look.costume = noCostume;
        noCostumeSelector->Load(look, "No costume", std::nullopt);
    }
    RefreshSelectorsState();
    Load();
}

void CostumeSelection::Load() {
    Screen::Load();
}

void CostumeSelection::LoadChunk() {
    if (dotlingData == nullptr || truck == nullptr) {
        return;
    }
    const auto& costumes = dotlingData->costumes;
    const int total = static_cast<int>(costumes.size());
    // Stops at the end of the catalogue: with chunks of 16 and 16 of 25 costumes loaded, end is
    // min(32, 25) = 25 and nine cards are added.
    const int end = std::min(static_cast<int>(chunkSize.x * chunkSize.y) + costumesLoaded, total);
    const Dotling* driver = Driver();
    const std::string wornId = driver != nullptr ? driver->outfit.costume.id : std::string();
    const Game* owner = game.Get();
    for (int i = costumesLoaded; i < end; ++i) {
        const CostumeInfo& costume = costumes[static_cast<std::size_t>(i)];
        CostumeSelector& card = AddCard(costume.id);
        // The figure shows the driver's current look with only the costume swapped, so the player
        // sees it on their own driver.
        DotlingLook look = driver != nullptr ? driver->outfit : DotlingLook{};
        look.costume = costume;
        card.Load(look, costume.displayName, Currency(CurrencyType::Zindo, costume.cost));
        const bool owned = owner != nullptr && owner->saveData.unlockedCostumes.Contains(costume.id);
        card.SetState(owned ? CostumeState::Unselected : CostumeState::Locked);
        // Comes after the ownership check on purpose: a worn costume shows as selected even when
        // it is not unlocked.
        if (costume.id == wornId) {
            card.SetState(CostumeState::Selected);
        }
        selectors.push_back(&card);
    }
    costumesLoaded = std::max(costumesLoaded, end);
}

CostumeState CostumeSelection::NotWornState(const CostumeSelector& card) const {
    // A driver may start in a costume the player has not bought: taken off, it is for sale again.
    const Game* owner = game.Get();
    const bool owned = owner != nullptr && owner->saveData.unlockedCostumes.Contains(card.outfit.costume.id);
    return owned ? CostumeState::Unselected : CostumeState::Locked;
}

void CostumeSelection::RefreshSelectorsState() {
    selectedSelector = nullptr;
    const Dotling* driver = Driver();
    const std::string wornId = driver != nullptr ? driver->outfit.costume.id : std::string();
    const Game* owner = game.Get();
    for (CostumeSelector* card : selectors) {
        const std::string& id = card->outfit.costume.id;
        // Without a driver the worn id is empty and must match no card; the no-costume card then
        // ends up selected.
        if (!wornId.empty() && id == wornId) {
            card->SetState(CostumeState::Selected);
            selectedSelector = card;
        } else {
            card->SetState(NotWornState(*card));
        }
    }
    if (noCostumeSelector != nullptr) {
        noCostumeSelector->SetState(selectedSelector != nullptr ? CostumeState::Unselected : CostumeState::Selected);
    }
}

void CostumeSelection::OnScroll(Engine::Vector2 position) {
    const bool allLoaded = dotlingData == nullptr || costumesLoaded >= static_cast<int>(dotlingData->costumes.size());
    // The position is a fraction, so 0.3 or less asks for more cards. Each call adds one chunk at
    // most.
    if (position.y <= LOAD_MORE_AT && !allLoaded) {
        LoadChunk();
    }
}

void CostumeSelection::SelectCostume(CostumeSelector& card) {
    Dotling* driver = Driver();
    TruckData* record = truck != nullptr ? truck->truckData : nullptr;
    // Clicking the worn costume again takes it off, just as the no-costume card does.
    if (card.State() == CostumeState::Selected || &card == noCostumeSelector) {
        if (selectedSelector != nullptr) {
            selectedSelector->SetState(NotWornState(*selectedSelector));
        }
        selectedSelector = nullptr;
        noCostumeSelector->SetState(CostumeState::Selected);
        if (driver != nullptr) {
            driver->SetWholeDotling(noCostumeSelector->outfit);
        }
        if (record != nullptr) {
            // Taking off clears the saved id; the "default" id of the no-costume entry is never
            // written to the record.
            record->equippedCostume.reset();
        }
        Analytics::LogCosmeticItemUsed(card.costumeName, COSMETIC_TYPE, Analytics::Source::CostumeSelection);
        return;
    }
    if (card.State() == CostumeState::Unselected) {
        // Only the costume: the card's figure wears the look of the driver it was built for.
        if (driver != nullptr) {
            driver->SetCostume(card.outfit.costume);
        }
        if (record != nullptr) {
            record->equippedCostume = card.outfit.costume.id;
        }
        // With no card selected before, the no-costume card was the marked one, so that is the one
        // to unmark.
        if (selectedSelector != nullptr) {
            selectedSelector->SetState(NotWornState(*selectedSelector));
        } else {
            noCostumeSelector->SetState(CostumeState::Unselected);
        }
        card.SetState(CostumeState::Selected);
        selectedSelector = &card;
        Analytics::LogCosmeticItemUsed(card.costumeName, COSMETIC_TYPE, Analytics::Source::CostumeSelection);
        return;
    }
    // Only locked cards get this far. Nothing is worn or recorded here; the click just opens the
    // question.
    const std::string priceText = card.price ? card.price->ToString() : std::string();
    // The confirm action needs the window, but the window is created from that action. Both share
    // this holder, which is filled once the dialog exists.
    auto dialog = std::make_shared<Engine::Weak<DialogWindow>>();
    // Weak references, since the game or the card may be gone by the time the player confirms; the
    // action then does nothing.
    const Engine::Weak<Game> owner = game;
    const Engine::Weak<CostumeSelector> bought(&card);
    ButtonData confirm{false,
                       "CONFIRM",
                       ButtonColor::Yellow,
                       [owner, bought, dialog] {
                           Game* paying = owner.Get();
                           CostumeSelector* selector = bought.Get();
                           if (paying == nullptr || selector == nullptr || !paying->BuyCostume(*selector)) {
                               return; // the question stays under the wallet's shortage dialog
                           }
                           Analytics::LogCosmeticItemUnlocked(selector->costumeName, COSMETIC_TYPE,
                                                              Analytics::Source::CostumeSelection);
                           // The button has no closing action of its own, so the dialog is closed
                           // here, after a successful purchase only.
                           DialogSystem::Close(dialog->Get());
                       },
                       {0, 0},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::None};
    // The question's wording, "but" included, is the game's own text: kept word for word.
    DialogWindow* window = DialogSystem::CenteredTextDialog(
        card.costumeName, nullptr, "Do you want to but " + card.costumeName + " for " + priceText + " ?",
        {DialogSystem::CANCEL_BUTTON, std::move(confirm)});
    *dialog = Engine::Weak<DialogWindow>(window);
}

} // namespace Kivvy
