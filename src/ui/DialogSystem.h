#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "ui/ButtonData.h"
#include "ui/DialogContentData.h"

namespace Engine {
class Image;
class Os;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class ButtonSettings;
class DialogWindow;
class IDialogLook;

// The modal dialogs: a stack of windows drawn above every screen, the newest on top with the tint under it.
// One system lives in each scene that shows dialogs; the first to wake registers itself and the static
// operations act on it.
class DialogSystem : public Engine::Node {
public:
    static constexpr const char* PRIVACY_POLICY_LINK_ID = "ID";
    // The privacy policy page: a setting, filled by the app from the game's settings file.
    static inline std::string PRIVACY_POLICY_URL;
    // Reads PRIVACY_POLICY_URL from the settings file of a data folder; a file that does not read gives one log
    // line and leaves it empty.
    static void LoadSettings(const std::filesystem::path& dataFolder);
    // A click on a link of a dialog text, with the link's id; the registered system follows the ones it knows.
    static inline Engine::Event<const std::string&> linkOnTextClicked;

    // Button presets; copy one to use it unchanged.
    static inline const ButtonData AWESOME_BUTTON{
        false, "AWESOME", ButtonColor::Yellow, {}, {}, DialogButtonType::Confirm, DialogButtonPostAction::Close};
    static inline const ButtonData OK_BUTTON{
        false, "OK", ButtonColor::Gray, {}, {}, DialogButtonType::Confirm, DialogButtonPostAction::Close};
    static inline const ButtonData CONTINUE_BUTTON{
        false, "CONTINUE", ButtonColor::Gray, {}, {}, DialogButtonType::Confirm, DialogButtonPostAction::Close};
    static inline const ButtonData CANCEL_BUTTON{
        false, "CANCEL", ButtonColor::Gray, {}, {}, DialogButtonType::Cancel, DialogButtonPostAction::Close};
    static inline const ButtonData NO_BUTTON{
        false, "NO", ButtonColor::Gray, {}, {}, DialogButtonType::Cancel, DialogButtonPostAction::Close};

    explicit DialogSystem(std::string name = "DialogSystem", std::shared_ptr<IDialogLook> look = nullptr);
    ~DialogSystem() override;

    // The registered system. When none is, a system that lives in a scene without having registered itself yet
    // (an inactive branch has not woken) is registered and returned; with none at all, a warning and none.
    static DialogSystem* Instance();

    // Queries on the registered system.
    static bool IsDialogVisible();
    static DialogWindow* TopDialog();
    static bool TopDialogIgnoresBack();

    // Opening: each opens a new window on top of the stack and returns it (none without a system). Content
    // nodes are moved into the window's content area, in order, keeping their local layout.
    static DialogWindow* Dialog(std::string header, const Engine::Sprite* headerDecoration, Engine::Node& content,
                                const std::vector<ButtonData>& buttons);
    static DialogWindow* Dialog(std::string header, const Engine::Sprite* headerDecoration,
                                std::vector<std::unique_ptr<Engine::Node>> content,
                                const std::vector<ButtonData>& buttons);
    static DialogWindow* TextDialog(std::string header, const TextContentData& content,
                                    const std::vector<ButtonData>& buttons);
    // With one OK button.
    static DialogWindow* TextDialog(std::string header, const TextContentData& content);
    static DialogWindow* CenteredTextDialog(std::string header, const Engine::Sprite* headerDecoration,
                                            const std::string& content, const std::vector<ButtonData>& buttons);
    // A text block, then a group with one toggle per record in order.
    static DialogWindow* ToggleDialog(std::string header, const Engine::Sprite* headerDecoration,
                                      const TextContentData& content, const std::vector<ToggleData>& toggles,
                                      const std::vector<ButtonData>& buttons);
    // A text block not yet placed, for callers that build their own content.
    static std::unique_ptr<Engine::Text> TextContent(const TextContentData& content);
    // A text dialog without buttons that closes itself after timeoutSeconds of real time and then calls
    // onTimeout. onTimeout runs also when the dialog was closed earlier, and also when this system is destroyed
    // first (the next system to wake runs it); callers that finished before must ignore the late call.
    static DialogWindow* ProgressDialog(std::string header, const TextContentData& content, double timeoutSeconds,
                                        std::function<void()> onTimeout);
    static DialogWindow* ContactingServerDialog(double timeoutSeconds, std::function<void()> onTimeout);
    static DialogWindow* NotImplementedDialog();

    // Closing.
    // Removes the window from wherever it stands (the others keep their order); an absent one is ignored.
    static void Close(DialogWindow* dialog);
    // Closes the top window whatever its IgnoresBack; nothing when empty.
    static void RemoveFromTop();
    // From the top down, closes every window that does not ignore back.
    static void ClearStack();
    static void IgnoreBackOnTop();

    // Tutorial hooks. Every button of the top window but the confirming (declining) one stops taking clicks;
    // nothing when the stack is empty.
    static void ForceConfirmAction();
    static void ForceDeclineAction();
    static ButtonSettings* ForcedConfirmButton();
    static ButtonSettings* ForcedDeclineButton();

    // The same on this system.
    DialogWindow& OpenWindow(std::string header, const Engine::Sprite* headerDecoration,
                             std::vector<std::unique_ptr<Engine::Node>> content,
                             const std::vector<ButtonData>& buttons);
    void CloseWindow(DialogWindow* dialog);
    void RemoveTopWindow();
    void ClearWindows();
    DialogWindow* TopWindow() const;
    std::size_t WindowCount() const;
    void CloseAfter(DialogWindow& dialog, double seconds, std::function<void()> onTimeout);

    // Where links open; none: links are ignored.
    void SetOs(Engine::Os* value) { os = value; }
    // The privacy link opens the privacy policy page; other ids are ignored.
    void OnLinkClicked(const std::string& linkId);

    Engine::Image* Tint() const { return tint.Get(); }
    void DressButton(ButtonSettings& button) const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct PendingTimeout {
        double dueRealtime = 0; // real seconds since start-up
        Engine::Weak<DialogWindow> window;
        std::function<void()> onTimeout;
    };

    static std::vector<PendingTimeout>& OrphanedTimeouts();
    // Places the content in a new window before it is loaded and dressed.
    DialogWindow& OpenWindow(std::string header, const Engine::Sprite* headerDecoration,
                             const std::function<void(DialogWindow&)>& placeContent,
                             const std::vector<ButtonData>& buttons);
    std::unique_ptr<Engine::Text> MakeTextBlock(const TextContentData& content) const;
    void ForceButton(bool confirm);
    void PruneStack();
    void PlaceTint();
    void RunDueTimeouts();

    static inline Engine::Weak<DialogSystem> instance;
    // Every system made and not yet destroyed, for the search of Instance.
    static std::vector<Engine::Weak<DialogSystem>>& Existing();

    std::shared_ptr<IDialogLook> look;
    Engine::Os* os = nullptr;
    Engine::Weak<Engine::Image> tint;
    std::vector<Engine::Weak<DialogWindow>> stack; // the top is the last
    std::vector<PendingTimeout> timeouts;
    std::size_t previousChildCount = 0;
};

} // namespace Kivvy
