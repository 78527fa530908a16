#pragma once

#include <functional>

#include "platform/ConsentService.h"

namespace Engine {
class MainThreadQueue;
class PreferenceStore;
} // namespace Engine

namespace Platform {

// Puts the consent form on screen; the desktop stand-in of the consent service's form.
class ConsentFormPresenter {
public:
    virtual ~ConsentFormPresenter() = default;
    // `answered` runs once with the player's choice. False when nothing can be shown.
    virtual bool Present(std::function<void(bool accepted)> answered) = 0;
};

// The desktop consent service: consent is required until the player has answered the Accept / Reject form
// once; the answer is kept in the device's preferences as the standard TCF purposes string, every purpose
// consented or none. The privacy options can always be reopened. Every answer is posted to the main thread.
class DesktopConsentService final : public ConsentService {
public:
    static constexpr std::string_view PURPOSES_KEY = "IABTCF_PurposeConsents";
    static constexpr std::string_view ANSWERED_KEY = "consent_answered";
    static constexpr std::string_view ALL_PURPOSES = "1111111111";
    static constexpr std::string_view NO_PURPOSES = "0000000000";

    // Each must outlive the service; no presenter: no form.
    DesktopConsentService(Engine::PreferenceStore& preferences, Engine::MainThreadQueue& mainThread,
                          ConsentFormPresenter* presenter);

    void RequestInfoUpdate(Done done) override;
    ConsentStatus Status() const override;
    bool IsFormAvailable() const override { return presenter != nullptr; }
    void LoadForm(Done loaded) override;
    void ShowForm(Done dismissed) override;
    bool PrivacyOptionsRequired() const override { return presenter != nullptr; }
    void ShowPrivacyOptionsForm(Done dismissed) override { ShowForm(std::move(dismissed)); }

private:
    void Post(Done done, std::optional<std::string> error);

    Engine::PreferenceStore& preferences;
    Engine::MainThreadQueue& mainThread;
    ConsentFormPresenter* presenter;
    bool updated = false;
};

} // namespace Platform
