/*
 * Answers consent requests from stored preferences and a presenter's form. The status is derived
 * from the saved answer, and callbacks go through the main-thread queue, so none runs inside the
 * call that asked for it.
 */
#include "platform/DesktopConsentService.h"

#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "engine/store/PreferenceStore.h"

namespace Platform {

DesktopConsentService::DesktopConsentService(Engine::PreferenceStore& preferences, Engine::MainThreadQueue& mainThread,
                                             ConsentFormPresenter* presenter)
    : preferences(preferences), mainThread(mainThread), presenter(presenter) {}

void DesktopConsentService::Post(Done done, std::optional<std::string> error) {
    if (!done) {
        return;
    }
    mainThread.Post([done = std::move(done), error = std::move(error)] { done(error); });
}

void DesktopConsentService::RequestInfoUpdate(Done done) {
    updated = true;
    Post(std::move(done), std::nullopt);
}

ConsentStatus DesktopConsentService::Status() const {
    // A saved answer counts as obtained even when the player refused, and it wins before any
    // update request.
    if (preferences.GetInt(ANSWERED_KEY, 0) == 1) {
        return ConsentStatus::Obtained;
    }
    return updated ? ConsentStatus::Required : ConsentStatus::Unknown;
}

void DesktopConsentService::LoadForm(Done loaded) {
    Post(std::move(loaded), presenter != nullptr ? std::nullopt : std::optional<std::string>("no consent form"));
}

void DesktopConsentService::ShowForm(Done dismissed) {
    if (presenter == nullptr) {
        Post(std::move(dismissed), std::string("no consent form"));
        return;
    }
    // Shared because either of two paths may take it: the form's answer, or the failure below.
    auto shared = std::make_shared<Done>(std::move(dismissed));
    const bool shown = presenter->Present([this, shared](bool accepted) {
        // The purposes are written before the flag, so Status does not report Obtained ahead of
        // them.
        preferences.SetString(PURPOSES_KEY, accepted ? ALL_PURPOSES : NO_PURPOSES);
        preferences.SetInt(ANSWERED_KEY, 1);
        Post(std::move(*shared), std::nullopt);
    });
    if (!shown) {
        Post(std::move(*shared), std::string("the consent form cannot be shown"));
    }
}

} // namespace Platform
