/*
 * Checks the dialog that asks which progress to keep, from its comparison panels to the reported
 * choice. ComparisonPanels is tested on its own for the highlighting of larger figures. The other
 * tests open the dialog with Show in a driven scene, step frames so that it can build and react,
 * and press a button's Face node. The chosen side arrives through the callback, and an unread side
 * may still be picked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/SaveConflictDialog.h"
#include "cloud/SaveSummary.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "support/SceneDriver.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::SaveConflictDialog;
using Kivvy::SaveSide;
using Kivvy::SaveSummary;

// All summaries made here share one save time and count as read, so only the figures differ
// between two sides.
SaveSummary Figures(int level, std::int64_t zindo, int vehicles, int cities, bool vip) {
    return {level, zindo, vehicles, cities, vip, DateTime(2026, 3, 14, 15, 30, 0, DateTimeKind::Utc), true};
}

// Looks for the highlight colour inside the row's text. A row that does not exist also gives
// false, so the missing rows of an unread side count as not highlighted.
bool Highlighted(const Engine::Node& panels, const std::string& path) {
    const auto* value = dynamic_cast<const Engine::Text*>(panels.Find(path + "/Value"));
    return value != nullptr && value->GetText().find(SaveConflictDialog::HIGHLIGHT_COLOR) != std::string::npos;
}

class SaveConflictDialogTest : public testing::Test {
protected:
    SaveConflictDialogTest() {
        // Show needs a dialog system in the scene, so one is added before each test and given a
        // frame to start.
        driver.Canvas().AddChild<Kivvy::DialogSystem>("DialogSystem",
                                                      std::make_shared<Kivvy::DialogLook>(driver.Assets()));
        driver.Step();
    }
    void Screenshot(const char* name) {
        // Pictures are written only when this variable names a folder; an ordinary run skips them.
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            (void)driver.Screenshot(std::filesystem::path(folder) / name);
        }
    }

    KivvyTest::SceneDriver driver;
};

TEST_F(SaveConflictDialogTest, OnlyAStrictlyGreaterFigureIsHighlightedAndOnlyWhenBothSidesRead) {
    const std::vector<std::string> rows = {"Level", "Zindo", "Vehicles", "Cities"};
    // In "each side ahead somewhere", level 7 beats 6 for the cloud, while zindo 90 beats 10 and
    // cities 2 beat 1 for the device. Vehicles are 4 on both sides, so neither is lit. In the last
    // case even level 7 stays plain, as there is nothing to compare it with.
    const struct {
        const char* name;
        SaveSummary cloud;
        SaveSummary device;
        std::vector<bool> cloudLit; // Level, Zindo, Vehicles, Cities
        std::vector<bool> deviceLit;
    } cases[] = {
        {"equal figures", Figures(5, 40, 2, 3, false), Figures(5, 40, 2, 3, false), {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"a larger device level", Figures(5, 40, 2, 3, false), Figures(6, 40, 2, 3, false), {0, 0, 0, 0}, {1, 0, 0, 0}},
        {"each side ahead somewhere",
         Figures(7, 10, 4, 1, true),
         Figures(6, 90, 4, 2, false),
         {1, 0, 0, 0},
         {0, 1, 0, 1}},
        {"an unread side", Figures(7, 10, 4, 1, true), SaveSummary{}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto panels = SaveConflictDialog::ComparisonPanels(entry.cloud, entry.device, driver.Assets());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            SCOPED_TRACE(rows[row]);
            EXPECT_EQ(Highlighted(*panels, "Cloud/" + rows[row]), bool(entry.cloudLit[row]));
            EXPECT_EQ(Highlighted(*panels, "Device/" + rows[row]), bool(entry.deviceLit[row]));
        }
        // Ties the presence of the rows to detailsAvailable. Without this check, missing rows on a
        // readable side could pass as rows without highlight.
        EXPECT_EQ(panels->Find("Device/Level") != nullptr, entry.device.detailsAvailable);
    }
}

TEST_F(SaveConflictDialogTest, TheChoiceIsMadeOnlyByAButtonAndReportedOnce) {
    SaveSummary cloud = Figures(12, 1250, 3, 7, true);
    SaveSummary device = Figures(14, 980, 4, 7, false);
    // The device save is the later one, but the dialog does not choose by time; it waits for the
    // player.
    device.savedAtUtc = DateTime(2026, 3, 15, 9, 5, 0, DateTimeKind::Utc);
    // Collects each call of the callback, so a second report would show up as an extra element.
    std::vector<SaveSide> chosen;
    Kivvy::DialogWindow* window =
        SaveConflictDialog::Show(cloud, device, [&](SaveSide kept) { chosen.push_back(kept); });
    ASSERT_NE(window, nullptr);
    driver.Step(2);
    Screenshot("save_conflict_dialog.png");

    EXPECT_EQ(window->Header(), "Which progress to keep?");
    ASSERT_NE(window->ButtonAt(1), nullptr);
    EXPECT_EQ(window->ButtonAt(0)->Label(), "KEEP CLOUD");
    EXPECT_EQ(window->ButtonAt(1)->Label(), "KEEP DEVICE");
    EXPECT_EQ(window->ContentContainer().ChildCount(), 1u); // Both read: no warning line.

    // Escape must neither close the dialog nor report a side, since closing without an answer
    // would leave the conflict open.
    driver.PressEscape(); // The player must pick one.
    driver.Step();
    EXPECT_EQ(Kivvy::DialogSystem::TopDialog(), window);
    EXPECT_TRUE(chosen.empty());

    (void)driver.Press(*window->ButtonAt(1)->FindChild("Face"));
    // The press is handled over the next frame, so the result is checked only after this step.
    driver.Step();
    EXPECT_EQ(chosen, std::vector<SaveSide>{SaveSide::Device});
    EXPECT_EQ(Kivvy::DialogSystem::TopDialog(), nullptr);
}

TEST_F(SaveConflictDialogTest, AnUnreadSideShowsItsHeaderOnlyAndTheWarningWithoutBlockingTheChoice) {
    SaveSummary cloud; // No document was read: the minimum time and no figures.
    std::vector<SaveSide> chosen;
    Kivvy::DialogWindow* window =
        SaveConflictDialog::Show(cloud, Figures(14, 980, 4, 7, false), [&](SaveSide kept) { chosen.push_back(kept); });
    ASSERT_NE(window, nullptr);
    driver.Step(2);
    Screenshot("save_conflict_dialog_unread.png");

    Engine::Node& content = window->ContentContainer();
    // The cloud panel is still there, but without figure rows, so that zeros are not mistaken for
    // real progress.
    EXPECT_EQ(content.Find("Panels/Cloud/Level"), nullptr);
    EXPECT_NE(content.Find("Panels/Device/Level"), nullptr);
    const auto* savedAt = dynamic_cast<const Engine::Text*>(content.Find("Panels/Cloud/Header/SavedAt"));
    ASSERT_NE(savedAt, nullptr);
    // The default summary carries the minimum time, which is shown as "unknown" and not as a date.
    EXPECT_NE(savedAt->GetText().find("unknown"), std::string::npos);
    const auto* warning = dynamic_cast<const Engine::Text*>(content.Find("Warning/Text"));
    ASSERT_NE(warning, nullptr);
    EXPECT_NE(warning->GetText().find(SaveConflictDialog::UNREADABLE_LINE), std::string::npos);

    (void)driver.Press(*window->ButtonAt(0)->FindChild("Face"));
    driver.Step();
    // Picking the unread cloud side is reported like any other choice: the warning informs the
    // player but does not disable the button.
    EXPECT_EQ(chosen, std::vector<SaveSide>{SaveSide::Cloud});
}

} // namespace
