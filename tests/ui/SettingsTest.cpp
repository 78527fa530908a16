/*
 * Drives the settings screen inside the game scene by pressing its controls, reading the dialogs
 * it opens and answering its account and cloud calls by hand. An account action runs from a
 * progress dialog through a held port call to the test's answer and a result dialog, and its id
 * decides whether a late answer still counts. The port log shows the order of calls; the store,
 * the analytics and the save data show the side effects. The dialog stack and the two in-progress
 * flags are static, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/SilentAudioOutput.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "platform/FakeConsentService.h"
#include "services/GDPRConsent.h"
#include "shell/BuildConfig.h"
#include "shell/Game.h"
#include "support/DialogReading.h"
#include "support/GameSceneHarness.h"
#include "ui/AudioManager.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/RecordingAccountPorts.h"
#include "ui/Settings.h"
#include "ui/TopPanel.h"
#include "world/City.h"

using namespace Kivvy;
using KivvyTest::TopDialogHeader;
using KivvyTest::TopDialogText;

namespace {

using Log = std::vector<std::string>;

// The game scene with its own screens at 1280 x 720 (scale 4), the sound player, and recording account and
// cloud-sync ports whose answers the test gives.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        // The stack and the flags may hold leftovers of an earlier test in the same process, so
        // they are reset before the scene starts.
        DialogSystem::ClearStack();
        ResetFlags();
        audio = &harness.Scene().Root().AddChild<AudioManager>(&output, *harness.store, SoundCatalogue{});
        harness.Start();
        DialogSystem::ClearStack();
    }
    // This body runs before the members are destroyed, so the stack is emptied while the scene
    // that its dialogs live in still exists.
    ~SettingsTest() override {
        DialogSystem::ClearStack();
        ResetFlags();
    }
    static void ResetFlags() {
        Settings::AccountActionInProgress = false;
        Game::AccountDeletionInProgress = false;
    }

    Game& TheGame() { return harness.Game(); }
    Settings& Screen() { return *TheGame().GetScreen<Settings>(); }
    Engine::PreferenceStore& Store() { return *harness.store; }

    // Through the top bar's settings button, as the player opens it.
    void Open() {
        harness.Advance(0.1); // the dialog tint follows the closed dialogs on the next frame
        ASSERT_TRUE(harness.Press(*TheGame().topPanel.Get()->settings.Get()));
        harness.Advance(0.1);
        ASSERT_EQ(TheGame().activeScreen.Get(), &Screen());
    }
    // Clicks the top dialog's button with the label.
    void PressDialogButton(const std::string& label) {
        harness.Advance(0.1); // the window is laid out on its first frame
        DialogWindow* top = DialogSystem::TopDialog();
        // A fatal check in a helper ends only the helper; the calling test goes on to its next
        // line.
        ASSERT_NE(top, nullptr) << "no dialog for " << label;
        for (int i = 0; top->ButtonAt(i) != nullptr; ++i) {
            if (top->ButtonAt(i)->Label() == label) {
                // The click may close the window, so top must not be used after it; the return
                // keeps the loop from asking for another button.
                top->ButtonAt(i)->Click();
                harness.Advance(0.1);
                return;
            }
        }
        FAIL() << "no button " << label << " on " << top->Header();
    }
    std::vector<std::string> TopDialogButtons() {
        std::vector<std::string> labels;
        // With no dialog open the list stays empty, which a comparison with expected labels
        // reports as a plain mismatch.
        if (DialogWindow* top = DialogSystem::TopDialog()) {
            for (int i = 0; top->ButtonAt(i) != nullptr; ++i) {
                labels.push_back(top->ButtonAt(i)->Label());
            }
        }
        return labels;
    }
    // The change types of the engagement events reported so far.
    std::vector<std::string> EngagementChanges() const {
        std::vector<std::string> changes;
        for (const auto& event : harness.analytics.events) {
            for (const auto& parameter : event.parameters) {
                // The names are compared first because std::get throws when the value holds
                // another type than a string.
                if (event.name == "player_engagement_change" && parameter.name == "change_type") {
                    changes.push_back(std::get<std::string>(parameter.value));
                }
            }
        }
        return changes;
    }
    // The caption the link button shows; empty when it shows none or more than one.
    std::string LinkCaption() {
        std::string shown;
        int count = 0;
        // The button has three separate labels of which one should be on. Counting them instead of
        // taking the first reveals two captions shown at once, as the empty result then matches no
        // expected caption.
        for (const auto* part : {&Screen().linkAccountLinkLabel, &Screen().linkAccountLinkRewardlessLabel,
                                 &Screen().linkAccountUnlinkLabel}) {
            // The cast gives null for an absent label or one that is not a text, and such a part
            // is skipped.
            if (const auto* text = dynamic_cast<const Engine::Text*>(part->Get()); text && text->ActiveSelf()) {
                shown = text->GetText();
                ++count;
            }
        }
        return count == 1 ? shown : "";
    }
    // The link started and its progress dialog open.
    int StartLink() {
        // Needs a signed-in, anonymous account: for a linked one the same click asks about
        // unlinking, and the checks below fail. The returned id is the one that
        // FinishAccountAction takes.
        Screen().OnLinkAccountClick();
        harness.Advance(0.1);
        EXPECT_EQ(TopDialogHeader(), "Please wait");
        EXPECT_EQ(TopDialogText(), "Contacting server, please wait...");
        return Screen().AccountActionId();
    }
    // Goes through both confirmations and ends with the progress dialog open. Whether
    // DeleteAccount has reached the port by then depends on sync.uploadInProgress: without an
    // upload it is logged at once, with one it has to wait.
    void StartDeletion() {
        Screen().OnDeleteAccountClick();
        EXPECT_EQ(TopDialogHeader(), "Delete account");
        EXPECT_EQ(TopDialogButtons(), (std::vector<std::string>{"CANCEL", "DELETE"}));
        PressDialogButton("DELETE");
        EXPECT_EQ(TopDialogHeader(), "Are you sure?");
        EXPECT_EQ(TopDialogButtons(), (std::vector<std::string>{"KEEP PLAYING", "DELETE FOREVER"}));
        PressDialogButton("DELETE FOREVER");
        EXPECT_EQ(TopDialogHeader(), "Deleting account");
        EXPECT_TRUE(Game::AccountDeletionInProgress);
        EXPECT_TRUE(Settings::AccountActionInProgress);
    }
    // Moves real time on in frames of at most a second.
    void AdvanceRealTime(double seconds) {
        // The small bound keeps a rounding remainder from adding a frame. For 1.5 the frames are 1
        // and 0.5, after which seconds is -0.5 and the loop ends.
        for (; seconds > 1e-9; seconds -= 1) {
            harness.Advance(seconds < 1 ? seconds : 1);
        }
    }
    void KeepScreenshot(const char* file) {
        if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
            // Runs only when pictures are wanted, so such a run is 0.1 s further on from here than
            // an ordinary one.
            harness.Advance(0.1);
            (void)harness.Headless().SaveScreenshot(std::filesystem::path(folder) / file);
        }
    }

    Log log; // every port call, in order
    // The fakes come after the log they refer to and before the harness that gets their addresses,
    // so destruction in reverse order leaves no one with a dangling pointer to them.
    KivvyTest::RecordingAccountActions accounts{log};
    KivvyTest::RecordingCloudSync sync{log};
    Engine::FrameClock audioClock;
    Engine::SilentAudioOutput output{audioClock}; // outlives the harness's scene
    KivvyTest::GameSceneHarness harness{
        {.screen = {1280, 720}, .gameScreens = true, .accounts = &accounts, .cloudSync = &sync}};
    AudioManager* audio = nullptr;
};

} // namespace

TEST_F(SettingsTest, TheTopBarsButtonOpensTheScreenAndTheBackKeyOrTheBackButtonLeaveIt) {
    ASSERT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<City>());
    // The second pass also shows that the screen opens again after it has been left.
    for (const bool byBackKey : {true, false}) {
        SCOPED_TRACE(byBackKey ? "back key" : "back button");
        Open();
        const TopPanel& bar = *TheGame().topPanel.Get();
        EXPECT_EQ(bar.ScreenLabelText(), "SETTINGS");
        EXPECT_TRUE(bar.backButton.Get()->ActiveInHierarchy());
        EXPECT_FALSE(bar.settings.Get()->ActiveInHierarchy()) << "its own button is hidden on it";
        EXPECT_EQ(Screen().appVersionLabel.Get()->GetText(), BuildConfig::longVersion());
        if (byBackKey) {
            harness.PressBack();
        } else {
            ASSERT_TRUE(harness.Press(*bar.backButton.Get()));
        }
        harness.Advance(0.1);
        EXPECT_EQ(TheGame().activeScreen.Get(), TheGame().GetScreen<City>());
        EXPECT_FALSE(Screen().ActiveSelf());
        EXPECT_FALSE(DialogSystem::IsDialogVisible()) << "no quit dialog";
    }
}

TEST_F(SettingsTest, EachSwitchIsSavedReportedAndShownAgainOnTheNextOpening) {
    EXPECT_FALSE(Store().HasKey(Settings::TWO_FINGER_ZOOM_KEY));
    Open();
    EXPECT_TRUE(Screen().twoFingerZoomToggle.Get()->IsOn()) << "zoom is on while the key is absent";
    EXPECT_TRUE(Screen().soundEffectsToggle.Get()->IsOn());
    EXPECT_TRUE(Screen().musicToggle.Get()->IsOn());
    EXPECT_TRUE(EngagementChanges().empty()) << "loading the switches reports nothing";

    struct Case {
        const char* name;
        // A pointer to the member rather than to a toggle, so each use goes through the current
        // screen and its weak reference.
        Engine::Weak<Engine::Toggle> Settings::*toggle;
        const char* reported;
        std::function<bool()> stored;
    };
    // Each check tells whether the switch is stored as on. For zoom the default of -1 keeps an
    // absent key from passing as on; sound and music count as on only when both the audio manager
    // and the save data say so.
    const Case cases[] = {
        {"zoom", &Settings::twoFingerZoomToggle, "two_finger_zoom_",
         [&] { return Store().GetInt(Settings::TWO_FINGER_ZOOM_KEY, -1) == 1; }},
        {"sound", &Settings::soundEffectsToggle, "sound_effects_",
         [&] { return audio->SoundEffectsOn() && TheGame().saveData.soundEffectsOn; }},
        {"music", &Settings::musicToggle, "music_", [&] { return audio->MusicOn() && TheGame().saveData.musicOn; }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The switches start on, so the first click turns one off and the second on again; the
        // order of these two values has to follow that.
        for (const bool isOn : {false, true}) {
            // Emptied before each click, so the comparison below also proves that one click
            // reports exactly one change, for example music_False and nothing else.
            harness.analytics.events.clear();
            ASSERT_TRUE(harness.Press(*(Screen().*each.toggle).Get())) << "the switch takes the click";
            EXPECT_EQ(each.stored(), isOn);
            EXPECT_EQ(EngagementChanges(),
                      std::vector<std::string>{each.reported + std::string(isOn ? "True" : "False")});
        }
        // Off again, then shown off by the next opening.
        ASSERT_TRUE(harness.Press(*(Screen().*each.toggle).Get()));
        harness.PressBack();
        Open();
        EXPECT_FALSE((Screen().*each.toggle).Get()->IsOn());
    }
    // Reads 0 and not the default of -1, so off was really written; the check in the table cannot
    // tell the two apart.
    EXPECT_EQ(Store().GetInt(Settings::TWO_FINGER_ZOOM_KEY, -1), 0);
    // Both audio switches share this one number, so it is checked after both passes have left
    // their switch off.
    EXPECT_EQ(Store().GetInt(AudioManager::SOUND_SETTINGS_KEY, -1), 0) << "neither music nor effects";
    KeepScreenshot("settings_switches_off.png");
}

TEST_F(SettingsTest, ThePrivacyPolicyOpensItsPageAndTheConsentButtonOpensThePrivacyOptions) {
    // The address is static and would carry over into other tests, so the old one is kept and put
    // back on the last line.
    const std::string previous = DialogSystem::PRIVACY_POLICY_URL;
    DialogSystem::PRIVACY_POLICY_URL = "https://example.org/privacy";
    Platform::FakeConsentService consent;
    consent.privacyOptionsRequired = true;
    // Declared after the consent service it points to, so it ends first.
    const Crestavel::Ads::GDPRConsent::ScopedServices services({&consent, nullptr, harness.store.get(), nullptr});
    Open();

    ASSERT_TRUE(harness.Press(*harness.Scene().Find("Canvas/Game/Settings/Game/PrivacyPolicy")));
    EXPECT_EQ(harness.os.openedUrls, std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_EQ(EngagementChanges(), std::vector<std::string>{"privacy_policy_open"});

    ASSERT_TRUE(harness.Press(*harness.Scene().Find("Canvas/Game/Settings/Game/PrivacyOptions")));
    Screen().OnGDPRClicked(); // the other consent control does the same
    // One call comes from the button and one from the direct OnGDPRClicked.
    EXPECT_EQ(consent.calls, (std::vector<std::string>{"ShowPrivacyOptionsForm", "ShowPrivacyOptionsForm"}));
    DialogSystem::PRIVACY_POLICY_URL = previous;
}

TEST_F(SettingsTest, TheLinkButtonShowsOneCaptionForTheAccountAndTheIdLineItsId) {
    struct Case {
        const char* name;
        bool loggedIn;
        bool anonymous;
        bool rewardClaimed;
        std::string caption;
        std::string id;
        const char* screenshot;
    };
    const std::string reward = "LINK ACCOUNT +200<sprite=1>";
    // The reward flag matters only while the account is not linked: both linked rows show the same
    // caption. The signed-out row expects an empty id although accounts.userId stays set, because
    // the port withholds it.
    const Case cases[] = {
        {"signed out", false, true, false, reward, "", "settings_signed_out.png"},
        {"anonymous", true, true, false, reward, accounts.userId, nullptr},
        {"anonymous, reward claimed", true, true, true, "LINK ACCOUNT", accounts.userId, nullptr},
        {"linked", true, false, true, "UNLINK ACCOUNT", accounts.userId, "settings_signed_in.png"},
        {"linked, reward unclaimed", true, false, false, "UNLINK ACCOUNT", accounts.userId, nullptr},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // All three flags are set in each pass, as the cases share one scene, and before Open, as
        // the screen loads its caption and id while opening.
        accounts.loggedIn = each.loggedIn;
        accounts.anonymous = each.anonymous;
        sync.linkRewardClaimed = each.rewardClaimed;
        Open();
        EXPECT_EQ(LinkCaption(), each.caption);
        EXPECT_EQ(Screen().userIdLabel.Get()->GetText(), each.id);
        // The placeholder stands in for the id, so exactly one of the two has something to show.
        EXPECT_EQ(Screen().userIdPlaceholder.Get()->ActiveSelf(), each.id.empty());
        if (each.screenshot != nullptr) {
            KeepScreenshot(each.screenshot);
        }
        harness.PressBack();
    }
}

TEST_F(SettingsTest, ALinkWhoseAccountHasACloudSaveHoldsTheChoiceAndOpensItWithoutTheReward) {
    Open();
    ASSERT_TRUE(harness.Press(*harness.Scene().Find("Canvas/Game/Settings/Account/LinkAccount")));
    harness.Advance(0.1);
    EXPECT_EQ(TopDialogHeader(), "Please wait");
    Screen().OnLinkAccountClick(); // a second tap while it runs
    EXPECT_EQ(log, Log{"LinkAccount"}) << "one link only";
    EXPECT_TRUE(Settings::AccountActionInProgress);

    accounts.Answer("LinkAccount");
    // The choice is held before the read begins, so it is already in force while the outcome is
    // unknown.
    EXPECT_EQ(log, (Log{"LinkAccount", "HoldSaveChoice", "ReadCloud"}));
    EXPECT_EQ(TopDialogHeader(), "Please wait") << "still waiting for the read";
    // Answering the link does not change the fake's account. The test marks it as linked before
    // the read ends, so that the later reload finds the new state.
    accounts.anonymous = false;
    sync.AnswerRead(CloudReadResult::Loaded);
    // A save was found, so the choice is held once more after the sync state has been forgotten;
    // with no save the log ends at ForgetCloudSyncState.
    EXPECT_EQ(log, (Log{"LinkAccount", "HoldSaveChoice", "ReadCloud", "ForgetCloudSyncState", "HoldSaveChoice"}));
    EXPECT_FALSE(Settings::AccountActionInProgress);
    EXPECT_EQ(Store().GetInt(Kivvy::CloudSync::LINK_REWARD_PENDING_KEY), 1) << "the reward waits for the choice";
    EXPECT_EQ(TopDialogHeader(), "Account linked");
    // No reward is mentioned although none has been claimed yet, since it has to wait until the
    // player has chosen a save.
    EXPECT_EQ(TopDialogText(), "Your account was successfully linked!");
    EXPECT_EQ(TopDialogButtons(), std::vector<std::string>{"AWESOME"});
    EXPECT_EQ(DialogSystem::TopDialog()->ButtonAt(0)->Color(), ButtonColor::Yellow);
    harness.PressBack();
    EXPECT_EQ(TopDialogHeader(), "Account linked") << "the back key is ignored";

    // The choice opens from this button, which is why the back key must not be able to skip the
    // dialog.
    PressDialogButton("AWESOME");
    EXPECT_EQ(TopDialogHeader(), "Which progress to keep?");
    PressDialogButton("KEEP DEVICE");
    EXPECT_EQ(log.back(), "ApplySaveChoice(device)");
    EXPECT_EQ(LinkCaption(), "UNLINK ACCOUNT") << "reloaded after the choice";
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
}

TEST_F(SettingsTest, ALinkWithoutACloudSaveGrantsTheRewardFromTheDialogOrSavesWhenNoneWasGranted) {
    struct Case {
        const char* name;
        bool rewardClaimed;
        bool claimGrants;
        std::string text;
        Log afterConfirm;
        bool saved;
    };
    const std::string linked = "Your account was successfully linked!";
    // The text follows linkRewardClaimed, while the save follows the claim's result. In the second
    // row the reward is announced but the claim returns false, so the game is saved instead; in
    // the third the claim is still called, returns false and again leads to a save.
    const Case cases[] = {
        {"reward due", false, true, linked + " 200 zindo reward was granted!", {"ClaimLinkRewardIfPending"}, false},
        {"reward refused", false, false, linked + " 200 zindo reward was granted!", {"ClaimLinkRewardIfPending"}, true},
        {"reward claimed before", true, false, linked, {"ClaimLinkRewardIfPending"}, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        log.clear();
        // The cases share one store, and the HasKey checks below would otherwise see what the
        // previous case wrote.
        Store().DeleteKey(Game::SAVE_DATA_KEY);
        Store().DeleteKey(Kivvy::CloudSync::LINK_REWARD_PENDING_KEY);
        accounts.anonymous = true;
        sync.linkRewardClaimed = each.rewardClaimed;
        sync.claimGrants = each.claimGrants;
        Open();
        StartLink();
        accounts.Answer("LinkAccount");
        accounts.anonymous = false;
        sync.AnswerRead(CloudReadResult::Missing);
        EXPECT_EQ(log, (Log{"LinkAccount", "HoldSaveChoice", "ReadCloud", "ForgetCloudSyncState"}))
            << "no choice to hold";
        // The mark is written while the dialog is still open and only when a reward is due, so the
        // third row expects no key.
        EXPECT_EQ(Store().HasKey(Kivvy::CloudSync::LINK_REWARD_PENDING_KEY), !each.rewardClaimed);
        EXPECT_EQ(TopDialogHeader(), "Account linked");
        EXPECT_EQ(TopDialogText(), each.text);
        if (!each.rewardClaimed && each.claimGrants) {
            KeepScreenshot("settings_linked_dialog.png");
        }
        // The link's own calls are checked by now; clearing them leaves only what the button
        // causes.
        log.clear();
        PressDialogButton("AWESOME");
        EXPECT_EQ(log, each.afterConfirm);
        EXPECT_EQ(Store().HasKey(Game::SAVE_DATA_KEY), each.saved);
        EXPECT_EQ(LinkCaption(), "UNLINK ACCOUNT") << "reloaded";
        EXPECT_FALSE(DialogSystem::IsDialogVisible());
        // The settings button is hidden on this screen, so the next case can open it only after
        // leaving.
        harness.PressBack();
    }
}

TEST_F(SettingsTest, ALinkWhoseCloudReadFailedHoldsTheChoiceUntilALaterStart) {
    Open();
    StartLink();
    accounts.Answer("LinkAccount");
    accounts.anonymous = false;
    sync.AnswerRead(CloudReadResult::Failed);
    // The same calls as for a save that was found: a failed read cannot show that there is none,
    // so the choice stays held.
    EXPECT_EQ(log, (Log{"LinkAccount", "HoldSaveChoice", "ReadCloud", "ForgetCloudSyncState", "HoldSaveChoice"}));
    EXPECT_EQ(Store().GetInt(Kivvy::CloudSync::LINK_REWARD_PENDING_KEY), 1);
    EXPECT_EQ(TopDialogHeader(), "Account linked");
    EXPECT_EQ(TopDialogText(), "Your account was linked, but we could not read your cloud save right now.\nPlease "
                               "restart the game while online to load it.");
    // A plain OK takes the place of AWESOME, as there is no loaded save to choose from yet.
    EXPECT_EQ(TopDialogButtons(), std::vector<std::string>{"OK"});
    EXPECT_EQ(LinkCaption(), "UNLINK ACCOUNT") << "reloaded";
}

TEST_F(SettingsTest, AFailedLinkShowsItsTextAndOnlyTheLatestActionsAnswersCount) {
    Open();
    const int first = StartLink();
    accounts.Answer("LinkAccount", std::string("Error when linking account"));
    EXPECT_EQ(TopDialogHeader(), "Error");
    EXPECT_EQ(TopDialogText(), "Error when linking account");
    EXPECT_FALSE(Settings::AccountActionInProgress);
    DialogSystem::ClearStack();

    // A repeated or foreign answer changes nothing.
    const int second = StartLink();
    // A later action must get a larger id, or an answer to the first could pass for one to the
    // second.
    EXPECT_GT(second, first);
    // The return value tells whether the id belonged to the running action. An old id is refused
    // and leaves both the flag and the progress dialog as they were.
    EXPECT_FALSE(Screen().FinishAccountAction(first));
    EXPECT_TRUE(Settings::AccountActionInProgress);
    EXPECT_NE(Screen().ProgressDialog(), nullptr);
    EXPECT_TRUE(Screen().FinishAccountAction(second));
    EXPECT_FALSE(Screen().FinishAccountAction(second)) << "an id counts once";
    EXPECT_EQ(Screen().ProgressDialog(), nullptr);
    EXPECT_FALSE(DialogSystem::IsDialogVisible()) << "the progress dialog closed";
    // The progress dialog already gone (the stack cleared): finishing is still safe.
    StartLink();
    DialogSystem::ClearStack();
    harness.Advance(0.1);
    // The id alone decides, so the action can still be finished although its dialog is gone.
    EXPECT_TRUE(Screen().FinishAccountAction(Screen().AccountActionId()));
}

TEST_F(SettingsTest, ALinkThatNeverAnswersIsReleasedAfterNinetySecondsAndItsLateAnswersAreHandled) {
    // Starts capturing before the link, so both the release message and an account id slipping
    // into the log would be seen.
    Engine::LogCapture lines;
    Open();
    StartLink();
    // Brackets the limit: StartLink has already used 0.1 s, so this stops at about 89.1 s, and the
    // next 1.5 s lead to about 90.6 s, just past the 90.
    AdvanceRealTime(89);
    EXPECT_EQ(TopDialogHeader(), "Please wait") << "89 s in";
    AdvanceRealTime(1.5);
    EXPECT_EQ(TopDialogHeader(), "Error");
    EXPECT_EQ(TopDialogText(), "That took too long. Please check your connection and try again.");
    EXPECT_FALSE(Settings::AccountActionInProgress);
    EXPECT_EQ(lines.Count("[Settings] The account action never reported back, releasing the screen."), 1);
    EXPECT_FALSE(lines.Contains(accounts.userId)) << "no account id in the log";
    DialogSystem::ClearStack();

    // A late failure shows nothing.
    accounts.Answer("LinkAccount", std::string("Error when linking account"));
    EXPECT_FALSE(DialogSystem::IsDialogVisible());

    // A late success still holds the choice, reads the cloud and tells the player.
    log.clear();
    StartLink();
    AdvanceRealTime(91);
    // Removes the timeout's error dialog, so the header checked below can only come from the late
    // answer.
    DialogSystem::ClearStack();
    accounts.Answer("LinkAccount");
    sync.AnswerRead(CloudReadResult::Loaded);
    EXPECT_EQ(log, (Log{"LinkAccount", "HoldSaveChoice", "ReadCloud", "ForgetCloudSyncState", "HoldSaveChoice"}));
    EXPECT_EQ(TopDialogHeader(), "Account linked");
    // Taken away directly, because AWESOME would lead on to the save choice.
    DialogSystem::RemoveFromTop();

    // A late success after the player has started another action leaves that action alone.
    log.clear();
    StartLink();
    AdvanceRealTime(91);
    DialogSystem::ClearStack();
    // Two LinkAccount calls are now held. Answer takes the oldest, so the next line answers the
    // link that timed out and not the one running.
    StartLink();
    accounts.Answer("LinkAccount"); // the first link's
    // Both entries are the starts of the two links. A stale success must not hold the choice or
    // read the cloud, as that would interfere with the newer action.
    EXPECT_EQ(log, (Log{"LinkAccount", "LinkAccount"})) << "no hold, no read";
    EXPECT_TRUE(Settings::AccountActionInProgress);
    EXPECT_EQ(TopDialogHeader(), "Please wait");
    EXPECT_EQ(lines.Count("[Settings] A link answered after a newer account action started"), 1);
    // And a read of a timed-out link that ends after a newer action started is ignored too.
    accounts.Answer("LinkAccount");
    // The second link was answered in time and now waits for its read. The limit covers that part
    // as well, so 91 s release the screen with the read still held.
    AdvanceRealTime(91);
    DialogSystem::ClearStack();
    StartLink();
    // Ends the read of the second link while the third one runs; the flag and the progress dialog
    // belong to the third and must stay.
    sync.AnswerRead(CloudReadResult::Missing);
    EXPECT_TRUE(Settings::AccountActionInProgress);
    EXPECT_EQ(TopDialogHeader(), "Please wait");
}

TEST_F(SettingsTest, TheLinkButtonOfALinkedAccountUnlinksAfterAConfirmation) {
    // Signed in and not anonymous is what makes the account count as linked, so the button offers
    // unlinking.
    accounts.anonymous = false;
    Open();
    ASSERT_EQ(LinkCaption(), "UNLINK ACCOUNT");
    Screen().OnLinkAccountClick();
    EXPECT_EQ(TopDialogHeader(), "Unlink Account");
    EXPECT_EQ(TopDialogText(), "Are you sure you want to unlink your account?\nALL your <color=red>backup "
                               "data</color> will be <color=red>deleted</color>!");
    EXPECT_EQ(TopDialogButtons(), (std::vector<std::string>{"NO", "YES"}));
    PressDialogButton("NO");
    // The question alone sends nothing; the port is called only after YES.
    EXPECT_TRUE(log.empty());

    Screen().OnLinkAccountClick();
    PressDialogButton("YES");
    EXPECT_EQ(TopDialogHeader(), "Unlinking account");
    EXPECT_EQ(TopDialogText(), "Unlinking your account, please wait...");
    EXPECT_EQ(log, Log{"UnlinkAccount"});
    accounts.Answer("UnlinkAccount", std::string("Error when unlinking"));
    EXPECT_EQ(TopDialogHeader(), "Error");
    EXPECT_EQ(TopDialogText(), "Error when unlinking");
    // After a failure the account is still linked, so the caption must not change.
    EXPECT_EQ(LinkCaption(), "UNLINK ACCOUNT");
    DialogSystem::ClearStack();

    Screen().OnLinkAccountClick();
    PressDialogButton("YES");
    // The new state is set before the answer, because the success reloads the caption and the id
    // from the ports. With the reward claimed, the caption comes back without the +200.
    accounts.anonymous = true;
    accounts.userId = "NewAnonymousAccount00000001";
    sync.linkRewardClaimed = true;
    accounts.Answer("UnlinkAccount");
    EXPECT_EQ(TopDialogHeader(), "Account unlinked");
    EXPECT_EQ(TopDialogText(), "Your account was unlinked and its cloud backup was deleted.\nYour progress stays on "
                               "this device.");
    EXPECT_EQ(LinkCaption(), "LINK ACCOUNT");
    EXPECT_EQ(Screen().userIdLabel.Get()->GetText(), "NewAnonymousAccount00000001");
}

TEST_F(SettingsTest, TheLinkButtonExplainsWhyItCannotActNow) {
    struct Case {
        const char* name;
        bool loggedIn;
        bool choicePending;
        const char* header;
        const char* text;
    };
    const Case cases[] = {
        {"signed out", false, false, "Not signed in",
         "You are not signed in right now. Please check your connection and try again."},
        {"choice pending", true, true, "Unlink Account",
         "Your cloud save has not loaded yet. Please restart the game while online, then try again."},
    };
    // Opened once, before the flags change: the click has to ask the ports for the current state
    // and cannot rely on what was loaded with the screen.
    Open();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        accounts.loggedIn = each.loggedIn;
        // A linked account, so the second row takes the unlink path and gets its header; in the
        // first row being signed out decides before that.
        accounts.anonymous = false;
        sync.saveChoicePending = each.choicePending;
        Screen().OnLinkAccountClick();
        EXPECT_EQ(TopDialogHeader(), each.header);
        EXPECT_EQ(TopDialogText(), each.text);
        EXPECT_EQ(TopDialogButtons(), std::vector<std::string>{"OK"});
        // Both refusals come before any port call, so nothing is started that would need an
        // answer.
        EXPECT_TRUE(log.empty());
        DialogSystem::ClearStack();
    }
}

TEST_F(SettingsTest, DeletingWipesTheProgressAndRestartsFromTheDialog) {
    Open();
    Screen().OnDeleteAccountClick();
    PressDialogButton("CANCEL");
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    Screen().OnDeleteAccountClick();
    PressDialogButton("DELETE");
    PressDialogButton("KEEP PLAYING");
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    // Backing out of the first or the second question leaves the ports untouched.
    EXPECT_TRUE(log.empty());

    StartDeletion();
    EXPECT_EQ(log, Log{"DeleteAccount"}) << "no upload runs: at once";
    Screen().OnDeleteAccountClick();
    // With the deletion running, neither button may replace its dialog or start a second port
    // call; the log two lines below would show one.
    Screen().OnLinkAccountClick();
    EXPECT_EQ(TopDialogHeader(), "Deleting account") << "nothing else starts meanwhile";
    accounts.Answer("DeleteAccount");
    // The progress on the device is wiped only after the server has confirmed, so a failed
    // deletion costs the player nothing.
    EXPECT_EQ(log, (Log{"DeleteAccount", "ForgetLocalProgress"}));
    EXPECT_FALSE(Settings::AccountActionInProgress);
    EXPECT_TRUE(Game::AccountDeletionInProgress) << "until the scene starts again";
    EXPECT_EQ(TopDialogHeader(), "Account deleted");
    EXPECT_EQ(TopDialogText(), "Your account and your progress were deleted. The game will start over.");
    harness.PressBack();
    EXPECT_EQ(TopDialogHeader(), "Account deleted") << "the back key is ignored";
    // The restart waits for the button: neither the wipe nor the back key asks for it.
    EXPECT_EQ(harness.restartRequests, 0);
    PressDialogButton("OK");
    EXPECT_EQ(harness.restartRequests, 1);
}

TEST_F(SettingsTest, ADeletionWaitsUpToFifteenSecondsForARunningUploadAndIsRunByTheController) {
    struct Case {
        const char* name;
        double uploadEndsAfter;
        double deletedAfter;
    };
    // The deletion starts when the upload ends or after 15 s, whichever comes first: 5 s in the
    // first row, 15 s in the second, where the upload would run on to 20 s.
    const Case cases[] = {
        {"upload ends after 5 s", 5, 5},
        {"upload runs 20 s", 20, 15},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        log.clear();
        ResetFlags();
        sync.uploadInProgress = true;
        Open();
        StartDeletion();
        TheGame().NavigateBack(false); // the controller's routine goes on with the screen hidden
        ASSERT_FALSE(Screen().ActiveSelf());
        double waited = 0.2; // the dialog presses
        // The bound of 30 s ends the loop if the call never comes, and the log check then fails
        // instead of the test hanging.
        while (log.empty() && waited < 30) {
            harness.Advance(0.25);
            waited += 0.25;
            if (waited >= each.uploadEndsAfter) {
                // Cleared after the step, so the routine sees it one step later. In the first row
                // waited reaches 5.2 here, the call follows at 5.45, and the difference of 0.45
                // stays within the 0.6 allowed.
                sync.uploadInProgress = false;
            }
        }
        EXPECT_EQ(log, Log{"DeleteAccount"});
        EXPECT_NEAR(waited, each.deletedAfter, 0.6);
        // A failure ends the case without a wipe or a restart, so the next case can go on in the
        // same scene.
        accounts.Answer("DeleteAccount", std::string("Your account could not be deleted. Please try again."));
        EXPECT_EQ(TopDialogHeader(), "Error");
        EXPECT_EQ(TopDialogText(), "Your account could not be deleted. Please try again.");
        EXPECT_FALSE(Game::AccountDeletionInProgress) << "a failure lets uploads run again";
        DialogSystem::ClearStack();
    }
}

TEST_F(SettingsTest, EveryEndingOfAFailedDeletionLetsUploadsRunAgainAndALateSuccessStillWipes) {
    Open();
    // Timed out: uploads run again.
    StartDeletion();
    // No upload runs, so DeleteAccount is already held; 91 s take the action past its limit
    // without an answer.
    AdvanceRealTime(91);
    EXPECT_EQ(TopDialogHeader(), "Error");
    EXPECT_FALSE(Game::AccountDeletionInProgress);
    DialogSystem::ClearStack();

    // Its late failure shows nothing.
    accounts.Answer("DeleteAccount", std::string("Your account could not be deleted. Please try again."));
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    // The timeout had lifted the block already, and the late failure must not bring it back.
    EXPECT_FALSE(Game::AccountDeletionInProgress);

    // A late failure of an earlier deletion leaves the newer one's block in place.
    StartDeletion();
    AdvanceRealTime(91);
    DialogSystem::ClearStack();
    // Two deletions are held now, and the answer below goes to the older one, which has timed out.
    // Were its failure to lift the block, uploads could run during the newer deletion.
    StartDeletion();
    accounts.Answer("DeleteAccount", std::string("Your account could not be deleted. Please try again."));
    EXPECT_TRUE(Game::AccountDeletionInProgress);
    EXPECT_EQ(TopDialogHeader(), "Deleting account");

    // The account gone after all: the device progress goes too, and the game starts over.
    log.clear();
    // The older call has been answered, so this success goes to the newer deletion. Its
    // DeleteAccount entry was cleared from the log just above, which leaves the wipe alone to be
    // seen.
    accounts.Answer("DeleteAccount");
    EXPECT_EQ(log, Log{"ForgetLocalProgress"});
    EXPECT_EQ(TopDialogHeader(), "Account deleted");
}

TEST(SettingsWithoutServicesTest, WithNoAccountOrCloudSyncEveryActionSaysThePlayerIsNotSignedIn) {
    // This test has no fixture, so it clears the static dialog stack itself, before the start,
    // after it and at the end.
    DialogSystem::ClearStack();
    // No account or cloud port is handed in, so the screen has to manage without them.
    KivvyTest::GameSceneHarness harness{{.screen = {1280, 720}, .gameScreens = true}};
    harness.Start();
    DialogSystem::ClearStack();
    Settings& settings = *harness.Game().ShowScreen<Settings>();
    settings.Load();
    EXPECT_TRUE(settings.linkAccountLinkLabel.Get()->ActiveSelf()) << "taken for signed out";
    EXPECT_EQ(settings.userIdLabel.Get()->GetText(), "");

    settings.OnLinkAccountClick();
    EXPECT_EQ(TopDialogHeader(), "Not signed in");
    DialogSystem::ClearStack();
    // Called directly, past the two questions. It must end at once with an error and leave both
    // flags clear, as no answer will ever come to release the screen or let uploads run again.
    settings.StartAccountDeletion();
    EXPECT_EQ(TopDialogHeader(), "Error");
    EXPECT_EQ(TopDialogText(), "You are not signed in right now. Please check your connection and try again.");
    EXPECT_FALSE(Settings::AccountActionInProgress);
    EXPECT_FALSE(Game::AccountDeletionInProgress);
    DialogSystem::ClearStack();
}
