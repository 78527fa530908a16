#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/scene/Weak.h"
#include "shell/SaveChoice.h"
#include "ui/Screen.h"

namespace Engine {
class Text;
class Toggle;
} // namespace Engine

namespace Kivvy {

class DialogWindow;
class IAccountActions;
class ICloudSyncActions;

// The settings screen behind the top bar's settings button: the zoom, sound and music switches, the version,
// the privacy policy and the consent options, the account id, one button that links or unlinks the account and
// one that deletes it. It runs one account action at a time, behind a progress dialog that gives up after 90 s
// of real time; only the answer of the latest action counts.
class Settings final : public Screen {
public:
    static constexpr int ACCOUNT_ACTION_TIMEOUT_SECONDS = 90;
    // How long a deletion waits for a running upload before it deletes.
    static constexpr double UPLOAD_SETTLE_SECONDS = 15;
    // Absent means on; on when it is 1.
    static constexpr std::string_view TWO_FINGER_ZOOM_KEY = "twoFingerZoomOn";

    // A link, unlink or delete is running: no upload and no in-run cloud read meanwhile. Process-wide.
    static inline bool AccountActionInProgress = false;

    explicit Settings(std::string name = "Settings");

    std::string ToString() const override { return "SETTINGS"; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    void Init(Game& game) override;
    // The switches, the version, the link button's caption and the account id, from what they stand for now.
    void Load() override;

    // Shows exactly one caption: link with the reward, link without it, or unlink.
    void SetLinkButtonLabels(bool isAnonymous, bool bribeClaimed);
    // The signed-in account's id; empty without one.
    void UpdateUserId();

    // The controls' handlers.
    void OnTwoFingerZoomClick(bool isOn);
    void OnSoundEffectsClick(bool isOn);
    void OnMusicClick(bool isOn);
    void OnPrivacyPolicyClick();
    void OnShowUserConsentsClick();
    void OnGDPRClicked();
    void OnLinkAccountClick();
    void OnDeleteAccountClick();

    // The account-action guard. An action's answer counts only when FinishAccountAction accepts its id.
    int StartAccountAction(std::string header, std::string content);
    // False for a late or repeated answer: no action runs, or the id is not the latest.
    bool FinishAccountAction(int actionId);
    void OnAccountActionTimedOut(int actionId);

    // The link's cloud read ended with this outcome.
    void OnDataReloaded(int actionId, CloudReadResult readResult);
    void OnLinkError(int actionId, const std::string& msg);
    void StartUnlink();
    void ConfirmAccountDeletion();
    void StartAccountDeletion();
    // Run on the controller, which outlives the screen's hiding: waits up to UPLOAD_SETTLE_SECONDS of real time
    // for a running upload, then deletes the account.
    Engine::Routine DeleteAccountOnceUploadsSettle(int actionId);
    // The choice between the device save and the cloud copy, the two compared side by side.
    void ShowSaveConflict();

    int AccountActionId() const { return accountActionId; }
    DialogWindow* ProgressDialog() const { return progressDialog.Get(); }

    // Parts set when the screen is built.
    Engine::Weak<Engine::Toggle> twoFingerZoomToggle;
    Engine::Weak<Engine::Toggle> soundEffectsToggle;
    Engine::Weak<Engine::Toggle> musicToggle;
    Engine::Weak<Engine::Node> linkAccountLinkLabel;
    Engine::Weak<Engine::Node> linkAccountLinkRewardlessLabel;
    Engine::Weak<Engine::Node> linkAccountUnlinkLabel;
    Engine::Weak<Engine::Text> appVersionLabel;
    Engine::Weak<Engine::Text> userIdLabel;
    Engine::Weak<Engine::Node> userIdPlaceholder; // in the id's place while nobody is signed in

private:
    IAccountActions* Accounts() const;
    ICloudSyncActions* CloudSync() const;
    bool LinkRewardClaimed() const;
    // A later action than this one has started since: its answers must not touch the newer one's state.
    bool NewerActionStarted(int actionId) const { return accountActionId > actionId + 1; }
    void OnLinkAnswered(int actionId, const std::optional<std::string>& error);
    void OnUnlinkAnswered(int actionId, const std::optional<std::string>& error);
    void OnDeletionAnswered(int actionId, const std::optional<std::string>& error);
    void OnLinkedDialogConfirmed(bool cloudSaveFound);

    int accountActionId = 0;
    int deletionActionId = 0;                  // the latest deletion's action; 0: none
    Engine::Weak<DialogWindow> progressDialog; // closed by others too: the timeout, a cleared stack, a restart
};

} // namespace Kivvy
