/*
 * Presses toggles and sets them from code, and checks that a group keeps at most one of them on.
 * The fixture joins three toggles to one group and sends their changes and the group's into a
 * single log, so the order between a toggle's event and the group's can be compared. A toggle
 * outside a group is tested on its own, where it simply flips.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Assets.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widgets.h"
#include "support/SceneDriver.h"

namespace {

// Three toggles of one exclusive group in a row, each logging its changes.
class ToggleTest : public ::testing::Test {
protected:
    ToggleTest() {
        // The group comes first because each toggle is given a pointer to it.
        group = &driver.Canvas().AddChild<Engine::ToggleGroup>("Group");
        for (int i = 0; i < 3; ++i) {
            const std::string name = "T" + std::to_string(i);
            Engine::Toggle& toggle = Engine::AddToggle(driver.Canvas(), name, name, driver.Assets());
            // Places them at -100, -50 and 0, far enough apart for each press to reach one toggle
            // only.
            toggle.Rect().anchoredPosition = {-100.0f + i * 50, 0};
            toggle.SetGroup(group);
            links.emplace_back(
                toggle.onValueChanged.Add([this, name](bool on) { log.push_back(name + (on ? " on" : " off")); }));
            toggles.push_back(&toggle);
        }
        // The listener gets a null pointer when no toggle is on, which is logged as "none".
        groupLink = group->onActiveChanged.Add(
            [this](Engine::Toggle* active) { log.push_back("group " + (active ? active->Name() : "none")); });
        driver.Step();
    }

    KivvyTest::SceneDriver driver;
    Engine::ToggleGroup* group = nullptr;
    std::vector<Engine::Toggle*> toggles;
    std::vector<std::string> log;
    // The connections are declared after the log and the driver, so they are destroyed before what
    // their listeners use.
    std::vector<Engine::ScopedConnection> links;
    Engine::ScopedConnection groupLink;
};

TEST_F(ToggleTest, AGroupKeepsOneOnAndReportsEachChangeInOrder) {
    ASSERT_TRUE(driver.Press("Canvas/T0"));
    ASSERT_TRUE(driver.Press("Canvas/T2"));
    // Pressing the one that is on leaves it on: the group does not allow all off.
    ASSERT_TRUE(driver.Press("Canvas/T2"));
    // Pressing T2 switches T0 off first, then the group reports T2, and T2's own event comes last.
    // The third press adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"group T0", "T0 on", "T0 off", "group T2", "T2 on"}));
    EXPECT_EQ(group->ActiveToggle(), toggles[2]);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_EQ(toggles[2]->GetSprite(), &driver.Assets().GetSprite("widgets/toggle_on"));
    EXPECT_EQ(toggles[0]->GetSprite(), &driver.Assets().GetSprite("widgets/toggle_off"));

    // Now a press on the active toggle may leave the group empty. The group again reports before
    // the toggle that changed.
    group->SetAllowSwitchOff(true);
    log.clear();
    ASSERT_TRUE(driver.Press("Canvas/T2"));
    EXPECT_EQ(log, (std::vector<std::string>{"group none", "T2 off"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, SettingWithoutNotifyChangesTheValueSilently) {
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggles[1]->IsOn());
    // Switching T0 on takes T1 off. The log stays empty, so neither T1 nor the group reports the
    // change either.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_FALSE(toggles[1]->IsOn()) << "the group stays exclusive";
    EXPECT_TRUE(log.empty());
    toggles[0]->SetInteractable(false);
    toggles[2]->SetInteractable(false);
    // The toggle still takes the press, so Press returns true, but its value does not change.
    ASSERT_TRUE(driver.Press("Canvas/T2"));
    EXPECT_FALSE(toggles[2]->IsOn());
}

TEST(LoneToggleTest, AToggleWithoutAGroupFlipsEitherWay) {
    KivvyTest::SceneDriver driver;
    Engine::Toggle& toggle = Engine::AddToggle(driver.Canvas(), "Music", "MUSIC", driver.Assets());
    std::vector<bool> seen;
    Engine::ScopedConnection link = toggle.onValueChanged.Add([&seen](bool on) { seen.push_back(on); });
    driver.Step();
    ASSERT_TRUE(driver.Press("Canvas/Music"));
    // The second press lands on the label, a child node, and flips the same toggle back off.
    ASSERT_TRUE(driver.Press("Canvas/Music/Label")) << "the label is part of the toggle";
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

} // namespace
