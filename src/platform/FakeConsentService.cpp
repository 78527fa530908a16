/*
 * Turns each request into a step with its callback, error and state change, then answers it
 * inline, from another thread or on release. Error and next status are fixed when the request is
 * made; the purposes are read when it is answered.
 */
#include "platform/FakeConsentService.h"

#include <thread>
#include <utility>

#include "engine/store/PreferenceStore.h"

namespace Platform {

void FakeConsentService::RequestInfoUpdate(Done done) {
    calls.emplace_back("RequestInfoUpdate");
    // A failed update carries no status, so the current one stays.
    Deliver({std::move(done), updateError, updateError ? std::nullopt : std::optional(statusAfterUpdate), false});
}

void FakeConsentService::LoadForm(Done loaded) {
    calls.emplace_back("LoadForm");
    Deliver({std::move(loaded), loadError, std::nullopt, false});
}

void FakeConsentService::ShowForm(Done dismissed) {
    calls.emplace_back("ShowForm");
    // The status moves and the purposes are stored even when dismissError is set.
    Deliver({std::move(dismissed), dismissError, statusAfterForm, true});
}

void FakeConsentService::ShowPrivacyOptionsForm(Done dismissed) {
    calls.emplace_back("ShowPrivacyOptionsForm");
    Deliver({std::move(dismissed), dismissError, statusAfterForm, true});
}

void FakeConsentService::Deliver(Held step) {
    if (delivery == Delivery::Hold) {
        held.push_back(std::move(step));
        return;
    }
    Answer(std::move(step), delivery);
}

void FakeConsentService::ReleaseHeld() {
    // Taken out before any callback runs, so a step that a callback causes to be held waits for
    // the next release.
    std::vector<Held> releasing = std::move(held);
    held.clear();
    for (Held& step : releasing) {
        Answer(std::move(step), delivery == Delivery::Hold ? Delivery::Inline : delivery);
    }
}

void FakeConsentService::Answer(Held step, Delivery how) {
    if (!step.done) {
        return;
    }
    // The service's own state changes before it answers, on the calling thread.
    if (step.statusThen) {
        status = *step.statusThen;
    }
    if (step.storePurposes && preferences != nullptr) {
        preferences->SetString("IABTCF_PurposeConsents", purposesAfterForm);
    }
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id answeredOn = caller;
    if (how == Delivery::ForeignThread) {
        std::thread worker([&step, &answeredOn] {
            answeredOn = std::this_thread::get_id();
            step.done(step.error);
        });
        // The join lets the thread use these locals by reference and puts its write of answeredOn
        // before the comparison below.
        worker.join();
    } else {
        step.done(step.error);
    }
    answeredOnCallingThread.push_back(answeredOn == caller);
}

} // namespace Platform
