#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "platform/ConsentService.h"

namespace Engine {
class MainThreadQueue;
class PreferenceStore;
} // namespace Engine

namespace Platform {
class AdMediationService;
}

namespace Crestavel::Ads {

// The consent flow of the consent-form service: updates the consent information, loads and shows the form
// when it is required, reads the standard TCF purpose consents, tells the mediation client whether consent
// is given and raises Finished at the end of every flow. The service may answer on any thread; every answer
// is moved onto the main thread before it touches this state.
//
// Process-wide state: it survives a scene reload. The app installs the services; main thread only.
class GDPRConsent {
public:
    static constexpr std::string_view TCF_PURPOSE_CONSENTS_KEY = "IABTCF_PurposeConsents";

    struct Services {
        Platform::ConsentService* consent = nullptr;
        Platform::AdMediationService* mediation = nullptr;
        Engine::PreferenceStore* preferences = nullptr; // the device's default preferences, with the TCF values
        Engine::MainThreadQueue* mainThread = nullptr;  // where foreign-thread answers are posted
    };

    GDPRConsent() = delete;

    // Every service must outlive its installation.
    static void Install(const Services& services);
    // Installs services for its own lifetime, starting from no flow; tests use it.
    class ScopedServices {
    public:
        explicit ScopedServices(const Services& services);
        ~ScopedServices();
        ScopedServices(const ScopedServices&) = delete;
        ScopedServices& operator=(const ScopedServices&) = delete;

    private:
        Services previous;
    };

    // Starts a consent flow, unless a form is loading or on screen.
    static void Initialize();
    // The same; the service retry calls it while there is no choice.
    static void ShowConsentDialog() { Initialize(); }
    // Only when the service says privacy options are required.
    static void ShowPrivacyOptionsForm();

    static Platform::ConsentStatus Status();
    static bool HasChoice();
    static bool ChoiceIsSettled();
    static bool ConsentIsGivenOrNotRequired();
    // The stored purpose consents.
    static bool PersonalizedAdsConsented();
    // Purposes 1, 3 and 4 consented: the 1st, 3rd and 4th characters are '1'.
    static bool PersonalizedAdsConsented(std::optional<std::string_view> purposes);
    static void ApplySavedConsent();

    // Runs the action now on the main thread, else posts it there.
    static void OnMainThread(std::function<void()> action);

    // Read by the boot's wait.
    static inline bool FlowFinished = false;
    static inline bool IsFormShowing = false;
    static inline bool IsFormLoading = false;
    // Raised at the end of every flow, also after the privacy options form.
    static inline Engine::Event<> Finished;

private:
    static void CaptureMainThread();
    static void OnInfoUpdated(const std::optional<std::string>& error);
    static void OnFormLoaded(const std::optional<std::string>& error);
    static void OnFormDismissed(const std::optional<std::string>& error);
    static void FinishFlow(std::string_view reason);
    static std::string ReadPurposeConsents();
    // The services and the main thread's id (captured by the first Initialize or ShowPrivacyOptionsForm) live
    // in the source file.
};

} // namespace Crestavel::Ads
