#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace Platform {

// What the attribution service tells the game after its start. Calls arrive on the main thread.
class AttributionListener {
public:
    virtual ~AttributionListener() = default;
    // A JSON object of the install's attribution.
    virtual void OnConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
    virtual void OnInviteLinkGenerated(const std::string& link) = 0;
    virtual void OnInviteLinkGeneratedFailure(const std::string& error) = 0;
    virtual void OnOpenStoreLinkGenerated(const std::string& link) = 0;
};

// One ad impression's revenue, as the attribution service takes it.
struct AdRevenueRecord {
    std::string monetizationNetwork;
    std::string mediationNetwork;
    std::string currency;
    double revenue = 0;
    std::vector<std::pair<std::string, std::string>> extra; // text parameters, in order
};

// The install-attribution service: named in-app events whose values are all texts, in order, and ad revenue.
class AttributionService {
public:
    // The attribution client's name for the game's ad mediation service.
    static constexpr std::string_view MEDIATION_NETWORK = "ad_mediation";

    virtual ~AttributionService() = default;
    [[nodiscard]] virtual Engine::Result<void>
    LogEvent(std::string_view name, const std::vector<std::pair<std::string, std::string>>& values) = 0;
    [[nodiscard]] virtual Engine::Result<void> LogAdRevenue(const AdRevenueRecord& record) = 0;

    // The start: debug mode, the player's id, the account's key and app id, the listener (none: no
    // conversion data is asked for; it must outlive the service), TCF data collection, then Start.
    virtual void SetIsDebug(bool debug) = 0;
    virtual void SetCustomerUserId(std::string_view userId) = 0;
    virtual void Init(std::string_view devKey, std::string_view appId, AttributionListener* listener) = 0;
    virtual void EnableTcfDataCollection(bool enabled) = 0;
    virtual void Start() = 0;
};

} // namespace Platform
