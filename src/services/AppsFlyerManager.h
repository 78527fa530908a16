#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class WallClock;
class Os;
}

namespace Platform {
class AttributionService;
}

namespace Kivvy {

// Starts the attribution service and turns its conversion data into the "af_login" event, at most once every
// 300 s. It lives for the whole process; the newest one made is the one the service talks to.
class AppsFlyerManager final : public Engine::Node {
public:
    // 300 s in 100-nanosecond ticks.
    static constexpr std::int64_t LOGIN_INTERVAL_TICKS = 3'000'000'000;

    // Settings: the attribution account's key and app id are never logged.
    struct Settings {
        std::string devKey;
        std::string appID;
        bool isDebug = false;
        bool getConversionData = true;
        // Store links from the service open only when they are https to one of these hosts.
        std::vector<std::string> storeLinkHosts;
    };

    // The service, the OS (none: links are not opened) and the clock that times "af_login" must outlive the
    // manager. accountId gives the signed-in cloud account (none or empty: no id).
    AppsFlyerManager(Platform::AttributionService* attribution, Engine::Os* os, const Engine::WallClock& clock,
                     Settings settings, std::function<std::string()> accountId, std::string name = "AppsFlyerManager");
    ~AppsFlyerManager() override;

    static AppsFlyerManager* Instance() { return instance.Get(); }
    static inline bool initialized = false;
    // The moment of the last "af_login"; in memory only.
    static inline std::int64_t lastLoginTicks = 0;

    // Once, by the boot.
    void InitSDK();

    // The service's callbacks.
    void OnConversionDataSuccess(const std::string& conversionData);
    void OnConversionDataFail(const std::string& error);
    void OnAppOpenAttribution(const std::string& attributionData);
    void OnAppOpenAttributionFailure(const std::string& error);
    void OnInviteLinkGenerated(const std::string& link);
    void OnInviteLinkGeneratedFailure(const std::string& error);
    void OnOpenStoreLinkGenerated(const std::string& link);

    // https, no user part or port, and a host of the list (any case).
    static bool IsTrustedLink(std::string_view link, const std::vector<std::string>& hosts);

private:
    void ApplyCustomerUserId();

    static inline Engine::Weak<AppsFlyerManager> instance;

    Platform::AttributionService* attribution;
    Engine::Os* os;
    const Engine::WallClock& clock;
    Settings settings;
    std::function<std::string()> accountId;
    Engine::ScopedConnection consentLink; // sets the player's id once consent arrives after the start
};

} // namespace Kivvy
