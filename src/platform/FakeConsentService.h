#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ConsentService.h"

namespace Engine {
class PreferenceStore;
}

namespace Platform {

// Scripted consent-form service for tests. Each step answers at once, from a thread of its own (joined
// before the call returns, so a run repeats exactly), or is held until the test releases it. A form that is
// shown stores the scripted TCF purposes in the given preferences and moves to the scripted status.
class FakeConsentService final : public ConsentService {
public:
    enum class Delivery { Inline, ForeignThread, Hold };

    explicit FakeConsentService(Engine::PreferenceStore* preferences = nullptr) : preferences(preferences) {}

    void RequestInfoUpdate(Done done) override;
    ConsentStatus Status() const override { return status; }
    bool IsFormAvailable() const override { return formAvailable; }
    void LoadForm(Done loaded) override;
    void ShowForm(Done dismissed) override;
    bool PrivacyOptionsRequired() const override { return privacyOptionsRequired; }
    void ShowPrivacyOptionsForm(Done dismissed) override;

    // Answers the held steps, oldest first, the way `delivery` says (Hold answers inline).
    void ReleaseHeld();
    std::size_t HeldCount() const { return held.size(); }

    Delivery delivery = Delivery::Inline;
    ConsentStatus status = ConsentStatus::Unknown;
    ConsentStatus statusAfterUpdate = ConsentStatus::Required;
    ConsentStatus statusAfterForm = ConsentStatus::Obtained;
    std::string purposesAfterForm = "1111111111";
    bool formAvailable = true;
    bool privacyOptionsRequired = false;
    std::optional<std::string> updateError;
    std::optional<std::string> loadError;
    std::optional<std::string> dismissError;
    // "RequestInfoUpdate", "LoadForm", "ShowForm", "ShowPrivacyOptionsForm".
    std::vector<std::string> calls;
    // Whether each answer ran on the calling thread.
    std::vector<bool> answeredOnCallingThread;

private:
    struct Held {
        Done done;
        std::optional<std::string> error;
        std::optional<ConsentStatus> statusThen;
        bool storePurposes = false;
    };
    void Answer(Held step, Delivery how);
    void Deliver(Held step);

    Engine::PreferenceStore* preferences;
    std::vector<Held> held;
};

} // namespace Platform
