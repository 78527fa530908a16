/*
 * Keeps a stack of dialog windows above a dimming layer and offers static calls that work on the
 * one registered system. Those calls find the system through Instance, and the dialogs they open
 * pass through OpenWindow, which fills, loads, stacks and dresses a window in that order. Each
 * update moves the tint under the newest window and closes windows whose time is up. The stack
 * holds weak handles, as the windows are owned by the node tree, so readers skip the dead ones.
 * Unfinished time-outs outlive a system in a static list, from which the next one to wake takes
 * them.
 */
#include "ui/DialogSystem.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/os/Os.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "shell/GameSettings.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogToggle.h"
#include "ui/DialogWindow.h"
#include "ui/IDialogLook.h"
#include "ui/LinkedTextReader.h"

namespace Kivvy {
namespace {

// Half-dark over the screens; a look may give it its own colour.
constexpr Engine::Color TINT_COLOR{0, 0, 0, 0.5f};

} // namespace

DialogSystem::DialogSystem(std::string name, std::shared_ptr<IDialogLook> dialogLook)
    : Node(std::move(name)), look(std::move(dialogLook)) {
    Rect().Stretch();
    // The tint is the first child and stays one for the system's whole life, so PlaceTint can read
    // a child count of 1 as no windows.
    auto& dim = AddChild<Engine::Image>("Tint");
    dim.Rect().Stretch();
    dim.SetColor(TINT_COLOR);
    dim.SetActive(false);
    tint = Engine::Weak<Engine::Image>(&dim);
    // Listed from construction on, so Instance can find a system whose Awake has not run yet.
    Existing().emplace_back(this);
}

DialogSystem::~DialogSystem() {
    std::erase_if(Existing(), [this](const Engine::Weak<DialogSystem>& system) {
        return system.Get() == nullptr || system.Get() == this;
    });
}

std::vector<Engine::Weak<DialogSystem>>& DialogSystem::Existing() {
    // A function-local static is built on first use, so it is ready whichever system is
    // constructed first.
    static std::vector<Engine::Weak<DialogSystem>> systems;
    return systems;
}

std::vector<DialogSystem::PendingTimeout>& DialogSystem::OrphanedTimeouts() {
    static std::vector<PendingTimeout> orphans;
    return orphans;
}

void DialogSystem::Awake() {
    // Instance may already have registered this very system before its Awake, so only a different
    // one makes it give way.
    if (DialogSystem* registered = instance.Get(); registered != nullptr && registered != this) {
        Destroy();
        return;
    }
    instance = Engine::Weak<DialogSystem>(this);
    Listen(linkOnTextClicked, [this](const std::string& linkId) { OnLinkClicked(linkId); });
    // Timed closes of a system that died before they were due run here.
    std::vector<PendingTimeout>& orphans = OrphanedTimeouts();
    for (PendingTimeout& orphan : orphans) {
        // Due times are absolute readings of the realtime clock, so they need no adjusting when
        // they change owner.
        timeouts.push_back(std::move(orphan));
    }
    orphans.clear();
    if (look != nullptr && tint) {
        look->DressTint(*tint);
    }
}

void DialogSystem::OnDestroy() {
    // A duplicate that destroyed itself in Awake also ends here and must not unregister the system
    // that stayed.
    if (instance.Get() == this) {
        instance.Reset();
    }
    // A caller's flag may wait on these: the next system runs them when they are due.
    std::vector<PendingTimeout>& orphans = OrphanedTimeouts();
    for (PendingTimeout& pending : timeouts) {
        orphans.push_back(std::move(pending));
    }
    timeouts.clear();
}

void DialogSystem::LoadSettings(const std::filesystem::path& dataFolder) {
    PRIVACY_POLICY_URL = GameSettings::Load(dataFolder, "DialogSystem").privacyPolicyUrl;
}

void DialogSystem::OnLinkClicked(const std::string& linkId) {
    if (linkId != PRIVACY_POLICY_LINK_ID) {
        return;
    }
    if (os == nullptr || PRIVACY_POLICY_URL.empty()) {
        Engine::Log::Warning("[DialogSystem] The privacy policy cannot be opened here");
        return;
    }
    if (!os->OpenUrl(PRIVACY_POLICY_URL)) {
        Engine::Log::Warning("[DialogSystem] The privacy policy page did not open");
    }
}

void DialogSystem::Update() {
    PlaceTint();
    RunDueTimeouts();
}

// Works only when the number of children changed. The count includes the tint: 1 means no window
// and hides it, while 3 means two windows and puts the tint at index 1, between the older and the
// newest.
void DialogSystem::PlaceTint() {
    const std::size_t count = ChildCount();
    if (count == previousChildCount) {
        return;
    }
    if (Engine::Image* dim = tint.Get()) {
        // Just below the newest window, which is always the last child.
        dim->SetSiblingIndex(std::max(0, static_cast<int>(count) - 2));
        dim->SetActive(count > 1);
    }
    previousChildCount = count;
}

// Closes the windows that are due and calls their functions. The function runs even when its
// window was closed earlier, since CloseWindow ignores a null or unknown window.
void DialogSystem::RunDueTimeouts() {
    if (timeouts.empty()) {
        return;
    }
    const double now = Clock().RealtimeSinceStartup();
    std::vector<PendingTimeout> due;
    for (auto it = timeouts.begin(); it != timeouts.end();) {
        if (it->dueRealtime <= now) {
            // Due entries leave the list before any function runs, because such a function may
            // open another timed dialog and so add to the list being walked.
            due.push_back(std::move(*it));
            it = timeouts.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingTimeout& pending : due) {
        CloseWindow(pending.window.Get());
        if (pending.onTimeout) {
            pending.onTimeout();
        }
    }
}

// Returns the registered system, or else adopts the first live one that is in a scene and
// remembers it. With neither it logs a warning and returns null, which the static calls turn into
// doing nothing or returning null or false.
DialogSystem* DialogSystem::Instance() {
    if (DialogSystem* registered = instance.Get()) {
        return registered;
    }
    for (const Engine::Weak<DialogSystem>& candidate : Existing()) {
        DialogSystem* system = candidate.Get();
        if (system != nullptr && !system->Destroyed() && system->GetScene() != nullptr) {
            instance = candidate;
            return system;
        }
    }
    Engine::Log::Warning("[DialogSystem] No instance of DialogSystem in the scene");
    return nullptr;
}

bool DialogSystem::IsDialogVisible() {
    DialogSystem* system = Instance();
    return system != nullptr && system->WindowCount() > 0;
}

DialogWindow* DialogSystem::TopDialog() {
    DialogSystem* system = Instance();
    return system != nullptr ? system->TopWindow() : nullptr;
}

bool DialogSystem::TopDialogIgnoresBack() {
    const DialogWindow* top = TopDialog();
    return top != nullptr && top->IgnoresBack;
}

void DialogSystem::PruneStack() {
    // Destroyed windows are dropped as well as vanished ones, because a window marked destroyed
    // can still be reachable through its handle.
    std::erase_if(
        stack, [](const Engine::Weak<DialogWindow>& window) { return window.Get() == nullptr || window->Destroyed(); });
}

// Searches from the newest down and passes over dead handles without removing them, so it can stay
// const.
DialogWindow* DialogSystem::TopWindow() const {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        DialogWindow* window = it->Get();
        if (window != nullptr && !window->Destroyed()) {
            return window;
        }
    }
    return nullptr;
}

std::size_t DialogSystem::WindowCount() const {
    return static_cast<std::size_t>(std::count_if(stack.begin(), stack.end(), [](const auto& window) {
        return window.Get() != nullptr && !window->Destroyed();
    }));
}

DialogWindow& DialogSystem::OpenWindow(std::string header, const Engine::Sprite* headerDecoration,
                                       std::vector<std::unique_ptr<Engine::Node>> content,
                                       const std::vector<ButtonData>& buttons) {
    // Capturing the content by reference is sound because the other overload calls the function
    // before it returns. Each node's ownership moves to the window's container, and null nodes are
    // skipped.
    return OpenWindow(
        std::move(header), headerDecoration,
        [&content](DialogWindow& window) {
            for (std::unique_ptr<Engine::Node>& node : content) {
                if (node != nullptr) {
                    window.ContentContainer().AdoptChild(std::move(node));
                }
            }
        },
        buttons);
}

DialogWindow& DialogSystem::OpenWindow(std::string header, const Engine::Sprite* headerDecoration,
                                       const std::function<void(DialogWindow&)>& placeContent,
                                       const std::vector<ButtonData>& buttons) {
    PruneStack();
    // Added as the last child, which is the place PlaceTint counts on for the newest window.
    DialogWindow& window = AddChild<DialogWindow>(*this);
    // The content is in place before the window is loaded and dressed, so the look sizes the window around it.
    placeContent(window);
    window.Load(std::move(header), headerDecoration, buttons);
    // The window is on the stack before it is dressed, so it already counts as the top dialog
    // while the look works on it.
    stack.emplace_back(&window);
    if (look != nullptr) {
        look->DressWindow(window);
    }
    return window;
}

void DialogSystem::CloseWindow(DialogWindow* dialog) {
    if (dialog == nullptr) {
        return;
    }
    // Only a window on this stack is closed, so closing the same one twice, or after its time-out,
    // does nothing.
    const auto found = std::find_if(stack.begin(), stack.end(), [dialog](const auto& w) { return w.Get() == dialog; });
    if (found == stack.end()) {
        return;
    }
    // Taken off the stack before it is destroyed, so anything asking for the top dialog meanwhile
    // gets the one below.
    stack.erase(found);
    if (!dialog->Destroyed()) {
        dialog->Destroy();
    }
}

void DialogSystem::RemoveTopWindow() {
    CloseWindow(TopWindow());
}

void DialogSystem::ClearWindows() {
    PruneStack();
    // From the top down; a copy, since closing edits the stack.
    const std::vector<Engine::Weak<DialogWindow>> windows = stack;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        DialogWindow* window = it->Get();
        // The handle is read again on each turn, as closing one window may have ended another.
        // Windows that ignore the back key stay on the stack.
        if (window != nullptr && !window->IgnoresBack) {
            CloseWindow(window);
        }
    }
}

// Stores the moment to close, not a countdown: 30 seconds asked for at 100 is due at 130. The weak
// handle lets the window go earlier without leaving a dangling pointer.
void DialogSystem::CloseAfter(DialogWindow& dialog, double seconds, std::function<void()> onTimeout) {
    timeouts.push_back(PendingTimeout{Clock().RealtimeSinceStartup() + seconds, Engine::Weak<DialogWindow>(&dialog),
                                      std::move(onTimeout)});
}

void DialogSystem::DressButton(ButtonSettings& button) const {
    if (look != nullptr) {
        look->DressButton(button);
    }
}

std::unique_ptr<Engine::Text> DialogSystem::MakeTextBlock(const TextContentData& content) const {
    auto text = std::make_unique<Engine::Text>("TextContent", content.text);
    text->Rect().Stretch();
    text->SetAlignment(content.horizontalAlingment, content.verticalAlignment);
    // The link reader is attached only when the text contains link markup, so plain text gets no
    // click handling from here.
    if (content.text.find("<link=") != std::string::npos) {
        LinkedTextReader::AttachTo(*text);
    }
    if (look != nullptr) {
        look->DressTextBlock(*text);
    }
    return text;
}

// Leaves one button of the top dialog enabled and disables the others. With two buttons and a kept
// index of 1, button 0 is disabled; an index that matches no button disables the whole row.
void DialogSystem::ForceButton(bool confirm) {
    DialogWindow* top = TopWindow();
    if (top == nullptr) {
        return;
    }
    const int keep = confirm ? top->ConfirmationButtonIndex : top->CancelationButtonIndex;
    const auto& buttons = top->Buttons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (ButtonSettings* button = buttons[i].Get()) {
            button->SetInteractable(static_cast<int>(i) == keep);
        }
    }
}

DialogWindow* DialogSystem::Dialog(std::string header, const Engine::Sprite* headerDecoration, Engine::Node& content,
                                   const std::vector<ButtonData>& buttons) {
    DialogSystem* system = Instance();
    if (system == nullptr) {
        return nullptr;
    }
    return &system->OpenWindow(
        std::move(header), headerDecoration,
        [&content](DialogWindow& window) {
            // The node already exists elsewhere, so it is moved rather than adopted and keeps its
            // local layout. Without a system this is not reached and the node stays where it was.
            content.SetParent(window.ContentContainer(), Engine::ReparentMode::KeepLocalLayout);
        },
        buttons);
}

DialogWindow* DialogSystem::Dialog(std::string header, const Engine::Sprite* headerDecoration,
                                   std::vector<std::unique_ptr<Engine::Node>> content,
                                   const std::vector<ButtonData>& buttons) {
    DialogSystem* system = Instance();
    if (system == nullptr) {
        return nullptr;
    }
    return &system->OpenWindow(std::move(header), headerDecoration, std::move(content), buttons);
}

DialogWindow* DialogSystem::TextDialog(std::string header, const TextContentData& content,
                                       const std::vector<ButtonData>& buttons) {
    DialogSystem* system = Instance();
    if (system == nullptr) {
        return nullptr;
    }
    std::vector<std::unique_ptr<Engine::Node>> nodes;
    nodes.push_back(system->MakeTextBlock(content));
    return &system->OpenWindow(std::move(header), nullptr, std::move(nodes), buttons);
}

DialogWindow* DialogSystem::TextDialog(std::string header, const TextContentData& content) {
    return TextDialog(std::move(header), content, {OK_BUTTON});
}

DialogWindow* DialogSystem::CenteredTextDialog(std::string header, const Engine::Sprite* headerDecoration,
                                               const std::string& content, const std::vector<ButtonData>& buttons) {
    DialogSystem* system = Instance();
    if (system == nullptr) {
        return nullptr;
    }
    std::vector<std::unique_ptr<Engine::Node>> nodes;
    nodes.push_back(system->MakeTextBlock(
        TextContentData(content, Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Top)));
    return &system->OpenWindow(std::move(header), headerDecoration, std::move(nodes), buttons);
}

// Shows a text with a column of switches below it. The toggles sit together under one plain node,
// because DialogLook recognises a group by its first child and gives each toggle a row.
DialogWindow* DialogSystem::ToggleDialog(std::string header, const Engine::Sprite* headerDecoration,
                                         const TextContentData& content, const std::vector<ToggleData>& toggles,
                                         const std::vector<ButtonData>& buttons) {
    DialogSystem* system = Instance();
    if (system == nullptr) {
        return nullptr;
    }
    auto group = std::make_unique<Engine::Node>("ToggleGroup");
    for (const ToggleData& data : toggles) {
        DialogToggle& toggle = group->AddChild<DialogToggle>(data);
        if (system->look != nullptr) {
            system->look->DressToggle(toggle);
        }
    }
    std::vector<std::unique_ptr<Engine::Node>> nodes;
    nodes.push_back(system->MakeTextBlock(content));
    nodes.push_back(std::move(group));
    return &system->OpenWindow(std::move(header), headerDecoration, std::move(nodes), buttons);
}

std::unique_ptr<Engine::Text> DialogSystem::TextContent(const TextContentData& content) {
    // Reads the registered handle directly, so there is no search and no warning; without a system
    // the caller gets a text with only its alignment set.
    if (const DialogSystem* system = instance.Get()) {
        return system->MakeTextBlock(content);
    }
    auto text = std::make_unique<Engine::Text>("TextContent", content.text);
    text->SetAlignment(content.horizontalAlingment, content.verticalAlignment);
    return text;
}

// Opens a dialog without buttons that closes by itself after the given time. When no window can be
// opened, onTimeout runs at once, before this returns, so callers must be ready for that.
DialogWindow* DialogSystem::ProgressDialog(std::string header, const TextContentData& content, double timeoutSeconds,
                                           std::function<void()> onTimeout) {
    DialogWindow* window = TextDialog(std::move(header), content, {});
    if (window == nullptr) {
        // Nothing to show, but the caller still waits for its time-out.
        if (onTimeout) {
            onTimeout();
        }
        return nullptr;
    }
    // Opening the dialog has just gone through Instance, so the handle is already registered here.
    if (DialogSystem* system = instance.Get()) {
        system->CloseAfter(*window, timeoutSeconds, std::move(onTimeout));
    }
    return window;
}

DialogWindow* DialogSystem::ContactingServerDialog(double timeoutSeconds, std::function<void()> onTimeout) {
    return ProgressDialog("Please wait", "Contacting server, please wait...", timeoutSeconds, std::move(onTimeout));
}

DialogWindow* DialogSystem::NotImplementedDialog() {
    return TextDialog("Under construction", "Coming soon!");
}

void DialogSystem::Close(DialogWindow* dialog) {
    if (DialogSystem* system = Instance()) {
        system->CloseWindow(dialog);
    }
}

void DialogSystem::RemoveFromTop() {
    if (DialogSystem* system = Instance()) {
        system->RemoveTopWindow();
    }
}

void DialogSystem::ClearStack() {
    if (DialogSystem* system = Instance()) {
        system->ClearWindows();
    }
}

void DialogSystem::IgnoreBackOnTop() {
    if (DialogWindow* top = TopDialog()) {
        // Applies to the top dialog at the time of the call, so call it right after opening the
        // one it is meant for.
        top->IgnoresBack = true;
    }
}

void DialogSystem::ForceConfirmAction() {
    if (DialogSystem* system = Instance()) {
        system->ForceButton(true);
    }
}

void DialogSystem::ForceDeclineAction() {
    if (DialogSystem* system = Instance()) {
        system->ForceButton(false);
    }
}

ButtonSettings* DialogSystem::ForcedConfirmButton() {
    const DialogWindow* top = TopDialog();
    // Uses the same index as ForceButton, so this is the button that ForceConfirmAction leaves
    // enabled.
    return top != nullptr ? top->ButtonAt(top->ConfirmationButtonIndex) : nullptr;
}

ButtonSettings* DialogSystem::ForcedDeclineButton() {
    const DialogWindow* top = TopDialog();
    return top != nullptr ? top->ButtonAt(top->CancelationButtonIndex) : nullptr;
}

} // namespace Kivvy
