/*
 * Drives a table of heading and value lines on a bare canvas, without the game. Two orders are
 * kept apart: tableLines holds the list order that Listed reads, and the children of the content
 * node give the drawn order that Drawn reads. Setting data refills or adds lines, clearing hides
 * them in a pool for reuse, and the toggle rolls the whole table between its positions while the
 * button is held off.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"
#include "ui/StringPairEntry.h"
#include "ui/StringPairTable.h"
#include "ui/WidgetArt.h"

namespace {

using Kivvy::StringPairEntry;
using Kivvy::StringPairTable;
using Pair = StringPairTable::Pair;

class StringPairTableTest : public ::testing::Test {
protected:
    StringPairTableTest() : table(Kivvy::AddStringPairTable(driver.Canvas(), "Table", driver.Assets())) {
        table.Rect().Place({0, 1}, {}, {120, 60});
        driver.Step();
    }

    Engine::Node& Content() { return *table.contentParent.Get(); }
    // What the lines show, in list order.
    std::vector<std::string> Listed() {
        std::vector<std::string> shown;
        for (const auto& line : table.tableLines) {
            shown.push_back(line->headingText->GetText() + "=" + line->valueText->GetText());
        }
        return shown;
    }
    // The shown lines' headings, top to bottom.
    std::vector<std::string> Drawn() {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < Content().ChildCount(); ++i) {
            // The content node may hold other children and hidden pooled lines; the cast and the
            // active check leave both out.
            if (auto* line = dynamic_cast<StringPairEntry*>(&Content().Child(i)); line && line->ActiveSelf()) {
                shown.push_back(line->headingText->GetText());
            }
        }
        return shown;
    }

    // Declared before table, because the constructor builds the table on this driver's canvas and
    // members are set up in order of declaration.
    KivvyTest::SceneDriver driver{{320, 180}};
    StringPairTable& table;
};

TEST_F(StringPairTableTest, LinesAreRefilledAddedAndPlacedByTheirIndex) {
    const std::vector<Pair> stats{{"SPEED", "42"}, {"FUEL", "80"}};
    table.SetTableData(stats);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"SPEED=42", "FUEL=80"}));

    table.SetLineEntry({"CARGO", "3"}, 5);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"SPEED=42", "FUEL=80", "CARGO=3"})) << "past the end: added";
    table.SetLineEntry({"SPEED", "50"}, 0);
    EXPECT_EQ(Listed()[0], "SPEED=50") << "an existing index is refilled";
    table.SetLineEntry({"NAME", "ROSA"}, -1);
    EXPECT_EQ(Listed().back(), "NAME=ROSA") << "listed last";
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"NAME", "SPEED", "FUEL", "CARGO"})) << "but drawn first";

    // A shorter list refills the first lines and leaves the others.
    const std::vector<Pair> one{{"RANGE", "900"}};
    table.SetTableData(one);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"RANGE=900", "FUEL=80", "CARGO=3", "NAME=ROSA"}));
}

TEST_F(StringPairTableTest, ClearedLinesWaitHiddenAndAreReusedBeforeNewOnesAreMade) {
    const std::vector<Pair> stats{{"A", "1"}, {"B", "2"}, {"C", "3"}};
    table.SetTableData(stats);
    const std::size_t made = Content().ChildCount();
    table.ClearTable();
    EXPECT_TRUE(table.tableLines.empty());
    EXPECT_TRUE(Drawn().empty()) << "every line hidden";
    EXPECT_EQ(table.linePool.size(), 3u);

    table.AddEntry({"D", "4"});
    table.AddEntry({"E", "5"});
    // The count takes in hidden lines too, so an unchanged number shows that D and E reuse two of
    // the three pooled nodes, leaving one.
    EXPECT_EQ(Content().ChildCount(), made) << "taken from the pool";
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"D", "E"}));
    EXPECT_EQ(table.linePool.size(), 1u);
}

TEST_F(StringPairTableTest, TheTableRollsBetweenItsPositionsWithTheButtonHeldOff) {
    table.togglePositions = {{0, 0}, {0, 40}};
    table.rollAnimationDuration = 0.5f;
    table.rollAnimationCurve = Engine::AnimationCurve::Linear({{0, 0}, {1, 1}});
    const std::vector<Pair> stats{{"SPEED", "42"}};
    table.SetTableData(stats);
    Engine::Button& button = *table.toggleButton.Get();
    Engine::Node& arrows = *table.arrowsObject.Get();

    ASSERT_TRUE(driver.Press(button));
    EXPECT_TRUE(table.IsRolling());
    EXPECT_FALSE(button.Interactable()) << "no second roll while one runs";
    EXPECT_FLOAT_EQ(arrows.Rect().scale.y, -1) << "rolling to a higher position";
    // Half of the 0.5 s roll on a linear curve would be 20 of 40 units; the bounds of 12 and 28
    // leave room for a tenth of a second of frame timing.
    driver.AdvanceGameTime(0.25);
    const float halfway = table.Rect().anchoredPosition.y;
    EXPECT_GT(halfway, 12);
    EXPECT_LT(halfway, 28);
    // The index still names the old position, as it changes when the roll ends.
    EXPECT_EQ(table.positionIndex, 0);

    driver.AdvanceGameTime(0.3);
    EXPECT_FALSE(table.IsRolling());
    EXPECT_TRUE(button.Interactable());
    EXPECT_EQ(table.positionIndex, 1);
    const float end = table.Rect().anchoredPosition.y;
    EXPECT_GT(end, 36);
    // The roll does not snap to its target. Above 36 means the last placing came within 0.05 s of
    // the end, since 36 of 40 units are reached at 0.45 s.
    EXPECT_LT(end, 40) << "left where the last frame put it";

    // After the last position the table rolls back to the first.
    table.ToggleTablePosition();
    EXPECT_FLOAT_EQ(arrows.Rect().scale.y, 1);
    driver.AdvanceGameTime(0.6);
    EXPECT_EQ(table.positionIndex, 0);
    EXPECT_LT(table.Rect().anchoredPosition.y, 4);

    // New data puts the table at its first position at once.
    table.Rect().anchoredPosition = {0, 40};
    table.positionIndex = 1;
    table.SetTableData(stats);
    EXPECT_EQ(table.positionIndex, 0);
    // Read without a frame in between: new data places the table directly and starts no roll.
    EXPECT_EQ(table.Rect().anchoredPosition, (Engine::Vector2{0, 0}));
}

TEST_F(StringPairTableTest, HidingTheTableMidRollGivesTheButtonBack) {
    table.togglePositions = {{0, 0}, {0, 40}};
    table.ToggleTablePosition();
    ASSERT_FALSE(table.toggleButton->Interactable());
    table.SetActive(false);
    EXPECT_TRUE(table.toggleButton->Interactable());
    table.SetActive(true);
    table.ToggleTablePosition();
    driver.AdvanceGameTime(1);
    // The broken-off roll did not count: had it moved the index to 1, this one would have ended at
    // 0.
    EXPECT_EQ(table.positionIndex, 1);
}

} // namespace
