#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// The player's consent as the consent-form service knows it.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

std::string_view ConsentStatusName(ConsentStatus status);

// The consent-form service: it updates what it knows of the player's consent, loads and shows its form, and
// stores the standard TCF values in the device's preferences. Its callbacks may arrive on any thread; an
// empty error means success.
class ConsentService {
public:
    using Done = std::function<void(const std::optional<std::string>& error)>;

    virtual ~ConsentService() = default;
    virtual void RequestInfoUpdate(Done done) = 0;
    virtual ConsentStatus Status() const = 0;
    virtual bool IsFormAvailable() const = 0;
    virtual void LoadForm(Done loaded) = 0;
    // The loaded form; dismissed once the player has answered.
    virtual void ShowForm(Done dismissed) = 0;
    virtual bool PrivacyOptionsRequired() const = 0;
    virtual void ShowPrivacyOptionsForm(Done dismissed) = 0;
};

} // namespace Platform
