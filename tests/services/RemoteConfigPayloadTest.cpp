/*
 * Checks how a remote config value becomes a typed object that switches a feature on or off.
 * MakePayload ties one key to a small struct, a validator and a describing function; Parse is
 * tested directly, and Initialize through real fetches against a fake service. Each activation
 * makes the payload parse its key again, replace its current object and raise Changed. The clock,
 * the fake and the captured log are shared by the fixture, and the service must be installed
 * before a payload initializes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "platform/FakeRemoteConfigService.h"
#include "services/RemoteConfig.h"
#include "services/RemoteConfigPayload.h"

namespace {

using Kivvy::RemoteConfig;
using Kivvy::RemoteConfigPayload;

constexpr const char* KEY = "lucky_wheel_config";

struct TestWheel {
    // The default would fail the validator's check for a positive id, so a payload that never sets
    // an id does not pass as a wheel.
    int wheelId = -1;
    std::string name;
    int doubled = 0; // completed by the validator

    // Maps JSON names to fields. The doubled field is left out on purpose of the mapping, so a
    // value there can come from the validator alone.
    template <class A> void Members(A& a) {
        a("WheelId", wheelId);
        a("Name", name);
    }
};

// The validator refuses a wheel by returning false with a reason in error, and may also change the
// wheel it accepts. The last function gives the text logged for an accepted wheel.
RemoteConfigPayload<TestWheel> MakePayload() {
    return RemoteConfigPayload<TestWheel>(
        KEY, "LuckyWheelConfig", "the wheel",
        [](TestWheel& wheel, std::string& error) {
            if (wheel.wheelId <= 0) {
                error = "\"WheelId\" must be positive";
                return false;
            }
            // Throwing is the other way to fail: Parse catches it and reports the payload as
            // malformed with the exception's text, where a returned false is reported as rejected.
            if (wheel.name == "explode") {
                throw std::runtime_error("validator broke");
            }
            wheel.doubled = wheel.wheelId * 2;
            return true;
        },
        [](const TestWheel& wheel) { return "Wheel " + std::to_string(wheel.wheelId) + " is " + wheel.name; });
}

class RemoteConfigPayloadTest : public testing::Test {
protected:
    // One fetch of the backend's values, activated at once; each comes after the cache has gone stale.
    void FetchAndActivate(std::string value) {
        fake.backend = {{KEY, std::move(value)}};
        // Real time moves by the whole cache lifetime before each fetch; otherwise the fetch could
        // be answered from the values already held and the new backend value would not arrive.
        clock.AdvanceRealOnly(RemoteConfig::DataLifetime.TotalSeconds());
        // Start gives 0 when the routine ended in its first pass, so the payload has already been
        // refreshed when this helper returns.
        EXPECT_EQ(runner.Start(RemoteConfig::FetchAndActivate(5), clock), 0u);
    }

    Engine::FrameClock clock;
    Platform::FakeRemoteConfigService fake{clock};
    // RemoteConfig is used through static calls, so the fake has to be installed for the length of
    // a test. Declared after the fake, the scope ends before the fake is destroyed.
    RemoteConfig::ScopedService scope{fake};
    Engine::RoutineRunner runner;
    Engine::LogCapture log;
};

TEST_F(RemoteConfigPayloadTest, EachKindOfValueGivesItsLineAndResult) {
    const RemoteConfigPayload<TestWheel> payload = MakePayload();
    struct Case {
        const char* json;
        bool accepted;
        Engine::LogLevel level;
        std::string line;
    };
    // Blank text, including pure whitespace, means the feature is off and logs at Info. The other
    // refusals log at Error, with one wording each for no object, a failed validation and
    // malformed content. An unknown JSON member is ignored.
    const Case cases[] = {
        {"", false, Engine::LogLevel::Info, "[LuckyWheelConfig] 'lucky_wheel_config' is empty, the wheel is off."},
        {" \n\t ", false, Engine::LogLevel::Info,
         "[LuckyWheelConfig] 'lucky_wheel_config' is empty, the wheel is off."},
        {"null", false, Engine::LogLevel::Error,
         "[LuckyWheelConfig] 'lucky_wheel_config' holds no object, the wheel stays off."},
        {R"({"WheelId": 0})", false, Engine::LogLevel::Error,
         "[LuckyWheelConfig] Rejected payload, the wheel stays off: \"WheelId\" must be positive."},
        {R"({"WheelId": 7, "Name": "spring", "Unknown": [1]})", true, Engine::LogLevel::Info,
         "[LuckyWheelConfig] Wheel 7 is spring."},
        {R"([1, 2])", false, Engine::LogLevel::Error,
         "[LuckyWheelConfig] Malformed payload, the wheel stays off: the document is not a JSON object"},
        {R"({"WheelId": "seven"})", false, Engine::LogLevel::Error,
         "[LuckyWheelConfig] Malformed payload, the wheel stays off: WheelId: unexpected string"},
        {R"({"WheelId": 3, "Name": "explode"})", false, Engine::LogLevel::Error,
         "[LuckyWheelConfig] Malformed payload, the wheel stays off: validator broke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        const std::shared_ptr<const TestWheel> parsed = payload.Parse(c.json);
        EXPECT_EQ(parsed != nullptr, c.accepted);
        // Fatal, because the next two checks index the first line; it also holds Parse to exactly
        // one line for each value.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, c.level);
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
    log.Clear();
    // The parser's own message is not pinned here, only the prefix before it and that no full stop
    // is added after it. The rejected line above does end in one.
    payload.Parse("{not json");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Lines()[0].text.starts_with("[LuckyWheelConfig] Malformed payload, the wheel stays off: "));
    EXPECT_FALSE(log.Lines()[0].text.ends_with("."));
    // The JSON holds no doubled value; the validator computes 4 * 2 = 8 on the object before Parse
    // hands it out as const.
    EXPECT_EQ(payload.Parse(R"({"WheelId": 4})")->doubled, 8) << "the validator completes the payload";
}

TEST_F(RemoteConfigPayloadTest, EveryActivationRefreshesAndABadNewValueSwitchesTheFeatureOff) {
    RemoteConfigPayload<TestWheel> payload = MakePayload();
    int changes = 0;
    Engine::ScopedConnection changed = payload.Changed.Add([&] { ++changes; });
    // The count is taken before Initialize and compared as a difference, so listeners attached
    // elsewhere do not upset the check.
    const std::size_t listeners = RemoteConfig::OnActivated.Count(); // the game's own payloads may listen too
    payload.Initialize();
    EXPECT_EQ(payload.Current(), nullptr) << "nothing fetched: the empty default";
    EXPECT_EQ(changes, 1);
    // A second call attaches no second listener but still refreshes and raises Changed, which
    // brings the count to 2 before the first fetch.
    payload.Initialize();
    EXPECT_EQ(RemoteConfig::OnActivated.Count(), listeners + 1) << "attached the first time only";

    FetchAndActivate(R"({"WheelId": 2, "Name": "summer"})");
    ASSERT_NE(payload.Current(), nullptr);
    EXPECT_EQ(payload.Current()->wheelId, 2);
    // Holding the pointer keeps the old object alive, so the next one cannot be placed at the same
    // address and the pointer comparison below is meaningful.
    const std::shared_ptr<const TestWheel> first = payload.Current();
    FetchAndActivate(R"({"WheelId": 2, "Name": "summer"})");
    // Two calls of Initialize and two fetches: 2 + 2 = 4.
    EXPECT_EQ(changes, 4) << "raised on every refresh, also with the same value";
    EXPECT_NE(payload.Current(), first) << "a new fetch gives a new object";
    EXPECT_EQ(first->name, "summer") << "the old one is left as it was";

    FetchAndActivate(R"({"WheelId": -5})");
    EXPECT_EQ(payload.Current(), nullptr);
    // Logged on the step from a usable value to none. The two refreshes by Initialize, which found
    // nothing before and nothing after, did not log it, hence a count of 1 over the whole log.
    EXPECT_EQ(log.Count("[LuckyWheelConfig] No usable 'lucky_wheel_config' any more, the wheel is off."), 1);
    // Turns the feature on again, so that the blank value below has something to switch off.
    FetchAndActivate(R"({"WheelId": 3})");
    ASSERT_NE(payload.Current(), nullptr);

    log.Clear();
    FetchAndActivate("   ");
    std::vector<std::string> wheelLines;
    for (const auto& line : log.Lines()) {
        // RemoteConfig writes its own lines to the same log during a fetch, so the payload's lines
        // are picked out by their prefix.
        if (line.text.starts_with("[LuckyWheelConfig]")) {
            wheelLines.push_back(line.text);
        }
    }
    ASSERT_EQ(wheelLines.size(), 2u);
    EXPECT_EQ(wheelLines[0], "[LuckyWheelConfig] 'lucky_wheel_config' is empty, the wheel is off.");
    EXPECT_EQ(wheelLines[1], "[LuckyWheelConfig] No usable 'lucky_wheel_config' any more, the wheel is off.");
    EXPECT_EQ(payload.Current(), nullptr);
    // Three more fetches since the count stood at 4, each raising Changed once whether the value
    // was usable or not.
    EXPECT_EQ(changes, 7);
}

TEST_F(RemoteConfigPayloadTest, AFailingListenerDoesNotKeepThePayloadFromRefreshing) {
    // Attached before the payload, so it throws before the payload's own listener gets its turn.
    Engine::ScopedConnection failing =
        RemoteConfig::OnActivated.Add([] { throw std::runtime_error("another feature broke"); });
    RemoteConfigPayload<TestWheel> payload = MakePayload();
    payload.Initialize();
    FetchAndActivate(R"({"WheelId": 9, "Name": "autumn"})");
    ASSERT_NE(payload.Current(), nullptr);
    EXPECT_EQ(payload.Current()->wheelId, 9);
    EXPECT_EQ(log.Count("[RemoteConfig] An activation listener failed: another feature broke"), 1);
}

} // namespace
