/*
 * Checks the dialog stack through its static entry points: opening and closing windows, clicks,
 * forced answers, content, time-outs and the way the current system is found. Windows are children
 * of the system, next to a tint that is kept directly below the top one. A close takes a window
 * off the stack at once, while the tests run a step before they read the child nodes. The fixture
 * holds one scene with one system; the tests at the end build their own scenes to cover switches,
 * duplicates and a missing system. Time-outs belong to no single window or scene, so they still
 * run after either has gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogToggle.h"
#include "ui/DialogWindow.h"
#include "ui/IUiSoundPlayer.h"
#include "ui/SceneDialogPort.h"

namespace {

using Kivvy::ButtonColor;
using Kivvy::ButtonData;
using Kivvy::DialogButtonPostAction;
using Kivvy::DialogButtonType;
using Kivvy::DialogSystem;
using Kivvy::DialogWindow;

// Writes down each sound together with the number of windows open at that moment, which shows
// whether the sound came before or after a close. It registers itself for its own lifetime and
// keeps only a reference to the log, so the log must be declared before it.
class RecordingSounds final : public Kivvy::IUiSoundPlayer {
public:
    explicit RecordingSounds(std::vector<std::string>& log) : log(log) { Register(this); }
    ~RecordingSounds() override { Unregister(this); }
    void PlaySound(std::string_view clipName) override {
        const DialogSystem* system = DialogSystem::Instance();
        const std::size_t open = system != nullptr ? system->WindowCount() : 0;
        log.push_back("sound " + std::string(clipName) + " with " + std::to_string(open) + " open");
    }

private:
    std::vector<std::string>& log;
};

// A scene holding only a dialog system.
class DialogSystemTest : public ::testing::Test {
protected:
    DialogSystemTest() : scene("Dialogs", clock) {
        system = &scene.Root().AddChild<DialogSystem>();
        scene.Activate();
        Step();
    }

    // Runs one frame in the order clock, update, free. The time passed in is what the update sees,
    // and windows destroyed during the update are freed before the step returns.
    void Step(double seconds = 1.0 / 60.0) {
        clock.Advance(seconds);
        scene.Update();
        scene.FreeDestroyed();
    }

    static DialogWindow* Open(const std::string& header) { return DialogSystem::TextDialog(header, "text"); }

    // Reads the windows in sibling order, bottom first. The cast skips the tint, which is a child
    // of the same node.
    std::vector<std::string> Headers() const {
        std::vector<std::string> headers;
        for (std::size_t i = 0; i < system->ChildCount(); ++i) {
            if (const auto* window = dynamic_cast<const DialogWindow*>(&system->Child(i))) {
                headers.push_back(window->Header());
            }
        }
        return headers;
    }

    Engine::FrameClock clock;
    Engine::Scene scene;
    DialogSystem* system = nullptr;
};

TEST_F(DialogSystemTest, PresetsAreTheFiveStandardButtons) {
    struct Case {
        // A reference, so that the shared preset itself is examined and not a copy of it.
        const ButtonData& preset;
        const char* label;
        ButtonColor color;
        DialogButtonType type;
    };
    const Case cases[] = {
        {DialogSystem::AWESOME_BUTTON, "AWESOME", ButtonColor::Yellow, DialogButtonType::Confirm},
        {DialogSystem::OK_BUTTON, "OK", ButtonColor::Gray, DialogButtonType::Confirm},
        {DialogSystem::CONTINUE_BUTTON, "CONTINUE", ButtonColor::Gray, DialogButtonType::Confirm},
        {DialogSystem::CANCEL_BUTTON, "CANCEL", ButtonColor::Gray, DialogButtonType::Cancel},
        {DialogSystem::NO_BUTTON, "NO", ButtonColor::Gray, DialogButtonType::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.preset.label, c.label);
        EXPECT_EQ(c.preset.color, c.color);
        EXPECT_EQ(c.preset.buttonType, c.type);
        EXPECT_EQ(c.preset.postAction, DialogButtonPostAction::Close);
        EXPECT_FALSE(c.preset.disabledByDefault);
        // The presets carry no action of their own; a click on one only closes the window.
        EXPECT_FALSE(static_cast<bool>(c.preset.action));
        EXPECT_EQ(c.preset.minSize, (Engine::Vector2{0, 0}));
    }
}

TEST_F(DialogSystemTest, AWindowClosesFromAnyPositionAndTheTintStaysUnderTheTop) {
    DialogWindow* first = Open("first");
    DialogWindow* second = Open("second");
    DialogWindow* third = Open("third");
    Step();
    Engine::Image& tint = *system->Tint();
    EXPECT_TRUE(tint.ActiveSelf());
    // With three windows open, the tint lies above the first two and directly below the third.
    EXPECT_EQ(tint.SiblingIndex(), third->SiblingIndex() - 1);

    DialogSystem::Close(second);
    Step();
    EXPECT_EQ(Headers(), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(DialogSystem::TopDialog(), third);
    // Closing a window in the middle shifts the sibling indices, so the tint's place is compared
    // with the top window again and not with a fixed number.
    EXPECT_EQ(tint.SiblingIndex(), third->SiblingIndex() - 1);

    DialogSystem::Close(first);
    DialogSystem::Close(first); // closed already: ignored
    Step();
    // The second close of the same window must not take another one off the stack: three windows
    // minus two leaves one.
    EXPECT_EQ(system->WindowCount(), 1u);
    // Only the third window is left, so the tint has become the lowest child.
    EXPECT_EQ(tint.SiblingIndex(), 0);
    EXPECT_TRUE(tint.ActiveSelf());

    DialogSystem::RemoveFromTop();
    Step();
    EXPECT_FALSE(DialogSystem::IsDialogVisible());
    // The tint is hidden, not destroyed, when the stack is empty, which is why the reference taken
    // at the start can still be used.
    EXPECT_FALSE(tint.ActiveSelf());
    DialogSystem::RemoveFromTop(); // empty: nothing
}

TEST_F(DialogSystemTest, ClearingSkipsWindowsThatIgnoreBack) {
    Open("kept");
    // This marks whichever window is on top at the moment, so it has to come before the next one
    // is opened.
    DialogSystem::IgnoreBackOnTop();
    Open("second");
    Open("third");
    DialogSystem::ClearStack();
    Step();
    EXPECT_EQ(Headers(), (std::vector<std::string>{"kept"}));
    // The mark stays with its window and applies again once that window is back on top.
    EXPECT_TRUE(DialogSystem::TopDialogIgnoresBack());
    // A second clearing finds only the marked window and leaves it open.
    DialogSystem::ClearStack();
    EXPECT_EQ(system->WindowCount(), 1u);
    DialogSystem::RemoveFromTop();
    EXPECT_FALSE(DialogSystem::IsDialogVisible()) << "removing from the top ignores the flag";
}

TEST_F(DialogSystemTest, AClickRunsTheActionThenThePostActionThenTheSound) {
    std::vector<std::string> log;
    // Declared after the log it writes to, so it unregisters before the log is destroyed.
    RecordingSounds sounds(log);
    auto record = [&log](const char* what) {
        log.push_back(std::string(what) + " with " + std::to_string(DialogSystem::Instance()->WindowCount()) + " open");
    };
    // The values stand in the order disabledByDefault, label, color, action, minSize, buttonType,
    // postAction. The empty braces leave the minimum size at zero.
    ButtonData close{false,
                     "CLOSE",
                     ButtonColor::Blue,
                     [&] { record("close action"); },
                     {},
                     DialogButtonType::Generic,
                     DialogButtonPostAction::Close};
    DialogWindow* window = DialogSystem::TextDialog("Order", "text", {close});
    window->ButtonAt(0)->Click();
    // The action still counts its own window, while the sound finds it gone, so the close happened
    // between the two. No step has run, so the count drops during the click itself.
    EXPECT_EQ(log, (std::vector<std::string>{"close action with 1 open", "sound MenuClick with 0 open"}));
    EXPECT_FALSE(DialogSystem::IsDialogVisible());

    // An action that opens a dialog: Close closes only its own window, Clear the new one too.
    struct Case {
        DialogButtonPostAction postAction;
        std::vector<std::string> left;
    };
    // The opener's action always adds the second window first. None then leaves both, Close takes
    // away the opener although it is no longer on top, and Clear empties the stack.
    const Case cases[] = {
        {DialogButtonPostAction::None, {"Opener", "Opened"}},
        {DialogButtonPostAction::Close, {"Opened"}},
        {DialogButtonPostAction::Clear, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.postAction));
        ButtonData opener{
            false, "OPEN", ButtonColor::Green, [] { Open("Opened"); }, {}, DialogButtonType::Confirm, c.postAction};
        DialogSystem::TextDialog("Opener", "text", {opener})->ButtonAt(0)->Click();
        Step();
        EXPECT_EQ(Headers(), c.left);
        // Empties the stack so that the next case starts without windows left over from this one.
        DialogSystem::ClearStack();
    }
}

TEST_F(DialogSystemTest, ADisabledButtonTakesNoClick) {
    int clicks = 0;
    ButtonData disabled{true,
                        "WAIT",
                        ButtonColor::Gray,
                        [&clicks] { ++clicks; },
                        {40, 20},
                        DialogButtonType::Generic,
                        DialogButtonPostAction::Close};
    DialogWindow* window = DialogSystem::TextDialog("Disabled", "text", {disabled});
    // The record also asks for a close after the click, so the window staying open shows that the
    // post-action is skipped together with the action.
    window->ButtonAt(0)->Click();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(DialogSystem::IsDialogVisible());
    // The minimum size is a lower bound; the button may be larger to hold its label.
    EXPECT_GE(window->ButtonAt(0)->Size().x, 40.0f);
    EXPECT_GE(window->ButtonAt(0)->Size().y, 20.0f);
}

TEST_F(DialogSystemTest, ConfirmAndCancelIndicesAndTheForcedButtons) {
    DialogSystem::ForceConfirmAction(); // empty stack: nothing
    DialogSystem::ForceDeclineAction();
    EXPECT_EQ(DialogSystem::ForcedConfirmButton(), nullptr);
    EXPECT_EQ(DialogSystem::ForcedDeclineButton(), nullptr);

    // A copy of the preset is changed, because the preset itself is shared by all callers.
    ButtonData generic = DialogSystem::OK_BUTTON;
    generic.buttonType = DialogButtonType::Generic;
    DialogWindow* none = DialogSystem::TextDialog("No confirm", "text", {generic, generic});
    // Without a confirming or cancelling record both indices stay at 0, so an index of 0 does not
    // show that the first button has that role.
    EXPECT_EQ(none->ConfirmationButtonIndex, 0);
    EXPECT_EQ(none->CancelationButtonIndex, 0);

    DialogWindow* window = DialogSystem::TextDialog(
        "Two confirms", "text", {DialogSystem::OK_BUTTON, DialogSystem::NO_BUTTON, DialogSystem::CONTINUE_BUTTON});
    EXPECT_EQ(window->ConfirmationButtonIndex, 2) << "the last confirming record wins";
    EXPECT_EQ(window->CancelationButtonIndex, 1);
    // The forced buttons are looked up in the top window, here the one opened last.
    EXPECT_EQ(DialogSystem::ForcedConfirmButton(), window->ButtonAt(2));
    // Forcing an answer disables every button but the one at that index: with the index at 2,
    // buttons 0 and 1 stop taking clicks.
    DialogSystem::ForceConfirmAction();
    EXPECT_FALSE(window->ButtonAt(0)->Interactable());
    EXPECT_FALSE(window->ButtonAt(1)->Interactable());
    EXPECT_TRUE(window->ButtonAt(2)->Interactable());
    // The second call replaces the first: button 1 takes clicks again and button 2 no longer does.
    DialogSystem::ForceDeclineAction();
    EXPECT_TRUE(window->ButtonAt(1)->Interactable());
    EXPECT_FALSE(window->ButtonAt(2)->Interactable());

    // Asking for a button that does not exist gives null, even for index 0, so callers have to
    // check before using it.
    EXPECT_TRUE(DialogSystem::ProgressDialog("Busy", "text", 5, {})->ButtonAt(0) == nullptr);
    EXPECT_FALSE(DialogSystem::TopDialog()->ButtonsContainer().ActiveSelf()) << "no buttons, no row";
}

TEST_F(DialogSystemTest, ContentGoesIntoTheWindowInOrder) {
    bool lastValue = false;
    DialogWindow* window = DialogSystem::ToggleDialog(
        "Settings", nullptr, "Choose",
        {{true, "Music", {}}, {false, "Sound", [&lastValue](bool on) { lastValue = on; }}}, {DialogSystem::OK_BUTTON});
    Engine::Node& content = window->ContentContainer();
    // The text is the first child and all toggles share one group as the second, so two toggles do
    // not make three children.
    ASSERT_EQ(content.ChildCount(), 2u);
    EXPECT_EQ(dynamic_cast<Engine::Text&>(content.Child(0)).GetText(), "Choose");
    Engine::Node& group = content.Child(1);
    ASSERT_EQ(group.ChildCount(), 2u);
    auto& music = dynamic_cast<Kivvy::DialogToggle&>(group.Child(0));
    auto& sound = dynamic_cast<Kivvy::DialogToggle&>(group.Child(1));
    EXPECT_EQ(music.Label(), "Music");
    EXPECT_TRUE(music.IsOn());
    // Sound starts off, so one toggle turns it on and the callback receives the new value, not the
    // old one.
    sound.Toggle();
    EXPECT_TRUE(lastValue);

    auto own = std::make_unique<Engine::Node>("Own");
    own->Rect().anchoredPosition = {3, 4};
    // The reference is taken before the pointer is moved into the scene, since the pointer is
    // empty afterwards.
    Engine::Node& placed = *own;
    scene.Root().AdoptChild(std::move(own));
    DialogWindow* custom = DialogSystem::Dialog("Custom", nullptr, placed, {});
    // The node itself is moved from the scene root into the window; no copy is shown in its place.
    EXPECT_EQ(placed.Parent(), &custom->ContentContainer());
    EXPECT_EQ(placed.Rect().anchoredPosition, (Engine::Vector2{3, 4})) << "its local layout is kept";
}

TEST_F(DialogSystemTest, AProgressDialogCallsItsTimeOutAfterRealTimeEvenWhenClosedEarlier) {
    int timeouts = 0;
    DialogWindow* progress = DialogSystem::ContactingServerDialog(30, [&timeouts] { ++timeouts; });
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->Header(), "Please wait");
    // Closing the window does not cancel its time-out, so the callback below has to come from the
    // system and not from the window.
    DialogSystem::Close(progress);

    clock.SetTimeScale(0); // paused game time does not hold it back
    // 29 seconds are too few; one more makes 30 and the callback runs. The minute after that adds
    // nothing, so a time-out runs only once.
    Step(29.0);
    EXPECT_EQ(timeouts, 0);
    Step(1.0);
    EXPECT_EQ(timeouts, 1);
    Step(60.0);
    EXPECT_EQ(timeouts, 1);

    DialogWindow* open = DialogSystem::ProgressDialog("Busy", "text", 1, [&timeouts] { ++timeouts; });
    // The handle turns false when its window is destroyed, which allows the check without touching
    // a pointer that may be dangling.
    const Engine::Weak<DialogWindow> handle(open);
    Step(1.0);
    EXPECT_EQ(timeouts, 2);
    EXPECT_FALSE(handle) << "the time-out closes a dialog still open";
}

TEST(DialogSystemScenesTest, TheGameScenesSystemTakesOverFromTheBootScenesAndRunsItsTimeOuts) {
    Engine::FrameClock clock;
    Engine::SceneManager scenes(clock);
    scenes.Register("Boot", [](Engine::Scene& scene) { scene.Root().AddChild<DialogSystem>("BootDialogs"); });
    scenes.Register("Game", [](Engine::Scene& scene) { scene.Root().AddChild<DialogSystem>("GameDialogs"); });
    auto frame = [&](double seconds) {
        // The scene manager's form of the step: a scene asked for beforehand is the current one
        // when this returns.
        clock.Advance(seconds);
        scenes.Update();
        scenes.EndFrame();
    };
    (void)scenes.LoadScene("Boot");
    frame(0.1);
    ASSERT_NE(DialogSystem::Instance(), nullptr);
    EXPECT_EQ(DialogSystem::Instance()->Name(), "BootDialogs");
    int timeouts = 0;
    // Opened in the boot scene with 2 seconds to run. The frames that follow add 0.1, 1.0 and 1.0
    // seconds, so it is still waiting at 1.1 and is due at 2.1.
    DialogSystem::ProgressDialog("Please wait", "text", 2, [&timeouts] { ++timeouts; });

    (void)scenes.LoadScene("Game");
    frame(0.1);
    ASSERT_NE(DialogSystem::Instance(), nullptr);
    EXPECT_EQ(DialogSystem::Instance()->Name(), "GameDialogs");
    // This window belongs to the game scene and has to disappear when that scene is restarted.
    EXPECT_NE(DialogSystem::TextDialog("Hello", "text"), nullptr);

    (void)scenes.RestartScene();
    frame(1.0);
    EXPECT_EQ(timeouts, 0);
    frame(1.0);
    EXPECT_EQ(timeouts, 1) << "the time-out outlived two scene switches";
    EXPECT_FALSE(DialogSystem::IsDialogVisible()) << "windows go with their scene";
}

TEST(DialogSystemScenesTest, ASecondSystemInTheSameSceneRemovesItself) {
    Engine::FrameClock clock;
    Engine::Scene scene("Twice", clock);
    auto& first = scene.Root().AddChild<DialogSystem>("First");
    auto& second = scene.Root().AddChild<DialogSystem>("Second");
    // Taken before activation, because the second system is gone afterwards and its reference must
    // not be used again.
    const Engine::Weak<DialogSystem> secondHandle(&second);
    scene.Activate();
    // The system that was added first keeps its place as the instance; a later one does not
    // replace it.
    EXPECT_EQ(DialogSystem::Instance(), &first);
    EXPECT_FALSE(secondHandle);
}

// A system that has not woken (its branch is inactive) is found in the scene and registered on the first lookup;
// with no system at all, every lookup says so, also through the game's dialog port, and a model without a port
// says what it did not show.
TEST(DialogSystemScenesTest, WithoutARegisteredSystemTheSceneIsSearchedAndOtherwiseEachLookupWarns) {
    std::vector<std::string> warnings;
    // The sink sees warnings from anywhere in the program, not only from this test. It writes to a
    // local list, so it must be removed before that list goes out of scope.
    const std::uint64_t sink = Engine::Log::AddSink([&warnings](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Warning) {
            warnings.emplace_back(message);
        }
    });
    Engine::FrameClock clock;
    {
        // Each scene has its own block, so the sleeping system is destroyed before the empty scene
        // is searched.
        Engine::Scene scene("Asleep", clock);
        auto& branch = scene.Root().AddChild<Engine::Node>("Branch");
        branch.SetActive(false);
        auto& asleep = branch.AddChild<DialogSystem>("Asleep");
        scene.Activate();
        EXPECT_EQ(DialogSystem::Instance(), &asleep);
        EXPECT_NE(DialogSystem::TextDialog("Hello", "text"), nullptr);
        EXPECT_EQ(asleep.WindowCount(), 1u);
        // Finding a sleeping system is a normal result, so the search adds no warning.
        EXPECT_TRUE(warnings.empty());
    }
    {
        Engine::Scene scene("Empty", clock);
        scene.Activate();
        EXPECT_EQ(DialogSystem::Instance(), nullptr);
        EXPECT_EQ(DialogSystem::TextDialog("Hello", "text"), nullptr);
        Kivvy::SceneDialogPort port;
        port.ZindoShortDialog();
        // There are three warnings for three lookups: the direct one, the text dialog and the
        // port's dialog. The warning is repeated each time and not held back after the first.
        EXPECT_EQ(warnings, std::vector<std::string>(3, "[DialogSystem] No instance of DialogSystem in the scene"));
    }
    warnings.clear();
    // With a null port the warning starts with the caller's tag and joins the header and the text,
    // so the log still holds what the player would have read.
    Kivvy::IDialogPort::TextDialogOn(nullptr, "Truck", "Locked truck", "Sorry.");
    EXPECT_EQ(warnings, std::vector<std::string>{"[Truck] No dialog system for: Locked truck Sorry."});
    Engine::Log::RemoveSink(sink);
}

} // namespace
