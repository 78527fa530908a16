/*
 * Holds the accepted wheel payload for the whole process and answers whether a wheel is running
 * and which one. Initialize stores the shape and clock first and only then starts the
 * RemoteConfigPayload, which calls back into Validate and Describe; Refresh, Current and Changed
 * forward to that same object.
 */
#include "economy/LuckyWheelConfig.h"

#include "shell/GameTime.h"

namespace Kivvy {

RemoteConfigPayload<LuckyWheelPayload>& LuckyWheelConfig::Payload() {
    if (payload == nullptr) {
        payload = std::make_unique<RemoteConfigPayload<LuckyWheelPayload>>(
            REMOTE_CONFIG_KEY, "LuckyWheelConfig", "the wheel", &LuckyWheelConfig::Validate, &LuckyWheelConfig::Describe);
    }
    return *payload;
}

void LuckyWheelConfig::Initialize(int slots, std::vector<std::string> keys, const Engine::WallClock* wallClock) {
    wheelSlots = slots;
    iconKeys = std::move(keys);
    clock = wallClock;
    // This must stay last: reading the key runs Validate, which compares each tier with wheelSlots
    // and iconKeys.
    Payload().Initialize();
}

void LuckyWheelConfig::Refresh() {
    Payload().Refresh();
}

const std::shared_ptr<const LuckyWheelPayload>& LuckyWheelConfig::Current() {
    return Payload().Current();
}

Engine::Event<>& LuckyWheelConfig::Changed() {
    return Payload().Changed;
}

bool LuckyWheelConfig::IsRunningNow() {
    const auto& current = Current();
    return current != nullptr && current->IsRunningAt(GameTime::UtcNow(clock));
}

int LuckyWheelConfig::CurrentWheelId() {
    const auto& current = Current();
    // 0 stands for no wheel; it cannot clash with an accepted one, whose id is at least 1.
    return current != nullptr ? current->WheelId : 0;
}

bool LuckyWheelConfig::Validate(LuckyWheelPayload& candidate, std::string& error) {
    if (!candidate.Validate(wheelSlots, iconKeys, error)) {
        return false;
    }
    if (otherPaidItem) {
        for (const auto& offer : candidate.TicketOffers) {
            if (offer && otherPaidItem(offer->ProductId)) {
                error = "ticket offer '" + offer->ProductId + "' is the id of another paid item";
                return false;
            }
        }
    }
    return true;
}

void LuckyWheelConfig::SetOtherPaidItemCheck(std::function<bool(std::string_view productId)> check) {
    otherPaidItem = std::move(check);
}

std::string LuckyWheelConfig::Describe(const LuckyWheelPayload& candidate) {
    return "Wheel " + std::to_string(candidate.WheelId) + " is " + (candidate.IsActive ? "" : "switched off, ") +
           candidate.Window().Describe(GameTime::UtcNow(clock));
}

void LuckyWheelConfig::Reset() {
    // This also destroys the Changed event, so references obtained from Changed() or Current()
    // earlier must not be used afterwards.
    payload.reset();
    wheelSlots = 0;
    iconKeys.clear();
    clock = nullptr;
    otherPaidItem = nullptr;
}

} // namespace Kivvy
