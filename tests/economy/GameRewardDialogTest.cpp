/*
 * Checks the dialog that ShowRewardDialogue opens for a list of rewards, both called directly and
 * reached through a level-up. The fixture starts a headless game, passes rewards to the dialog,
 * then walks the live scene from the DialogSystem to its windows, their scroll list and the reward
 * rows, comparing the rows as text. The tests cover row order and content, kinds of reward that
 * give no row, the header and button, two dialogs from one jump in points, and how the list is
 * sized. Windows stay in the scene between calls, so a test that shows several dialogs has to
 * close or count the earlier ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/CurrencyReward.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehiclePartBase.h"
#include "progression/KivvyPassTextureReward.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/ProgressionPointsAmount.h"
#include "support/GameSceneHarness.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/RewardView.h"

using namespace Kivvy;

namespace {

// A part reward whose last grant gave two parts, as the reveal and the dialog read it.
class TwoPartsReward final : public VehiclePartBase {
public:
    // The base gets the total of both counts, 2 + 5 = 7 in the row-order test, while the two
    // Record calls keep the split. The dialog is expected to give one row per recorded part, x2
    // and x5, and not one row for the seven.
    TwoPartsReward(VehiclePart& first, int firstCount, VehiclePart& second, int secondCount)
        : VehiclePartBase(firstCount + secondCount) {
        Record(first, firstCount);
        Record(second, secondCount);
    }
    // Does nothing, because the parts were already recorded in the constructor and these tests
    // show the reward without granting it.
    bool Grant(std::span<VehiclePart* const>, Engine::Random&, IDialogPort*) override { return true; }
};

// A kind of reward the dialog does not show.
class OtherReward final : public IRewardable {
public:
    bool GrantReward(Game&, Analytics::Source, std::string_view) override { return true; }
};

VehiclePart Part(std::string name, std::string icon) {
    VehiclePart part;
    part.name = std::move(name);
    part.icon = std::move(icon);
    return part;
}

// Collects windows in child order, which the level-jump test relies on to find level 2 before
// level 3. A window already marked destroyed but still attached to the system is left out, so a
// closed dialog does not count as open. Without a DialogSystem the result is empty.
std::vector<DialogWindow*> OpenWindows() {
    std::vector<DialogWindow*> windows;
    if (DialogSystem* system = DialogSystem::Instance()) {
        for (std::size_t i = 0; i < system->ChildCount(); ++i) {
            auto* window = dynamic_cast<DialogWindow*>(&system->Child(i));
            if (window != nullptr && !window->Destroyed()) {
                windows.push_back(window);
            }
        }
    }
    return windows;
}

// Gives null unless the content holds exactly one child and that child is a scroll view. An extra
// node beside the list therefore makes RowsOf come back empty and the row checks fail.
Engine::ScrollView* ListOf(const DialogWindow& window) {
    Engine::Node& content = window.ContentContainer();
    return content.ChildCount() == 1 ? dynamic_cast<Engine::ScrollView*>(&content.Child(0)) : nullptr;
}

// Keeps the order of the list's children and skips those that are not reward rows. A window
// without a list gives an empty result, so callers check the size before indexing.
std::vector<RewardView*> RowsOf(const DialogWindow& window) {
    std::vector<RewardView*> rows;
    if (Engine::ScrollView* list = ListOf(window)) {
        for (std::size_t i = 0; i < list->Content().ChildCount(); ++i) {
            if (auto* row = dynamic_cast<RewardView*>(&list->Content().Child(i))) {
                rows.push_back(row);
            }
        }
    }
    return rows;
}

// "Template | name | description" for each row.
std::vector<std::string> DescribeRows(const DialogWindow& window) {
    std::vector<std::string> described;
    for (const RewardView* row : RowsOf(window)) {
        // A missing label is written as "-", which keeps it apart from a label that exists but has
        // empty text.
        const Engine::Text* name = row->nameLabel.Get();
        const Engine::Text* description = row->descriptionLabel.Get();
        described.push_back(row->Name() + " | " + (name != nullptr ? name->GetText() : "-") + " | " +
                            (description != nullptr ? description->GetText() : "-"));
    }
    return described;
}

std::shared_ptr<IRewardable> Pay(CurrencyType type, std::int64_t amount) {
    return std::make_shared<CurrencyReward>(Currency(type, amount));
}

// The harness is declared before the parts, so it is built first and destroyed last. Start runs in
// the constructor body, when the parts also exist.
class GameRewardDialogTest : public testing::Test {
protected:
    // The screen size is a parameter so that a derived fixture can run the same setup at another
    // resolution.
    explicit GameRewardDialogTest(Engine::Vector2Int screen = {640, 360}) : harness({.screen = screen}) {
        harness.Start();
    }

    Game& TheGame() { return harness.Game(); }

    // Null entries are passed on as null pointers, which lets tests put empty slots in the list.
    // The raw pointers are borrowed: rewards built inside the call's braces die when the statement
    // ends, so the rows read afterwards have to hold their own text and icons.
    void Show(const std::string& header, const std::vector<std::shared_ptr<IRewardable>>& rewards) {
        std::vector<IRewardable*> list;
        for (const auto& reward : rewards) {
            list.push_back(reward.get());
        }
        TheGame().ShowRewardDialogue(header, list);
    }

    KivvyTest::GameSceneHarness harness;
    VehiclePart wheels = Part("Wheels-Sport", "parts/wheels");
    VehiclePart rack = Part("Roof Rack", "parts/rack");
};

// Eight entries give seven rows: the other kind and the null slot give none, and the two-part
// reward gives two, so 8 - 2 + 1 = 7. The gaps stand between shown rewards, so a skipped entry
// that stopped or shifted the rest would show up.
TEST_F(GameRewardDialogTest, EachRewardGivesItsRowsInOrder) {
    Show("Rewards", {
                        Pay(CurrencyType::Coins, 1500),
                        std::make_shared<OtherReward>(),
                        Pay(CurrencyType::Zindo, 20),
                        std::make_shared<TwoPartsReward>(wheels, 2, rack, 5),
                        nullptr,
                        Pay(CurrencyType::Scrap, 75),
                        std::make_shared<ProgressionPointsAmount>(ProgressType::XP, 50),
                        Pay(CurrencyType::CityKeys, 1),
                    });

    const std::vector<DialogWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The first column is the name of the row's node, which tells which template it was copied
    // from. The amount of 1500 is shortened to 1.50K, while the small amounts are written in full.
    const std::vector<std::string> expected = {
        "CoinsReward | Coins | <sprite=2> 1.50K",    "ZindoReward | Zindo | <sprite=1> 20",
        "VehiclePartReward | Wheels-Sport | x2",     "VehiclePartReward | Roof Rack | x5",
        "ScrapReward | Scrap | <sprite=11> 75",      "XpReward | Experience | <sprite=8> 50",
        "CityKeysReward | City keys | <sprite=0> 1",
    };
    EXPECT_EQ(DescribeRows(*windows.front()), expected);

    // A part row shows the part's own icon at its own size.
    const std::vector<RewardView*> rows = RowsOf(*windows.front());
    // Indexes 2 and 3 are the two part rows, after Coins and Zindo.
    for (std::size_t i : {2u, 3u}) {
        const Engine::Image* icon = rows[i]->icon.Get();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->GetSprite(), nullptr);
        EXPECT_EQ(icon->GetSprite()->name, i == 2 ? "parts/wheels" : "parts/rack");
        EXPECT_EQ(icon->Size(), icon->GetSprite()->Size());
    }
    // The rows are copies: the templates stay as they were, hidden.
    ASSERT_NE(TheGame().vehiclePartReward.Get(), nullptr);
    // Text written into the template instead of its copy would leave the last part's name here.
    EXPECT_FALSE(TheGame().vehiclePartReward->ActiveInHierarchy());
    EXPECT_EQ(TheGame().vehiclePartReward->nameLabel->GetText(), "");
}

TEST_F(GameRewardDialogTest, ATextureEarnedOnThePassShowsItsRow) {
    const struct {
        const char* uid;
        std::string description;
    } cases[] = {
        {"flames", "Flames"},
        {"no_such_texture", ""},
    };
    // A texture the catalogue lacks was still granted: its row shows, with no picture or name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        Show("Premium kivvy pass level <color=#00ff00>(3)</color> reward",
             {std::make_shared<KivvyPassTextureReward>(c.uid, std::vector<Truck*>{})});
        const std::vector<DialogWindow*> windows = OpenWindows();
        ASSERT_EQ(windows.size(), 1u);
        const std::vector<RewardView*> rows = RowsOf(*windows.front());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->Name(), "TruckTextureReward");
        ASSERT_NE(rows[0]->descriptionLabel.Get(), nullptr);
        EXPECT_EQ(rows[0]->descriptionLabel->GetText(), c.description);
        // Both cases run in one scene, so the first window has to be gone before the second case
        // asserts that exactly one is open.
        DialogSystem::ClearStack();
        harness.Advance(1.0 / 60.0);
    }
}

TEST_F(GameRewardDialogTest, NothingOpensWithoutARewardOfAShownKind) {
    const struct {
        const char* label;
        std::vector<std::shared_ptr<IRewardable>> rewards;
    } cases[] = {
        {"no rewards", {}},
        {"empty slots", {nullptr, nullptr}},
        {"other kinds only", {std::make_shared<OtherReward>(), nullptr, std::make_shared<OtherReward>()}},
    };
    // Nothing is cleared between the cases, so a window opened by one of them would also fail
    // those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Show("Rewards", c.rewards);
        EXPECT_TRUE(OpenWindows().empty());
    }
    // The copies were dropped: only the template list is in the scene.
    harness.Advance(1.0 / 60.0);
    // Other screens have lists of their own; the reward lists are copies of the template and share its name.
    const std::string listName = harness.Game().dialogRewardLayout.Get()->Name();
    // Inactive nodes are included because the template list is itself hidden and a leftover copy
    // could be hidden too. Had each of the three calls left its copy behind, the count would be 4
    // instead of 1.
    const auto lists = harness.Scene().Root().FindAllInChildren<Engine::ScrollView>(Engine::IncludeInactive::Yes);
    EXPECT_EQ(std::count_if(lists.begin(), lists.end(),
                            [&listName](const Engine::ScrollView* list) { return list->Name() == listName; }),
              1);
}

TEST_F(GameRewardDialogTest, TheDialogHasItsHeaderTheRibbonAndOneAwesomeButtonThatClosesIt) {
    Show("Season reward", {Pay(CurrencyType::Coins, 100)});
    const std::vector<DialogWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    DialogWindow& window = *windows.front();
    EXPECT_EQ(window.Header(), "Season reward");
    // Checked before the comparison, since two null decorations would also compare equal.
    ASSERT_NE(TheGame().rewardDialogHeaderDecoration, nullptr);
    EXPECT_EQ(window.HeaderDecoration(), TheGame().rewardDialogHeaderDecoration);
    ASSERT_EQ(window.Buttons().size(), 1u);
    ButtonSettings* awesome = window.ButtonAt(0);
    ASSERT_NE(awesome, nullptr);
    EXPECT_EQ(awesome->Label(), "AWESOME");
    EXPECT_EQ(awesome->Color(), ButtonColor::Yellow);

    // The click goes through the button's own handler, and the window is expected to be gone one
    // frame later.
    awesome->Click();
    harness.Advance(1.0 / 60.0);
    EXPECT_TRUE(OpenWindows().empty());
}

TEST_F(GameRewardDialogTest, AJumpOverTwoLevelsOpensEachLevelsDialogInTurn) {
    // The harness's table: level 2 at 100 points, level 3 at 200.
    ProgressionPoints& xp = *TheGame().XP();
    xp.SetPoints(0);
    ASSERT_EQ(xp.CurrentLevel(), 1);
    // One call takes the points from 0 to 200, past the threshold at 100 and exactly onto the one
    // at 200. Reaching a threshold is enough to gain its level, so this ends at level 3 and not 2.
    xp.AddPoints(200);
    ASSERT_EQ(xp.CurrentLevel(), 3);

    const std::vector<DialogWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->Header(), "Level up! <color=#00ff00>(2)</color> reward");
    EXPECT_EQ(DescribeRows(*windows[0]), (std::vector<std::string>{"ZindoReward | Zindo | <sprite=1> 10",
                                                                   "CoinsReward | Coins | <sprite=2> 100"}));
    EXPECT_EQ(windows[1]->Header(), "Level up! <color=#00ff00>(3)</color> reward");
    EXPECT_EQ(DescribeRows(*windows[1]), (std::vector<std::string>{"ZindoReward | Zindo | <sprite=1> 20",
                                                                   "CityKeysReward | City keys | <sprite=0> 1"}));
    // The dialog opened last is on top, so the player meets the level 3 window first and level 2
    // lies beneath it.
    EXPECT_EQ(DialogSystem::TopDialog(), windows[1]);

    // Above the table nothing is granted and nothing opens.
    EXPECT_TRUE(TheGame().GrantLevelUpRewards(1001, TheGame().levelUpRewards).empty());
    // The two windows from the jump are still open, so an unchanged count shows that the call
    // added none.
    EXPECT_EQ(OpenWindows().size(), 2u);
}

// Runs at twice the default width and height, for checks on sizes and positions and for
// screenshots.
class GameRewardDialogLookTest : public GameRewardDialogTest {
protected:
    GameRewardDialogLookTest() : GameRewardDialogTest({1280, 720}) {}
};

TEST_F(GameRewardDialogLookTest, AShortListClosesUpAroundItsRowsAndALongOneScrollsInsideTheWindow) {
    Show("Level up! <color=#00ff00>(5)</color> reward",
         {Pay(CurrencyType::Coins, 200), std::make_shared<TwoPartsReward>(wheels, 2, rack, 1),
          std::make_shared<ProgressionPointsAmount>(ProgressType::XP, 40)});
    // A frame passes before sizes are read, so that they describe the laid-out dialog.
    harness.Advance(1.0 / 60.0);
    // Pictures are written when the variable names a folder. The result of saving is discarded, so
    // a failed save does not fail the test.
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / "reward_dialog.png");
    }
    std::vector<DialogWindow*> windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    const Engine::ScrollView* shortList = ListOf(*windows.front());
    ASSERT_NE(shortList, nullptr);
    const float rowsHeight = shortList->Content().Size().y;
    // Rules out a list and content that are both of zero height, which would pass the equality
    // that follows.
    EXPECT_GT(rowsHeight, 0);
    EXPECT_EQ(shortList->Size().y, rowsHeight);
    // Closes the short dialog, so that after the next frame the long one is the single open
    // window.
    windows.front()->ButtonAt(0)->Click();

    std::vector<std::shared_ptr<IRewardable>> many;
    // Nine rewards of 10 to 90, Coins for odd numbers and Zindo for even ones, give more rows than
    // the window can show at once.
    for (int i = 1; i <= 9; ++i) {
        many.push_back(Pay(i % 2 == 0 ? CurrencyType::Zindo : CurrencyType::Coins, i * 10));
    }
    Show("Many rewards", many);
    harness.Advance(1.0 / 60.0);
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / "reward_dialog_long.png");
    }
    // Windows and list are looked up again because the earlier pointers belong to the dialog that
    // was closed.
    windows = OpenWindows();
    ASSERT_EQ(windows.size(), 1u);
    const Engine::ScrollView* longList = ListOf(*windows.front());
    ASSERT_NE(longList, nullptr);
    EXPECT_LT(longList->Size().y, longList->Content().Size().y) << "the rows scroll";
    const Engine::Node* frame = windows.front()->FindChild("Frame");
    ASSERT_NE(frame, nullptr);
    const Engine::FloatRect outer = frame->WorldRect();
    const Engine::FloatRect inner = longList->WorldRect();
    // In these rectangles y is the lower edge and y + height the upper one. The list must lie
    // within the frame at both ends, and its lower edge must not drop below the top of the
    // buttons.
    EXPECT_GE(inner.y, outer.y);
    EXPECT_LE(inner.y + inner.height, outer.y + outer.height);
    const Engine::FloatRect buttons = windows.front()->ButtonsContainer().WorldRect();
    EXPECT_GE(inner.y, buttons.y + buttons.height) << "the list stays above the button";
}

} // namespace
