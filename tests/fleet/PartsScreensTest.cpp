// The parts screen of one truck, the part reveal popup and the scrap screen, in the real game scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "fleet/PartDetailsCard.h"
#include "fleet/PartSelector.h"
#include "fleet/PartSlot.h"
#include "fleet/Parts.h"
#include "fleet/PartsChestPopup.h"
#include "fleet/ScrapScreen.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehiclePartBase.h"
#include "shell/Game.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/NotifiableNodeNotification.h"

using namespace Kivvy;

namespace {

class PartsScreensTest : public testing::Test {
protected:
    explicit PartsScreensTest(Engine::Vector2Int screen = {640, 360}, bool tutorialFinished = true)
        : harness(KivvyTest::GameSceneHarness::Options{
              .tutorialFinished = tutorialFinished, .screen = screen, .arrange = [](KivvyTest::GameSceneHarness& h) {
                  // Stands for the city screen the truck screens are opened from.
                  h.AddScreen<KivvyTest::NumberedScreen<1>>("City", TopPanelFlags::DEFAULT, false, true);
              }}) {}

    void SetUp() override {
        harness.Start();
        DialogSystem::ClearStack();
        upgradedLink = Parts::onPartUpgraded.Add([this] { ++upgrades; });
        equipLink = Truck::onPartEquip.Add([this] { ++equips; });
        scrapLink = ScrapMechanic::onPartScrap.Add([this] { ++scrapped; });
    }
    void TearDown() override { DialogSystem::ClearStack(); }

    Game& TheGame() { return harness.Game(); }
    std::int64_t Balance(CurrencyType type) { return TheGame().PlayerWallet().AmountOf(type); }
    void SetBalance(CurrencyType type, std::int64_t amount) {
        TheGame().PlayerWallet().currencies[type] = Currency(type, amount);
    }
    static std::string TopText() {
        const DialogWindow* top = DialogSystem::TopDialog();
        if (top == nullptr || top->ContentContainer().ChildCount() == 0) {
            return "";
        }
        const auto* text = dynamic_cast<const Engine::Text*>(&top->ContentContainer().Child(0));
        return text != nullptr ? text->GetText() : "";
    }
    static void ClickTop(int index) { DialogSystem::TopDialog()->ButtonAt(index)->Click(); }

    // The first truck of this rarity not owned yet, made owned; it stands in a city.
    Truck& Own(VehicleRarity rarity) {
        Game& game = TheGame();
        const auto found = std::find_if(game.World().allTrucks.begin(), game.World().allTrucks.end(),
                                        [&](const Truck* t) { return !t->Owned() && t->rarity == rarity; });
        EXPECT_NE(found, game.World().allTrucks.end());
        EXPECT_TRUE((*found)->GrantReward(game, Analytics::Source::BuyTruck, "test"));
        return **found;
    }
    static std::vector<VehiclePart*> PartsOfType(Truck& truck, VehiclePartType type) {
        std::vector<VehiclePart*> found;
        for (const auto& part : truck.allParts) {
            if (part->partType == type) {
                found.push_back(part.get());
            }
        }
        return found;
    }
    // The truck screen's parts door, pressed as a player would.
    Parts& OpenThroughTheDoor(Truck& truck) {
        TruckDetail* detail = TheGame().ShowScreen<TruckDetail>();
        EXPECT_NE(detail, nullptr);
        detail->Load(truck);
        harness.Advance(1.0 / 60);
        EXPECT_TRUE(detail->partsButton.Get()->ActiveSelf());
        EXPECT_TRUE(harness.Press(*detail->partsButton.Get()));
        Parts* screen = TheGame().GetScreen<Parts>();
        EXPECT_EQ(TheGame().activeScreen.Get(), screen);
        return *screen;
    }
    static std::vector<VehiclePart*> Listed(const Parts& screen) {
        std::vector<VehiclePart*> listed;
        for (const PartSelector* entry : screen.PartSelectors()) {
            if (entry->ActiveSelf()) {
                listed.push_back(entry->Part());
            }
        }
        return listed;
    }
    static PartSelector& Entry(const Parts& screen, const VehiclePart* part) {
        for (PartSelector* entry : screen.PartSelectors()) {
            if (entry->ActiveSelf() && entry->Part() == part) {
                return *entry;
            }
        }
        throw std::logic_error("no entry for the part");
    }
    static std::string Text(const Engine::Weak<Engine::Text>& label) {
        return label ? label.Get()->GetText() : "<none>";
    }
    void Screenshot(const char* file) {
        for (int i = 0; i < 30; ++i) {
            harness.Advance(1.0 / 60); // the animations settle
        }
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            EXPECT_TRUE(harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file));
        }
    }

    KivvyTest::GameSceneHarness harness;
    int upgrades = 0;
    int equips = 0;
    int scrapped = 0;
    Engine::ScopedConnection upgradedLink;
    Engine::ScopedConnection equipLink;
    Engine::ScopedConnection scrapLink;
};

class PartsScreensPictureTest : public PartsScreensTest {
protected:
    PartsScreensPictureTest() : PartsScreensTest({1280, 720}) {}
};

class PartsBeforeTheTutorialTest : public PartsScreensTest {
protected:
    PartsBeforeTheTutorialTest() : PartsScreensTest({640, 360}, false) {}
};

} // namespace

// The door shows only for a truck with slots; the screen shows as many slots as the truck has, lists the empty
// entry and the unlocked parts of the chosen slot's kind, equips by a tap and empties the slot with the empty
// entry; the back key leaves it.
TEST_F(PartsScreensTest, TapsEquipAndUnequipAndTheBackKeyLeaves) {
    Truck& common = Own(VehicleRarity::Common);
    TruckDetail* detail = TheGame().ShowScreen<TruckDetail>();
    detail->Load(common);
    EXPECT_FALSE(detail->partsButton.Get()->ActiveSelf()) << "a truck without slots has no parts door";

    Truck& epic = Own(VehicleRarity::Epic);
    ASSERT_EQ(epic.PartSlotsCount(), 2);
    const std::vector<VehiclePart*> wheels = PartsOfType(epic, VehiclePartType::Wheel);
    ASSERT_GE(wheels.size(), 2u);
    wheels[0]->AddDuplicates(1);
    wheels[1]->AddDuplicates(3);
    Parts& screen = OpenThroughTheDoor(epic);
    EXPECT_EQ(screen.ToString(), "PARTS");
    EXPECT_EQ(screen.TopPanel(), TopPanelFlags::DEFAULT);
    std::vector<bool> slotsShown;
    for (const auto& slot : screen.partSlots) {
        slotsShown.push_back(slot.Get()->ActiveSelf());
    }
    EXPECT_EQ(slotsShown, (std::vector{true, true, false}));
    EXPECT_EQ(screen.SelectedPartSlotIndex(), 0);
    EXPECT_EQ(Listed(screen), (std::vector<VehiclePart*>{nullptr, wheels[0], wheels[1]}));
    EXPECT_TRUE(screen.PartSelectors()[0]->IsOn()) << "the empty slot's entry";
    EXPECT_EQ(Text(screen.partNameLabel), "Unselected");
    EXPECT_EQ(Text(screen.effectLabel), "No modifiers applied");
    EXPECT_FALSE(screen.upgradeButton.Get()->ActiveSelf());
    EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::PartSlot1));

    ASSERT_TRUE(harness.Press(Entry(screen, wheels[1])));
    EXPECT_EQ(epic.equippedParts[0], wheels[1]);
    EXPECT_EQ((*epic.truckData->equippedParts)[0], wheels[1]->name);
    EXPECT_EQ(equips, 1);
    EXPECT_EQ(Text(screen.partNameLabel), wheels[1]->name);
    EXPECT_EQ(Text(screen.effectLabel), wheels[1]->GetModifierDescription());
    EXPECT_TRUE(screen.upgradeButton.Get()->ActiveSelf());
    EXPECT_EQ(screen.partSlots[0].Get()->Selector().Part(), wheels[1]);
    EXPECT_FALSE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::PartSlot1));

    // The second slot has no unlocked part: only the empty entry, and no badge.
    screen.SelectPartSlot(1);
    EXPECT_EQ(Listed(screen), (std::vector<VehiclePart*>{nullptr}));
    EXPECT_FALSE(InGameNotificationSystem::IsNotificationActive(NotifiableNodeType::PartSlot2));
    screen.SelectPartSlot(0);
    EXPECT_TRUE(Entry(screen, wheels[1]).IsOn()) << "the equipped part's entry";

    ASSERT_TRUE(harness.Press(*screen.PartSelectors()[0]));
    EXPECT_EQ(epic.equippedParts[0], nullptr);
    EXPECT_FALSE((*epic.truckData->equippedParts)[0].has_value());
    EXPECT_EQ(equips, 1) << "emptying a slot is no equip";
    EXPECT_EQ(Text(screen.partNameLabel), "Unselected");

    harness.PressBack();
    EXPECT_EQ(TheGame().activeScreen.Get(), detail);
}

// The parts door and each slot a part could fill carry a lit badge; filling the slot clears the slot's badge and
// the door's.
TEST_F(PartsScreensTest, TheDoorAndTheSlotsShowTheirBadgesUntilTheSlotIsFilled) {
    Truck& epic = Own(VehicleRarity::Epic);
    const std::vector<VehiclePart*> wheels = PartsOfType(epic, VehiclePartType::Wheel);
    ASSERT_FALSE(wheels.empty());
    wheels[0]->AddDuplicates(1);
    TruckDetail* detail = TheGame().ShowScreen<TruckDetail>();
    detail->Load(epic);
    const auto* door = detail->partsButton.Get()->FindInChildren<NotifiableNodeNotification>();
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Type(), NotifiableNodeType::Parts);
    EXPECT_TRUE(door->Icon()->ActiveSelf());

    Parts& screen = OpenThroughTheDoor(epic);
    auto slotBadges = [&] {
        std::vector<bool> lit;
        for (int i = 0; i < epic.PartSlotsCount(); ++i) {
            const auto* badge = screen.partSlots[i].Get()->FindInChildren<NotifiableNodeNotification>();
            EXPECT_NE(badge, nullptr);
            EXPECT_EQ(badge->Type(), Parts::SlotBadge(i));
            lit.push_back(badge->Icon()->ActiveSelf());
        }
        return lit;
    };
    EXPECT_EQ(slotBadges(), (std::vector{true, false})) << "no shield is unlocked";

    ASSERT_TRUE(harness.Press(Entry(screen, wheels[0])));
    EXPECT_EQ(slotBadges(), (std::vector{false, false}));
    harness.PressBack();
    ASSERT_EQ(TheGame().activeScreen.Get(), detail);
    EXPECT_FALSE(door->Icon()->ActiveSelf());
}

// A part with the duplicates for its next level asks, pays the price and upgrades; one short offers to craft
// the missing duplicates for scrap, and the upgrade is a second tap. Nothing is granted without payment, and an
// empty slot or a part at the top level is refused.
TEST_F(PartsScreensTest, UpgradeWithDuplicatesOrCraftTheMissingOnesFirst) {
    Truck& truck = Own(VehicleRarity::Rare);
    VehiclePart& wheel = *PartsOfType(truck, VehiclePartType::Wheel).front();
    const int cost = wheel.NextUpgradeDuplicateCost();
    ASSERT_GE(cost, 2);
    wheel.AddDuplicates(cost - 1);
    truck.EquipVehiclePart(&wheel, 0);
    Parts& screen = OpenThroughTheDoor(truck);
    const Currency price = *wheel.NextUpgradeCurrencyCost();
    EXPECT_EQ(Text(screen.upgradePriceLabel), Currency(CurrencyType::Scrap, 10).ToString());
    EXPECT_TRUE(screen.partSlots[0].Get()->upgradeIcon.Get() == nullptr ||
                !screen.partSlots[0].Get()->upgradeIcon.Get()->ActiveSelf());

    // A craft the wallet cannot pay: the question stays, nothing is granted.
    SetBalance(CurrencyType::Scrap, 9);
    screen.OnUpgradeButtonClick();
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Craft missing part");
    EXPECT_EQ(TopText(),
              "Would you like to craft 1 missing parts for " + Currency(CurrencyType::Scrap, 10).ToString() + "?");
    ClickTop(1);
    EXPECT_EQ(wheel.Duplicates(), cost - 1);
    EXPECT_EQ(Balance(CurrencyType::Scrap), 9);
    DialogSystem::ClearStack();

    SetBalance(CurrencyType::Scrap, 25);
    screen.OnUpgradeButtonClick();
    ClickTop(1);
    EXPECT_EQ(wheel.Duplicates(), cost);
    EXPECT_EQ(Balance(CurrencyType::Scrap), 15);
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr) << "all dialogs close";
    EXPECT_EQ(wheel.Level(), 1) << "crafting is not the upgrade";
    EXPECT_EQ(Text(screen.upgradePriceLabel), price.ToString());
    EXPECT_TRUE(screen.partSlots[0].Get()->upgradeIcon.Get()->ActiveSelf());

    // The upgrade: "no" changes nothing, a short wallet pays nothing, "yes" pays and upgrades.
    SetBalance(price.Type, price.Amount - 1);
    screen.OnUpgradeButtonClick();
    EXPECT_EQ(DialogSystem::TopDialog()->Header(), "Upgrade");
    EXPECT_EQ(TopText(), "Do you want to upgrade vehicle part for " + price.ToString() + "?");
    ClickTop(0);
    EXPECT_EQ(wheel.Level(), 1);
    screen.OnUpgradeButtonClick();
    ClickTop(1);
    EXPECT_EQ(wheel.Level(), 1);
    EXPECT_EQ(Balance(price.Type), price.Amount - 1);
    EXPECT_EQ(upgrades, 0);
    DialogSystem::ClearStack();

    SetBalance(price.Type, price.Amount);
    const float speedBefore = truck.Speed();
    screen.OnUpgradeButtonClick();
    ClickTop(1);
    EXPECT_EQ(wheel.Level(), 2);
    EXPECT_EQ(wheel.Duplicates(), 0);
    EXPECT_EQ(Balance(price.Type), 0);
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);
    EXPECT_NE(truck.Speed(), speedBefore) << "the stats follow the new level";
    EXPECT_EQ(Text(screen.partSlots[0].Get()->Selector().levelLabel), "LVL 2");

    // Refused without a dialog: the top level, and an empty slot.
    wheel.partData.level = wheel.MaxLevel();
    screen.SelectPartSlot(0);
    EXPECT_FALSE(screen.upgradeButton.Get()->ActiveSelf());
    screen.OnUpgradeButtonClick();
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);
    truck.EquipVehiclePart(nullptr, 0);
    screen.SelectPartSlot(0);
    screen.OnUpgradeButtonClick();
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(upgrades, 1);
}

// A step that needs more duplicates than a part can hold could never be reached: crafting for it is refused
// before anything is charged.
TEST_F(PartsScreensTest, ACraftPastTheDuplicateCapIsRefusedBeforePayment) {
    Truck& truck = Own(VehicleRarity::Rare);
    VehiclePart& wheel = *PartsOfType(truck, VehiclePartType::Wheel).front();
    const std::vector<int> authored = wheel.upgradeDuplicateCosts;
    wheel.upgradeDuplicateCosts[0] = VehiclePart::MAX_DUPLICATES + 1;
    wheel.AddDuplicates(5);
    truck.EquipVehiclePart(&wheel, 0);
    Parts& screen = OpenThroughTheDoor(truck);
    SetBalance(CurrencyType::Scrap, 1'000'000);
    screen.OnUpgradeButtonClick();
    EXPECT_EQ(DialogSystem::TopDialog(), nullptr);
    EXPECT_EQ(Balance(CurrencyType::Scrap), 1'000'000);
    EXPECT_EQ(wheel.Duplicates(), 5);
    wheel.upgradeDuplicateCosts = authored;
}

// Three rewards: three taps open the crate and show the first card; each closing places that reward in the
// grid, in the order given, and shows the next; after the last the OK button shows.
TEST_F(PartsScreensTest, TheCrateOpensAndTheCardsFillTheGridInOrder) {
    Truck& truck = Own(VehicleRarity::Epic);
    ASSERT_GE(truck.allParts.size(), 3u);
    std::vector<std::pair<VehiclePart*, int>> granted;
    for (int i = 2; i >= 0; --i) {
        granted.emplace_back(truck.allParts[static_cast<std::size_t>(i)].get(), i + 1);
    }
    PartsChestPopup* popup = PartsChestPopup::Open(TheGame(), granted);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TheGame().activeScreen.Get(), popup);
    EXPECT_TRUE(popup->ActAsPopup());
    EXPECT_EQ(popup->TopPanel(), TopPanelFlags::INFO);
    PartDetailsCard& details = *popup->detailsCard.Get();
    const std::vector<CrateState> expected = {CrateState::Idle, CrateState::Opening, CrateState::ShowingCards};
    for (const CrateState state : expected) {
        EXPECT_FALSE(details.ActiveSelf());
        popup->OnCrateClick();
        EXPECT_EQ(popup->CurrentState(), state);
    }
    EXPECT_TRUE(details.ActiveSelf());
    EXPECT_EQ(details.partName.Get()->GetText(), granted[0].first->name);
    EXPECT_EQ(details.countLabel.Get()->GetText(), "x" + std::to_string(granted[0].second));
    EXPECT_EQ(details.truckText.Get()->GetText().rfind("For\n<color=#", 0), 0u);
    EXPECT_TRUE(popup->ShownCards().empty());
    popup->OnCrateClick();
    EXPECT_EQ(popup->CurrentState(), CrateState::ShowingCards) << "later taps on the crate do nothing";

    details.OnClick();
    EXPECT_EQ(popup->ShownCards(), (std::vector{0}));
    EXPECT_EQ(details.partName.Get()->GetText(), granted[1].first->name);
    EXPECT_FALSE(popup->okButton.Get()->ActiveSelf());
    details.OnClick();
    details.OnClick();
    EXPECT_EQ(popup->ShownCards(), (std::vector{0, 1, 2}));
    EXPECT_EQ(popup->CurrentState(), CrateState::Done);
    EXPECT_TRUE(popup->okButton.Get()->ActiveSelf());
    EXPECT_FALSE(details.ActiveSelf());

    // A grid card shows its details again, and closing them changes nothing.
    popup->OnCardClicked(1);
    EXPECT_EQ(details.partName.Get()->GetText(), granted[1].first->name);
    details.OnClick();
    EXPECT_EQ(popup->CurrentState(), CrateState::Done);
    ASSERT_TRUE(harness.Press(*popup->okButton.Get()));
    EXPECT_FALSE(popup->ActiveSelf());
}

// Hidden with its state stored, the popup shows the card it was showing again when shown; used for another
// reward in between, it still brings back every card it had revealed.
TEST_F(PartsScreensTest, AStoredRevealComesBackWithEveryCardItHadRevealed) {
    Truck& truck = Own(VehicleRarity::Epic);
    ASSERT_GE(truck.allParts.size(), 4u);
    std::vector<std::pair<VehiclePart*, int>> first;
    for (std::size_t i = 0; i < 4; ++i) {
        first.emplace_back(truck.allParts[i].get(), 1);
    }
    const std::vector<std::pair<VehiclePart*, int>> second = {{truck.allParts.back().get(), 7}};
    struct Case {
        const char* name;
        bool reused;
    };
    for (const Case c : {Case{"shown again", false}, Case{"reused in between", true}}) {
        SCOPED_TRACE(c.name);
        PartsChestPopup& popup = *PartsChestPopup::Open(TheGame(), first);
        PartDetailsCard& details = *popup.detailsCard.Get();
        for (int tap = 0; tap < 3; ++tap) {
            popup.OnCrateClick();
        }
        details.OnClick();
        details.OnClick(); // rewards 0 and 1 in the grid, 2 on the card
        ASSERT_EQ(popup.ShownCards(), (std::vector{0, 1}));
        popup.Hide(true);
        EXPECT_TRUE(popup.HasStoredState());
        if (c.reused) {
            popup.Load(second);
            EXPECT_TRUE(popup.ShownCards().empty());
        }
        popup.Show();
        EXPECT_FALSE(popup.HasStoredState());
        EXPECT_EQ(popup.CurrentState(), CrateState::ShowingCards);
        EXPECT_EQ(popup.Rewards().size(), 4u);
        EXPECT_EQ(popup.ShownCards(), (std::vector{0, 1}));
        EXPECT_TRUE(details.ActiveSelf());
        EXPECT_EQ(details.partName.Get()->GetText(), first[2].first->name);
        details.OnClick();
        details.OnClick();
        EXPECT_EQ(popup.ShownCards(), (std::vector{0, 1, 2, 3}));
        EXPECT_EQ(popup.CurrentState(), CrateState::Done);
        TheGame().NavigateBack(false);
    }
}

// A level-up that grants parts opens the reveal with exactly what the reward drew, in the order drawn, under
// the level-up dialog.
TEST_F(PartsScreensTest, ALevelUpWithPartsOpensTheRevealWithWhatItDrew) {
    Own(VehicleRarity::Epic);
    const std::vector<IRewardable*> granted = TheGame().GrantLevelUpRewards(60, TheGame().levelUpRewards);
    const VehiclePartBase* parts = nullptr;
    for (IRewardable* reward : granted) {
        parts = parts != nullptr ? parts : dynamic_cast<const VehiclePartBase*>(reward);
    }
    ASSERT_NE(parts, nullptr);
    auto* popup = TheGame().GetScreen<PartsChestPopup>();
    EXPECT_EQ(TheGame().activeScreen.Get(), popup);
    EXPECT_NE(DialogSystem::TopDialog(), nullptr) << "the level-up dialog lies over it";
    ASSERT_EQ(popup->Rewards().size(), parts->GrantedRewards().size());
    for (std::size_t i = 0; i < parts->GrantedRewards().size(); ++i) {
        EXPECT_EQ(popup->Rewards()[i].part.Get(), parts->GrantedRewards()[i].first);
        EXPECT_EQ(popup->Rewards()[i].count, parts->GrantedRewards()[i].second);
    }
    EXPECT_EQ(popup->CurrentState(), CrateState::Appearing);
}

// Crushing end to end on the game clock: three duplicates take 600 minutes and give 15 scrap, with one scrap
// event per duplicate; a second load is refused meanwhile; finishing at once costs by the minutes left.
TEST_F(PartsScreensTest, TheCrusherTakesDuplicatesAndGivesScrapWhenDone) {
    Truck& truck = Own(VehicleRarity::Rare);
    VehiclePart& part = *truck.allParts.front();
    part.AddDuplicates(5);
    Parts& parts = OpenThroughTheDoor(truck);
    parts.OpenScrapScreen();
    auto* screen = TheGame().GetScreen<ScrapScreen>();
    ASSERT_EQ(TheGame().activeScreen.Get(), screen);
    EXPECT_EQ(screen->ToString(), "SCRAP");
    EXPECT_EQ(screen->SelectedSelector()->Part(), &part);
    EXPECT_EQ(screen->PartSelectors()[0]->PartsText(), "5/2171");
    Engine::Slider& slider = *screen->slider.Get();
    EXPECT_EQ(slider.MaxValue(), 5);
    EXPECT_EQ(Text(screen->crusherStatusLabel), "<color=#FFFFFF>ETA 00:00:00</color>");
    screen->StartScraping();
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Idle) << "no duplicates chosen";

    slider.SetValue(3.4f);
    EXPECT_EQ(screen->SelectedPartDuplicateAmount(), 3);
    EXPECT_EQ(Text(screen->rewardLabel), "15");
    EXPECT_EQ(Text(screen->crusherStatusLabel), "<color=#FFFFFF>ETA 10:00:00</color>");
    ASSERT_TRUE(harness.Press(*screen->scrapButton.Get()));
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Processing);
    EXPECT_EQ(part.Duplicates(), 2);
    EXPECT_EQ(screen->SelectedPartDuplicateAmount(), 0);
    EXPECT_EQ(slider.MaxValue(), 2);
    EXPECT_TRUE(screen->finishButton.Get()->ActiveSelf());
    EXPECT_FALSE(screen->scrapButton.Get()->ActiveSelf());
    EXPECT_TRUE(screen->inProgressOverlay.Get()->ActiveSelf());
    EXPECT_EQ(Text(screen->crusherRewardLabel), "15");
    EXPECT_EQ(Text(screen->finishButtonLabel), "finish now\n\u20BF30");
    truck.ScrapParts(part, 1);
    EXPECT_EQ(part.Duplicates(), 2) << "the crusher is in use";

    harness.wall.Advance(Engine::TimeSpan::FromMinutes(599));
    harness.Advance(1);
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Processing);
    EXPECT_EQ(truck.scrapMechanic.CalculateInstantFinishCost(), 1);
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(1));
    harness.Advance(1);
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Done);
    EXPECT_EQ(Text(screen->crusherStatusLabel), "<color=#00FF08>You\ncrushed it!</color>");
    ASSERT_TRUE(screen->collectButton.Get()->ActiveSelf());
    const std::int64_t before = Balance(CurrencyType::Scrap);
    EXPECT_EQ(scrapped, 0) << "nothing before the collect";
    ASSERT_TRUE(harness.Press(*screen->collectButton.Get()));
    EXPECT_EQ(Balance(CurrencyType::Scrap), before + 15);
    EXPECT_EQ(scrapped, 3);
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Idle);

    // Finished at once: the price by the minutes left, paid in Zindo, and the scrap at once.
    slider.SetValue(2);
    screen->StartScraping();
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(400 - 59));
    SetBalance(CurrencyType::Zindo, 2);
    screen->InstantFinishScraping();
    EXPECT_EQ(Balance(CurrencyType::Zindo), 0);
    EXPECT_EQ(Balance(CurrencyType::Scrap), before + 25);
    EXPECT_EQ(scrapped, 5);
    EXPECT_EQ(part.Duplicates(), 0);
    screen->SelectPart(*screen->PartSelectors()[0]);

    // The parts door of the scrap screen, and back.
    screen->OpenPartsScreen();
    EXPECT_EQ(TheGame().activeScreen.Get(), &parts);
    harness.PressBack();
    EXPECT_EQ(TheGame().activeScreen.Get(), screen);
}

// A truck taken off the road is not ticked, but its crusher still ends on time: the scrap screen shows it done
// and it can be collected.
TEST_F(PartsScreensTest, TheCrusherOfARemovedTruckStillEndsOnTime) {
    Truck& kept = Own(VehicleRarity::Common);
    Truck& removed = Own(VehicleRarity::Rare);
    (void)kept;
    VehiclePart& part = *removed.allParts.front();
    part.AddDuplicates(2);
    removed.ScrapParts(part, 2);
    removed.truckData->deactivated = true;
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(400));
    harness.Advance(1);
    auto* screen = TheGame().ShowScreen<ScrapScreen>();
    screen->Load(removed);
    EXPECT_EQ(removed.scrapMechanic.State(), ScrapMechanicState::Done);
    EXPECT_TRUE(screen->collectButton.Get()->ActiveSelf());
    screen->CollectReward();
    EXPECT_EQ(scrapped, 2);

    // Collecting honours the end time by itself too.
    part.AddDuplicates(1);
    removed.ScrapParts(part, 1);
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(200));
    EXPECT_EQ(removed.scrapMechanic.CollectScrapReward(), 5);
}

// Before the forced tutorial ends the world holds every truck, and the crusher with it.
TEST_F(PartsBeforeTheTutorialTest, TheCrusherStaysProcessingUntilTheTutorialEnds) {
    ASSERT_FALSE(TheGame().saveData.tutorialFinished);
    Truck& truck = Own(VehicleRarity::Rare);
    VehiclePart& part = *truck.allParts.front();
    part.AddDuplicates(1);
    truck.ScrapParts(part, 1);
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(300));
    harness.Advance(1);
    auto* screen = TheGame().ShowScreen<ScrapScreen>();
    screen->Load(truck);
    harness.Advance(1);
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Processing);
    TheGame().saveData.tutorialFinished = true;
    harness.Advance(1);
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Done);
}

// Pictures for a person to look at: the parts screen, a part ready to upgrade, the reveal, and the crusher at
// work and done.
TEST_F(PartsScreensPictureTest, PartsRevealAndScrapScreens) {
    Truck& truck = Own(VehicleRarity::Legendary);
    std::vector<VehiclePart*> wheels = PartsOfType(truck, VehiclePartType::Wheel);
    std::vector<VehiclePart*> shields = PartsOfType(truck, VehiclePartType::FrontShield);
    wheels[0]->AddDuplicates(wheels[0]->NextUpgradeDuplicateCost() - 1);
    wheels[1]->AddDuplicates(12);
    shields[0]->AddDuplicates(1);
    truck.EquipVehiclePart(shields[0], 1);
    TheGame().ShowScreen<TruckDetail>()->Load(truck);
    Screenshot("truck_detail_parts_badge.png");
    Parts& screen = OpenThroughTheDoor(truck);
    Screenshot("parts_screen.png");
    const bool pressed = harness.Press(Entry(screen, wheels[1]));
    ASSERT_TRUE(pressed) << (harness.input.LastPressHit() ? harness.input.LastPressHit()->Name() : "nothing");
    Screenshot("parts_upgrade_ready.png");
    screen.OnUpgradeButtonClick();
    Screenshot("parts_upgrade_dialog.png");
    DialogSystem::ClearStack();
    Entry(screen, wheels[0]).SetIsOn(true);
    screen.OnUpgradeButtonClick();
    Screenshot("parts_craft_dialog.png");
    DialogSystem::ClearStack();

    std::vector<std::pair<VehiclePart*, int>> granted = {
        {wheels[1], 4}, {shields[0], 2}, {truck.allParts.back().get(), 1}};
    PartsChestPopup& popup = *PartsChestPopup::Open(TheGame(), granted);
    Screenshot("reveal_crate.png");
    for (int tap = 0; tap < 3; ++tap) {
        popup.OnCrateClick();
    }
    Screenshot("reveal_card.png");
    popup.detailsCard.Get()->OnClick();
    popup.detailsCard.Get()->OnClick();
    popup.detailsCard.Get()->OnClick();
    Screenshot("reveal_done.png");
    TheGame().NavigateBack(false);

    screen.OpenScrapScreen();
    auto* scrap = TheGame().GetScreen<ScrapScreen>();
    scrap->SelectPart(*scrap->PartSelectors()[1]);
    scrap->slider.Get()->SetValue(4);
    Screenshot("scrap_idle.png");
    scrap->StartScraping();
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(95));
    harness.Advance(1);
    Screenshot("scrap_processing.png");
    harness.wall.Advance(Engine::TimeSpan::FromMinutes(800));
    harness.Advance(1);
    Screenshot("scrap_done.png");
    EXPECT_EQ(truck.scrapMechanic.State(), ScrapMechanicState::Done);
}
