#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "fleet/CollectionTruckCard.h"
#include "fleet/FleetTruckCard.h"
#include "progression/IDynamicTutorialStep.h"
#include "ui/Screen.h"

namespace Engine {
class Button;
class GridLayout;
class Image;
class ScrollView;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Game;
class Truck;

// The grid of the trucks the player owns, sorted by name or by location with the inactive ones last.
class FleetSectionController : public Engine::Node {
public:
    enum class SortBy { TRUCK_NAME = 0, LOCATION = 1 };
    struct SortPair {
        std::string label;
        SortBy value = SortBy::TRUCK_NAME;
    };

    explicit FleetSectionController(std::string name = "FleetSection") : Node(std::move(name)) {}

    void Init(Game& game);
    void Load(const std::vector<Truck*>& shown);
    void OnSortButtonClick();
    const std::vector<FleetTruckCard*>& TruckCards() const { return truckCards; }
    Engine::ScrollView* ScrollRect() const { return scrollRect.Get(); }
    SortBy SortRule() const { return sortRule; }

    Engine::Event<FleetTruckCard&> onItemClick;

    // Parts set by the art: `truckCardTemplate` builds one card under the grid.
    std::function<FleetTruckCard&(Engine::Node& grid)> truckCardTemplate;
    Engine::Weak<Engine::Node> gridParent;
    float minHorizontalPadding = 9;
    Engine::Weak<Engine::ScrollView> scrollRect;
    const Engine::Sprite* commonFrameSprite = nullptr;
    const Engine::Sprite* rareFrameSprite = nullptr;
    const Engine::Sprite* epicFrameSprite = nullptr;
    Engine::Weak<Engine::Text> sortButtonText;
    std::vector<SortPair> sortTexts{{"BY NAME", SortBy::TRUCK_NAME}, {"BY PLACE", SortBy::LOCATION}};

private:
    void SortCards();

    Engine::Weak<Game> game;
    SortBy sortRule = SortBy::TRUCK_NAME;
    std::vector<Truck*> trucks;
    std::vector<FleetTruckCard*> truckCards;
};

// The grid of the whole catalogue by rarity and availability, with shortcuts to the rare and epic blocks.
class CollectionSectionController : public Engine::Node {
public:
    explicit CollectionSectionController(std::string name = "CollectionSection") : Node(std::move(name)) {}

    void Init(Game& game);
    void Load(const std::vector<Truck*>& shown);
    void CommonShortcutClick();
    void RareShortcutClick();
    void EpicShortcutClick();
    const std::vector<CollectionTruckCard*>& TruckCards() const { return truckCards; }
    Engine::ScrollView* ScrollRect() const { return scrollRect.Get(); }
    int ColumnCount() const { return cardCollumnCount; }

    Engine::Event<CollectionTruckCard&> onItemClick;

    // Parts set by the art.
    std::function<CollectionTruckCard&(Engine::Node& grid)> cardTemplate;
    Engine::Weak<Engine::Node> cardParent;
    float minHorizontalPadding = 9;
    Engine::Weak<Engine::ScrollView> scrollRect;

private:
    void JumpToRows(int rows);

    Engine::Weak<Game> game;
    std::vector<Truck*> trucks;
    std::vector<CollectionTruckCard*> truckCards;
    int cardCollumnCount = 0;
    int commonTrucksCount = 0;
    int rareTrucksCount = 0;
    int epicTrucksCount = 0;
    float viewportHeight = 0;
};

// The fleet and collection screen: two tabs over the sections, and the doors the cards open.
class FleetCollection final : public Screen, public IDynamicTutorialStep {
public:
    enum class ScreenTabs { None = 0, Collection = 1, Fleet = 2 };

    explicit FleetCollection(std::string name = "FleetCollection") : Screen(std::move(name)) {}

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return shownTab == ScreenTabs::Fleet ? "FLEET" : "COLLECTION"; }
    void Init(Game& game) override;
    void Load() override;
    void LoadFleetCollection();
    void onFleetClick();
    void onCollectionClick();
    void onFleetSelectorClick(FleetTruckCard& card);
    void onCollectionSelectorClick(CollectionTruckCard& card);
    ScreenTabs ShownTab() const { return shownTab; }

    // Tutorial target: the first collection card of `tutorialTruck`.
    void OnTutorialStepEnter() override;
    Engine::Event<>* GetOnClick() const override;
    Engine::Node* GetButton() const override;
    ButtonSettings* GetDeclineButton() const override;
    CollectionTruckCard* TutorialTarget() const { return tutorialTarget.Get(); }

    // Where the cards lead; the scene sets them (none: the card opens nothing).
    std::function<void(Truck&)> openCity;
    std::function<void(Truck&)> openEnRoute;
    std::function<void(Truck&, bool canBuy)> openVehicleStats;

    // Parts set by the art.
    Engine::Weak<FleetSectionController> fleetSectionController;
    Engine::Weak<CollectionSectionController> collectionSectionController;
    Engine::Weak<Engine::Image> fleetTab;
    Engine::Weak<Engine::Image> collectionTab;
    const Engine::Sprite* selectedTabSprite = nullptr;
    const Engine::Sprite* deselectedTabSprite = nullptr;
    std::string tutorialTruck; // uid of the catalogue truck the tutorial points at

private:
    void ShowTab(ScreenTabs tab);
    void ReturnOtherTrucks(const Truck& kept);

    ScreenTabs shownTab = ScreenTabs::Fleet;
    Engine::Weak<CollectionTruckCard> tutorialTarget;
    Engine::ScopedConnection fleetClicks;
    Engine::ScopedConnection collectionClicks;
};

} // namespace Kivvy
