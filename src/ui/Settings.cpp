/*
 * Fills the settings screen from the stored preferences, the audio manager and the account
 * services, and handles its switches and links. Load reads the current values each time and skips
 * parts or services that are absent. The switch handlers pass a change on to its owner and then
 * log it for analytics.
 */
#include "ui/Settings.h"

#include "engine/render/RichText.h"
#include "engine/render/Text.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Toggle.h"
#include "services/Analytics.h"
#include "services/GDPRConsent.h"
#include "shell/BuildConfig.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/IAccountActions.h"
#include "shell/ICloudSyncActions.h"
#include "ui/AudioManager.h"
#include "ui/DialogSystem.h"

namespace Kivvy {
namespace {

// Forms the ending of the analytics event names, as in "music_True".
std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

void SetShown(const Engine::Weak<Engine::Node>& node, bool shown) {
    if (Engine::Node* part = node.Get()) {
        part->SetActive(shown);
    }
}

void SetSwitch(const Engine::Weak<Engine::Toggle>& toggle, bool isOn) {
    if (Engine::Toggle* control = toggle.Get()) {
        // Set without notification, so that filling the screen in Load is not taken for a click by
        // the player.
        control->SetIsOnWithoutNotify(isOn);
    }
}

} // namespace

Settings::Settings(std::string name) : Screen(std::move(name)) {}

void Settings::Init(Game& controller) {
    Screen::Init(controller);
}

// Null without a controller or when its context has no account service; callers check for it.
IAccountActions* Settings::Accounts() const {
    const Game* controller = game.Get();
    return controller != nullptr ? controller->Context().accounts : nullptr;
}

ICloudSyncActions* Settings::CloudSync() const {
    const Game* controller = game.Get();
    return controller != nullptr ? controller->Context().cloudSync : nullptr;
}

bool Settings::LinkRewardClaimed() const {
    // The sync service's answer is final when there is one; the local marks are not consulted
    // then.
    if (const ICloudSyncActions* sync = CloudSync()) {
        return sync->LinkRewardClaimed();
    }
    // Without the cloud sync, what the device knows of the claim.
    const Game* controller = game.Get();
    // Either mark is enough: the flag in the save or a stored preference of 1.
    return controller != nullptr && (controller->saveData.linkRewardClaimed ||
                                     controller->Context().preferences.GetInt(Game::LINK_REWARD_KEY) == 1);
}

void Settings::Load() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    const Engine::PreferenceStore& preferences = controller->Context().preferences;
    // With nothing stored the switch shows on, and a stored 0 shows off.
    SetSwitch(twoFingerZoomToggle,
              !preferences.HasKey(TWO_FINGER_ZOOM_KEY) || preferences.GetInt(TWO_FINGER_ZOOM_KEY) == 1);
    // Without an audio manager both switches stay as they were.
    if (AudioManager* audio = AudioManager::Instance()) {
        SetSwitch(soundEffectsToggle, audio->SoundEffectsOn());
        SetSwitch(musicToggle, audio->MusicOn());
    }
    if (Engine::Text* version = appVersionLabel.Get()) {
        version->SetText(BuildConfig::longVersion());
    }
    const IAccountActions* accounts = Accounts();
    // No account service or nobody logged in counts as anonymous, so the button offers to link
    // rather than unlink.
    const bool isAnonymous = accounts == nullptr || !accounts->IsLoggedIn() || accounts->IsAnonymous();
    SetLinkButtonLabels(isAnonymous, LinkRewardClaimed());
    UpdateUserId();
}

void Settings::SetLinkButtonLabels(bool isAnonymous, bool bribeClaimed) {
    // The claim matters only to an anonymous player: unclaimed shows the link with its reward,
    // claimed the one without. Anyone else sees unlink, whatever the claim.
    SetShown(linkAccountLinkLabel, isAnonymous && !bribeClaimed);
    SetShown(linkAccountLinkRewardlessLabel, isAnonymous && bribeClaimed);
    SetShown(linkAccountUnlinkLabel, !isAnonymous);
}

void Settings::UpdateUserId() {
    const IAccountActions* accounts = Accounts();
    const std::string id = accounts != nullptr ? accounts->UserId() : std::string();
    if (Engine::Text* label = userIdLabel.Get()) {
        // Escaped so that markup characters in an id appear as plain text instead of being read as
        // tags.
        label->SetText(Engine::EscapeRichText(id));
    }
    // An empty id, also the result of having no account service, brings up the placeholder.
    SetShown(userIdPlaceholder, id.empty());
}

// Switches and links.

void Settings::OnTwoFingerZoomClick(bool isOn) {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    Engine::PreferenceStore& preferences = controller->Context().preferences;
    preferences.SetInt(TWO_FINGER_ZOOM_KEY, isOn ? 1 : 0);
    // A failed write only leaves a warning in the log; the event below is sent all the same.
    if (!preferences.Flush()) {
        ExtensionMethods::ThisObjectLogWarning(*this, "The zoom setting could not be written yet");
    }
    // Reports the value read back from the preferences, not the argument.
    Analytics::LogPlayerEngagementChange("two_finger_zoom_" + TrueFalse(preferences.GetInt(TWO_FINGER_ZOOM_KEY) == 1));
}

void Settings::OnSoundEffectsClick(bool isOn) {
    // Without an audio manager nothing is switched, but the event is still logged.
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->ToggleSoundEffects(isOn);
    }
    Analytics::LogPlayerEngagementChange("sound_effects_" + TrueFalse(isOn));
}

void Settings::OnMusicClick(bool isOn) {
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->ToggleMusicSetting(isOn);
    }
    Analytics::LogPlayerEngagementChange("music_" + TrueFalse(isOn));
}

void Settings::OnPrivacyPolicyClick() {
    // The same page as the privacy link of the dialogs, opened the same way.
    if (DialogSystem* dialogs = DialogSystem::Instance()) {
        dialogs->OnLinkClicked(DialogSystem::PRIVACY_POLICY_LINK_ID);
    }
    Analytics::LogPlayerEngagementChange("privacy_policy_open");
}

void Settings::OnShowUserConsentsClick() {
    Crestavel::Ads::GDPRConsent::ShowPrivacyOptionsForm();
}

void Settings::OnGDPRClicked() {
    // Opens the same form as OnShowUserConsentsClick; neither handler logs an event here.
    Crestavel::Ads::GDPRConsent::ShowPrivacyOptionsForm();
}

} // namespace Kivvy
