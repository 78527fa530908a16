#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "economy/LuckyWheelPayload.h"
#include "engine/core/Event.h"
#include "services/RemoteConfigPayload.h"

namespace Engine {
class WallClock;
}

namespace Kivvy {

// The one access point to the accepted wheel payload. Process-wide: it survives a scene reload. Nothing is read
// until Initialize has given the wheel's segment count and icon keys. Main thread only.
class LuckyWheelConfig {
public:
    static constexpr const char* REMOTE_CONFIG_KEY = "lucky_wheel_config";

    LuckyWheelConfig() = delete;

    // Stores the wheel's shape and the clock the window is read with, then follows every activation of fetched
    // configuration (attached once) and reads the key now.
    static void Initialize(int wheelSlots, std::vector<std::string> iconKeys, const Engine::WallClock* clock);
    static void Refresh();

    static const std::shared_ptr<const LuckyWheelPayload>& Current();
    // Raised after every refresh, whether or not the payload changed.
    static Engine::Event<>& Changed();
    static bool IsRunningNow();
    static int CurrentWheelId();
    static int WheelSlots() { return wheelSlots; }
    static const std::vector<std::string>& IconKeys() { return iconKeys; }

    // The payload's rules, then: no pack may take the store item id of another paid item.
    static bool Validate(LuckyWheelPayload& candidate, std::string& error);
    // Whether a store item id belongs to a paid item other than a wheel pack; none: no id is taken.
    static void SetOtherPaidItemCheck(std::function<bool(std::string_view productId)> check);
    // "Wheel 3 is switched off, running: ... to ..., now ...".
    static std::string Describe(const LuckyWheelPayload& candidate);

    // Forgets the shape, the clock and the payload with its subscription. The scene's wheel does this when it
    // goes, so that nothing reads a dead scene's clock; the next Initialize reads the key again.
    static void Reset();

private:
    static RemoteConfigPayload<LuckyWheelPayload>& Payload();

    static inline std::unique_ptr<RemoteConfigPayload<LuckyWheelPayload>> payload; // made on first use
    static inline int wheelSlots = 0;
    static inline std::vector<std::string> iconKeys;
    static inline const Engine::WallClock* clock = nullptr;
    static inline std::function<bool(std::string_view)> otherPaidItem;
};

} // namespace Kivvy
