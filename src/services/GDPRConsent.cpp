/*
 * Runs the consent flow as a chain of callbacks: Initialize asks for an info update, OnInfoUpdated
 * decides whether a form is needed, OnFormLoaded shows it and OnFormDismissed closes the flow. A
 * failure at one of these steps goes straight to FinishFlow, which passes the saved choice to
 * mediation and then raises Finished. Answers go through OnMainThread, so the flags need no lock.
 * That relies on the first Initialize or ShowPrivacyOptionsForm being called on the main thread,
 * because that call records which thread counts as main.
 */
#include "services/GDPRConsent.h"

#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/store/PreferenceStore.h"
#include "platform/AdMediationService.h"

namespace Crestavel::Ads {
namespace {

using Platform::ConsentStatus;

GDPRConsent::Services services;
std::optional<std::thread::id> mainThreadContext;

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

void GDPRConsent::Install(const Services& given) {
    services = given;
}

// The old services are copied before they are overwritten, so nested scopes unwind in reverse
// order. The thread id is dropped too, so the next flow captures the thread it starts on.
GDPRConsent::ScopedServices::ScopedServices(const Services& given) : previous(services) {
    services = given;
    FlowFinished = false;
    IsFormShowing = false;
    IsFormLoading = false;
    mainThreadContext.reset();
}

GDPRConsent::ScopedServices::~ScopedServices() {
    services = previous;
    FlowFinished = false;
    IsFormShowing = false;
    IsFormLoading = false;
    mainThreadContext.reset();
}

// The first call wins; later calls leave the recorded id unchanged.
void GDPRConsent::CaptureMainThread() {
    if (!mainThreadContext) {
        mainThreadContext = std::this_thread::get_id();
    }
}

void GDPRConsent::OnMainThread(std::function<void()> action) {
    // Posting needs a captured id, a different current thread and a queue. Otherwise the action
    // runs in place, before this call returns.
    if (mainThreadContext && *mainThreadContext != std::this_thread::get_id() && services.mainThread != nullptr) {
        services.mainThread->Post(std::move(action));
        return;
    }
    action();
}

void GDPRConsent::Initialize() {
    CaptureMainThread();
    if (IsFormShowing || IsFormLoading) {
        Engine::Log::Info("[GDPRConsent] Consent form is already on screen; not restarting the flow.");
        return;
    }
    FlowFinished = false;
    if (services.consent == nullptr) {
        // A missing service is reported as a failed update: that path returns before it uses the
        // service, and listeners still get Finished.
        OnInfoUpdated(std::string("no consent service"));
        return;
    }
    services.consent->RequestInfoUpdate(
        [](const std::optional<std::string>& error) { OnMainThread([error] { OnInfoUpdated(error); }); });
}

void GDPRConsent::OnInfoUpdated(const std::optional<std::string>& error) {
    if (error) {
        Engine::Log::Error("[GDPRConsent] Consent info update failed: " + *error);
        FinishFlow("info update failed");
        return;
    }
    // A form that is available is still skipped unless the status is Required, for example when
    // consent was already obtained.
    if (!services.consent->IsFormAvailable() || services.consent->Status() != ConsentStatus::Required) {
        FinishFlow("no form needed");
        return;
    }
    IsFormLoading = true;
    services.consent->LoadForm(
        [](const std::optional<std::string>& loadError) { OnMainThread([loadError] { OnFormLoaded(loadError); }); });
}

void GDPRConsent::OnFormLoaded(const std::optional<std::string>& error) {
    IsFormLoading = false;
    if (error) {
        Engine::Log::Error("[GDPRConsent] Consent form load failed: " + *error);
        FinishFlow("form load failed");
        return;
    }
    // The status is checked again because it may have changed while the form was loading.
    if (services.consent == nullptr || services.consent->Status() != ConsentStatus::Required) {
        FinishFlow("form not required at show time");
        return;
    }
    IsFormShowing = true;
    services.consent->ShowForm([](const std::optional<std::string>& dismissError) {
        OnMainThread([dismissError] { OnFormDismissed(dismissError); });
    });
}

// Also ends the privacy options form. An error is only logged, and the saved consent is applied
// either way.
void GDPRConsent::OnFormDismissed(const std::optional<std::string>& error) {
    if (error) {
        Engine::Log::Error("[GDPRConsent] Consent form dismissed with error: " + *error);
    }
    FinishFlow("form dismissed");
}

void GDPRConsent::ShowPrivacyOptionsForm() {
    CaptureMainThread();
    if (services.consent == nullptr || !services.consent->PrivacyOptionsRequired()) {
        return;
    }
    services.consent->ShowPrivacyOptionsForm([](const std::optional<std::string>& dismissError) {
        OnMainThread([dismissError] { OnFormDismissed(dismissError); });
    });
}

// The flags are cleared and the consent applied before Finished is raised, so a listener sees the
// final state and may start a new flow.
void GDPRConsent::FinishFlow(std::string_view reason) {
    IsFormShowing = false;
    IsFormLoading = false;
    ApplySavedConsent();
    // Logs once per flow: a privacy options form closed after a finished flow reapplies consent
    // and raises Finished without this line.
    if (!FlowFinished) {
        Engine::Log::Info("[GDPRConsent] Consent flow finished (" + std::string(reason) +
                          "). Status: " + std::string(Platform::ConsentStatusName(Status())));
        FlowFinished = true;
    }
    Finished.Raise();
}

Platform::ConsentStatus GDPRConsent::Status() {
    return services.consent != nullptr ? services.consent->Status() : ConsentStatus::Unknown;
}

// Required counts as a choice here, but not in ChoiceIsSettled.
bool GDPRConsent::HasChoice() {
    return Status() != ConsentStatus::Unknown;
}

bool GDPRConsent::ChoiceIsSettled() {
    const ConsentStatus status = Status();
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

bool GDPRConsent::ConsentIsGivenOrNotRequired() {
    const ConsentStatus status = Status();
    // Obtained only means the user has answered, so the stored purposes decide; Unknown and
    // Required give false.
    return status == ConsentStatus::NotRequired || (status == ConsentStatus::Obtained && PersonalizedAdsConsented());
}

bool GDPRConsent::PersonalizedAdsConsented() {
    return PersonalizedAdsConsented(ReadPurposeConsents());
}

bool GDPRConsent::PersonalizedAdsConsented(std::optional<std::string_view> purposes) {
    // The length check keeps s[3] in range. "1011" passes although its second character is '0',
    // "1101" fails on the third, and "111" is too short.
    if (!purposes || purposes->size() < 4) {
        return false;
    }
    const std::string_view s = *purposes;
    return s[0] == '1' && s[2] == '1' && s[3] == '1';
}

std::string GDPRConsent::ReadPurposeConsents() {
    if (services.preferences == nullptr) {
        Engine::Log::Error("[GDPRConsent] Could not read the TCF purpose consents: no device preferences");
        return std::string();
    }
    return services.preferences->GetString(TCF_PURPOSE_CONSENTS_KEY, "");
}

// Failures here are only logged, so FinishFlow still goes on to raise Finished.
void GDPRConsent::ApplySavedConsent() {
    if (services.mediation == nullptr) {
        Engine::Log::Error("[GDPRConsent] Could not apply GDPR consent to ad networks: no ad mediation service");
        return;
    }
    const bool given = ConsentIsGivenOrNotRequired();
    const Engine::Result<void> applied = services.mediation->SetConsent(given);
    if (!applied) {
        Engine::Log::Error("[GDPRConsent] Could not apply GDPR consent to ad networks: " + applied.Error().message);
        return;
    }
    Engine::Log::Info(std::string("[GDPRConsent] Applied GDPR consent ") + TrueFalse(given) +
                      " to ad networks (status " + std::string(Platform::ConsentStatusName(Status())) + ")");
}

} // namespace Crestavel::Ads
