/*
 * Starts the attribution service and reacts to what it reports back. InitSDK hands the service one
 * process-wide listener, which passes callbacks on to the manager currently registered as the
 * instance. Conversion data is parsed as JSON and sent back to the same service as "af_login",
 * limited by a static timestamp that managers share. A generated store link is checked against the
 * configured hosts before the OS is asked to open it; the other callbacks just write a log line.
 * The player's id waits for consent, while the service itself starts without waiting.
 */
#include "services/AppsFlyerManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/os/Os.h"
#include "platform/AttributionService.h"
#include "services/GDPRConsent.h"
#include "shell/GameTime.h"

namespace Kivvy {
namespace {

using Crestavel::Ads::GDPRConsent;

// The service keeps its listener for the whole run: this one lives as long and hands each call to the newest
// manager that is still alive.
class Forwarder final : public Platform::AttributionListener {
public:
    void OnConversionDataSuccess(const std::string& data) override {
        Forward([&](AppsFlyerManager& m) { m.OnConversionDataSuccess(data); });
    }
    void OnConversionDataFail(const std::string& error) override {
        Forward([&](AppsFlyerManager& m) { m.OnConversionDataFail(error); });
    }
    void OnAppOpenAttribution(const std::string& data) override {
        Forward([&](AppsFlyerManager& m) { m.OnAppOpenAttribution(data); });
    }
    void OnAppOpenAttributionFailure(const std::string& error) override {
        Forward([&](AppsFlyerManager& m) { m.OnAppOpenAttributionFailure(error); });
    }
    void OnInviteLinkGenerated(const std::string& link) override {
        Forward([&](AppsFlyerManager& m) { m.OnInviteLinkGenerated(link); });
    }
    void OnInviteLinkGeneratedFailure(const std::string& error) override {
        Forward([&](AppsFlyerManager& m) { m.OnInviteLinkGeneratedFailure(error); });
    }
    void OnOpenStoreLinkGenerated(const std::string& link) override {
        Forward([&](AppsFlyerManager& m) { m.OnOpenStoreLinkGenerated(link); });
    }

private:
    // Looks the manager up at call time, so a callback that arrives when none is alive is dropped
    // silently. The call runs before Forward returns, which is why the lambdas above may capture
    // their arguments by reference.
    template <class Call> static void Forward(Call call) {
        if (AppsFlyerManager* manager = AppsFlyerManager::Instance()) {
            call(*manager);
        }
    }
};

Forwarder& TheForwarder() {
    // Built on first use and kept until the program exits, so the pointer given to Init stays
    // valid even after the manager that passed it is gone.
    static Forwarder forwarder;
    return forwarder;
}

void Debug(std::string_view tag, std::string_view text) {
    Engine::Log::Info("[AppsFlyerManager] " + std::string(tag) + ": " + std::string(text));
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 0x7f can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A value of the conversion data as text; "" when absent.
std::string TextOf(const nlohmann::json& map, const char* key) {
    if (!map.is_object()) {
        return std::string();
    }
    const auto found = map.find(key);
    if (found == map.end() || found->is_null()) {
        return std::string();
    }
    if (found->is_string()) {
        return found->get<std::string>();
    }
    // Numbers and booleans become their JSON text, so true gives "true". The replace handler
    // substitutes invalid UTF-8, where the default one would throw.
    return found->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

AppsFlyerManager::AppsFlyerManager(Platform::AttributionService* attribution, Engine::Os* os,
                                   const Engine::WallClock& clock, Settings settings,
                                   std::function<std::string()> accountId, std::string name)
    : Node(std::move(name)), attribution(attribution), os(os), clock(clock), settings(std::move(settings)),
      accountId(std::move(accountId)) {
    // Registration happens on construction, not in InitSDK: from here on callbacks reach this
    // manager instead of an earlier one.
    instance = this;
}

AppsFlyerManager::~AppsFlyerManager() = default;

void AppsFlyerManager::InitSDK() {
    if (attribution == nullptr) {
        Engine::Log::Error("[AppsFlyerManager] No attribution service; attribution stays off.");
        return;
    }
    attribution->SetIsDebug(settings.isDebug);
    // The player's id goes to the service only once consent is given (or not needed), which may be later.
    if (GDPRConsent::ConsentIsGivenOrNotRequired()) {
        ApplyCustomerUserId();
    } else {
        // The subscription stays in place while consent is still missing, so a later Finished can
        // succeed. Clearing the link comes last in the handler, because nothing captured may be
        // needed once the subscription is dropped.
        consentLink = GDPRConsent::Finished.Add([this] {
            if (GDPRConsent::ConsentIsGivenOrNotRequired()) {
                ApplyCustomerUserId();
                consentLink = Engine::Connection();
            }
        });
    }
    // With getConversionData off the service gets no listener at all, so the link callbacks don't
    // arrive through the forwarder either.
    attribution->Init(settings.devKey, settings.appID, settings.getConversionData ? &TheForwarder() : nullptr);
    attribution->EnableTcfDataCollection(true);
    attribution->Start();
    initialized = true;
}

void AppsFlyerManager::ApplyCustomerUserId() {
    // The account is read at this moment, so late consent picks up whoever is signed in by then.
    // Callers must have checked attribution for null, as InitSDK does before both paths here.
    const std::string id = accountId ? accountId() : std::string();
    if (!id.empty()) {
        attribution->SetCustomerUserId(id);
    }
}

void AppsFlyerManager::OnConversionDataSuccess(const std::string& conversionData) {
    if (conversionData.empty()) {
        Debug("didReceiveConversionData", "conversionData string is null or empty");
        return;
    }
    Debug("didReceiveConversionData", conversionData);
    const std::int64_t now = GameTime::UtcNow(clock).Ticks();
    // A gap of exactly 3,000,000,000 ticks is still skipped; 3,000,000,001 passes. The initial 0
    // lets the first report through.
    if (now - lastLoginTicks <= LOGIN_INTERVAL_TICKS) {
        return;
    }
    // Stored before parsing and sending, so malformed data or a failed send also uses up the
    // interval.
    lastLoginTicks = now;
    // Passing false turns off exceptions: bad JSON yields a discarded value, which is not an
    // object. TextOf then returns "" for each key, and the event still goes out with five empty
    // values.
    const nlohmann::json map = nlohmann::json::parse(conversionData, nullptr, false);
    if (!map.is_object()) {
        Engine::Log::Warning("[AppsFlyerManager] The conversion data is not a JSON object; its values are empty.");
    }
    const std::vector<std::pair<std::string, std::string>> values = {
        {"af_status", TextOf(map, "af_status")},       {"media_source", TextOf(map, "media_source")},
        {"campaign", TextOf(map, "campaign")},         {"is_first_launch", TextOf(map, "is_first_launch")},
        {"install_time", TextOf(map, "install_time")},
    };
    if (attribution == nullptr) {
        return;
    }
    const Engine::Result<void> sent = attribution->LogEvent("af_login", values);
    if (!sent) {
        Engine::Log::Warning("[AppsFlyerManager] Could not report 'af_login': " + sent.Error().message);
    }
}

void AppsFlyerManager::OnConversionDataFail(const std::string& error) {
    Debug("didReceiveConversionDataWithError", error);
}

void AppsFlyerManager::OnAppOpenAttribution(const std::string& attributionData) {
    if (!attributionData.empty()) {
        Debug("onAppOpenAttribution", attributionData);
    }
}

void AppsFlyerManager::OnAppOpenAttributionFailure(const std::string& error) {
    Debug("onAppOpenAttributionFailure", error);
}

void AppsFlyerManager::OnInviteLinkGenerated(const std::string& link) {
    Debug("onInviteLinkGenerated", link);
}

void AppsFlyerManager::OnInviteLinkGeneratedFailure(const std::string& error) {
    Debug("onInviteLinkGeneratedFailure", error);
}

void AppsFlyerManager::OnOpenStoreLinkGenerated(const std::string& link) {
    Debug("onOpenStoreLinkGenerated", link);
    // The link comes from outside: only the store's own pages open.
    if (!IsTrustedLink(link, settings.storeLinkHosts)) {
        Engine::Log::Warning("[AppsFlyerManager] The store link is not https to a known host; it is not opened.");
        return;
    }
    // The null test comes first, so a manager without an OS ends in the same warning as a failed
    // open.
    if (os == nullptr || !os->OpenUrl(link)) {
        Engine::Log::Warning("[AppsFlyerManager] The store link did not open.");
    }
}

bool AppsFlyerManager::IsTrustedLink(std::string_view link, const std::vector<std::string>& hosts) {
    constexpr std::string_view SCHEME = "https://";
    // A link that is nothing but the scheme (8 characters) is refused here too.
    if (link.size() <= SCHEME.size() || Lower(link.substr(0, SCHEME.size())) != SCHEME) {
        return false;
    }
    // Scans the whole link, path and query included, for control characters, spaces, DEL and
    // backslashes. Some URL parsers read a backslash as a slash and would see a different host.
    for (const char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\') {
            return false;
        }
    }
    const std::string_view rest = link.substr(SCHEME.size());
    // Without a "/", "?" or "#" the search gives npos, and substr then takes all the rest as the
    // authority.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user part or a port could make the host read differently than it looks.
    if (authority.empty() || authority.find_first_of("@:") != std::string_view::npos) {
        return false;
    }
    const std::string host = Lower(authority);
    // Whole names are compared, so a subdomain of a listed host does not match, and an empty list
    // refuses every link.
    return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& known) { return Lower(known) == host; });
}

} // namespace Kivvy
