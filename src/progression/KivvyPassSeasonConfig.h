#pragma once

#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "services/RemoteConfigPayload.h"
#include "shell/UtcWindow.h"

namespace Kivvy {

// The pass season delivered by remote configuration: a half-open UTC window, accepted only for the season whose
// rewards this build ships. Process-wide, as the remote configuration is.
class KivvyPassSeasonConfig {
public:
    static constexpr const char* REMOTE_CONFIG_KEY = "kivvy_pass_season";

    // The payload object; Window is not read but set by Validate.
    struct Season {
        int SeasonId = -1;
        std::string StartUtc;
        std::string EndUtc;
        UtcWindow Window;

        template <class A> void Members(A& a) {
            a("seasonId", SeasonId);
            a("startUtc", StartUtc);
            a("endUtc", EndUtc);
        }
    };

    KivvyPassSeasonConfig() = delete;

    // Remembers the build's season, follows every configuration activation (attached once) and reads the
    // value now.
    static void Initialize(int buildSeasonId);
    static void Refresh();

    static bool Validate(Season& candidate, std::string& error);
    // "Season {id} is {window described at now}", with the device's now.
    static std::string Describe(const Season& candidate);

    // The last payload that parsed and validated; none while the pass is off.
    static const std::shared_ptr<const Season>& Current() { return season.Current(); }
    // The window's bounds; the zero time without a payload.
    static Engine::DateTime Start();
    static Engine::DateTime End();
    static bool IsRunningNow(Engine::DateTime utcNow);

    static inline int shippedSeasonId = -1;
    static inline RemoteConfigPayload<Season> season{REMOTE_CONFIG_KEY, "KivvyPassSeasonConfig", "Kivvy Pass",
                                                     &KivvyPassSeasonConfig::Validate,
                                                     &KivvyPassSeasonConfig::Describe};
};

} // namespace Kivvy
