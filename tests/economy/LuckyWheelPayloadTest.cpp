/*
 * Checks how the lucky wheel's remote configuration is read, validated, logged and put into
 * effect. The first fixture passes JSON text straight to a payload reader wired to the wheel's own
 * Validate and Describe functions, and compares the parsed values and log lines, many of them from
 * a table of cases on disk. The second publishes values through a fake remote-config service and
 * watches the shared state of LuckyWheelConfig change. That state is static, so both fixtures
 * reset it after each test, and a manual clock decides what counts as now.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "economy/LuckyWheelConfig.h"
#include "economy/LuckyWheelPayload.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "platform/FakeRemoteConfigService.h"
#include "services/RemoteConfig.h"
#include "services/RemoteConfigPayload.h"
#include "shell/GameTime.h"

namespace {

using Engine::DateTime;
using Engine::DateTimeKind;
using Kivvy::LuckyWheelConfig;
using Kivvy::LuckyWheelPayload;
using Json = nlohmann::ordered_json;

// The icon names handed to the config at initialisation.
const std::vector<std::string> ICON_KEYS = {"icons16x9_0",  "icons16x9_1",   "icons16x9_2",
                                            "icons16x9_11", "tickets_small", "tickets_large"};

// A file that cannot be opened gives an empty string, and Json::parse then throws on it, so a
// missing data file fails the test.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path Data(const char* name) {
    return std::filesystem::path(KIVVY_TESTS_DIR) / "economy" / "data" / name;
}

// A row's payload: the base with its edits, or its own text.
std::string RowPayload(const Json& base, const Json& row) {
    // The text is used as it stands, so a row can hold input that is not valid JSON.
    if (row.contains("text")) {
        return row["text"].get<std::string>();
    }
    // Edits go to a copy, so one row cannot affect the next.
    Json payload = base;
    // The edits are kept in a named variable because items() refers to the object it is called on,
    // and a temporary would be gone before the loop ran.
    const Json edits = row.value("set", Json::object());
    for (const auto& [pointer, value] : edits.items()) {
        // Assigning through a pointer replaces a member, or creates it when the base has none.
        payload[Json::json_pointer(pointer)] = value;
    }
    // Removals run after the edits and in order. Taking an element out of an array moves the later
    // ones down, so a second removal from that array has to use the shifted index.
    const Json removals = row.value("remove", Json::array());
    for (const auto& pointer : removals) {
        const Json::json_pointer at(pointer.get<std::string>());
        // An array element is erased by position and an object member by key. For "/Tiers/0" the
        // parent is "/Tiers" and the last part "0" becomes begin() + 0.
        payload[at.parent_pointer()].erase(payload[at.parent_pointer()].is_array()
                                               ? payload[at.parent_pointer()].begin() + std::stoi(at.back())
                                               : payload[at.parent_pointer()].find(at.back()));
    }
    return payload.dump();
}

class LuckyWheelPayloadTest : public testing::Test {
protected:
    void SetUp() override {
        // The config is given a pointer to the fixture's clock, and TearDown resets it while that
        // clock still exists.
        LuckyWheelConfig::Initialize(8, ICON_KEYS, &clock);
        // Drops anything logged during initialisation, so that tests can read their own line at
        // index 0.
        log.Clear();
    }
    void TearDown() override { LuckyWheelConfig::Reset(); }

    // The same reading, checking and logging as the game's payload, without its subscription.
    Kivvy::RemoteConfigPayload<LuckyWheelPayload> payload{"lucky_wheel_config", "LuckyWheelConfig", "the wheel",
                                                          &LuckyWheelConfig::Validate, &LuckyWheelConfig::Describe};
    // The fixed time makes the "now" in the log lines and the running state exact.
    Engine::ManualWallClock clock{DateTime(2026, 3, 10, 12, 0, 0, DateTimeKind::Utc)};
    Engine::LogCapture log;
};

TEST_F(LuckyWheelPayloadTest, EveryVectorGivesItsResultAndExactLine) {
    const Json base = Json::parse(ReadText(Data("lucky_wheel_base.json")));
    const Json table = Json::parse(ReadText(Data("lucky_wheel_payload_vectors.json")));
    // An empty table would otherwise pass without checking anything.
    ASSERT_FALSE(table["rows"].empty());
    for (const Json& row : table["rows"]) {
        SCOPED_TRACE(row["case"].get<std::string>());
        log.Clear();
        const std::string text = RowPayload(base, row);
        const std::shared_ptr<const LuckyWheelPayload> parsed = payload.Parse(text);
        const Json& expect = row["expect"];
        // Each parse must log exactly one line, whether the payload is accepted or refused. A
        // different count ends the test at this row, as the line is read next.
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        const std::string line = log.Lines()[0].text;
        // A row expects one of four outcomes: accepted, rejected by a rule with its exact reason,
        // malformed with an exact message, or malformed in a way where only the start of the line
        // is compared.
        if (expect.value("accepted", false)) {
            ASSERT_NE(parsed, nullptr) << line;
            EXPECT_TRUE(line.starts_with("[LuckyWheelConfig] Wheel ")) << line;
            if (expect.contains("firstRunTickets")) {
                EXPECT_EQ(parsed->FirstRunTickets, expect["firstRunTickets"].get<int>());
            }
            if (expect.contains("start")) {
                EXPECT_EQ(parsed->Start(), *DateTime::ParseIso(expect["start"].get<std::string>()));
            }
        } else if (expect.contains("rejected")) {
            EXPECT_EQ(parsed, nullptr);
            EXPECT_EQ(line, "[LuckyWheelConfig] Rejected payload, the wheel stays off: " +
                                expect["rejected"].get<std::string>() + ".");
        } else if (expect.contains("malformed")) {
            EXPECT_EQ(parsed, nullptr);
            EXPECT_EQ(line, "[LuckyWheelConfig] Malformed payload, the wheel stays off: " +
                                expect["malformed"].get<std::string>());
        } else {
            EXPECT_EQ(parsed, nullptr);
            EXPECT_TRUE(line.starts_with("[LuckyWheelConfig] Malformed payload, the wheel stays off: ")) << line;
        }
    }
}

TEST_F(LuckyWheelPayloadTest, TheReadPayloadKeepsItsValuesAndSegmentOrder) {
    // The segments are split over two keys, six under "rewards" and two under "Wheel", which
    // together make the eight slots given to Initialize. "Wheel" stands first in the text, yet its
    // segments are expected last.
    const std::shared_ptr<const LuckyWheelPayload> parsed = payload.Parse(R"({
        "WheelId": 9, "IsActive": true, "StartUtc": "2026-03-01", "EndUtc": "2026-03-20",
        "MinRotations": 3, "SpinDuration": 0.5,
        "RewardTypes": [{"Name": "Coins", "Icon": "icons16x9_2"}],
        "Tiers": [{"RequiredSpins": 2, "Reward": {"Type": "Scrap", "Amount": 40},
                   "Wheel": [{"Name": "Coins", "Amount": 5, "Probability": 1},
                             {"Name": "Coins", "Amount": 6, "Probability": 1}],
                   "rewards": [{"Name": "Coins", "Amount": 1, "Probability": 12.5},
                               {"Name": "Coins", "Amount": 2, "Probability": 1},
                               {"Name": "Coins", "Amount": 3, "Probability": 1},
                               {"Name": "Coins", "Amount": 4, "Probability": 1},
                               {"Name": "Coins", "Amount": 7, "Probability": 1},
                               {"Name": "Coins", "Amount": 8, "Probability": 1}]}]})");
    ASSERT_NE(parsed, nullptr);
    const auto& wheel = parsed->Tiers[0]->Wheel;
    std::vector<int> amounts;
    for (const auto& segment : wheel) {
        amounts.push_back(segment->Amount);
    }
    EXPECT_EQ(amounts, (std::vector<int>{1, 2, 3, 4, 7, 8, 5, 6})) << "\"rewards\" first, then \"Wheel\"";
    EXPECT_EQ(wheel[0]->ToString(), "Reward { Name: Coins, Amount: 1, Probability: 12.5 }");
    // MinRotations is in the payload, so the fallback of 2 is ignored. MaxRotations is absent, so
    // its fallback of 6 is returned.
    EXPECT_EQ(parsed->MinRotationsOr(2), 3);
    EXPECT_EQ(parsed->MaxRotationsOr(6), 6);
    EXPECT_EQ(parsed->SpinDuration, 0.5);
    EXPECT_EQ(parsed->Tiers[0]->Reward->Amount, 40);
    // A date without a time is read as midnight UTC.
    EXPECT_EQ(log.Lines()[0].text, "[LuckyWheelConfig] Wheel 9 is running: 2026-03-01 00:00:00Z to 2026-03-20 "
                                   "00:00:00Z, now 2026-03-10 12:00:00Z.");

    // The window: start inside, end outside; switched off never runs.
    EXPECT_TRUE(parsed->IsRunningAt(DateTime(2026, 3, 1, 0, 0, 0, DateTimeKind::Utc)));
    // The end is exclusive: on 2026-03-20 at 00:00:00 the wheel has already stopped, while the
    // same moment of the start date counts as running.
    EXPECT_FALSE(parsed->IsRunningAt(DateTime(2026, 3, 20, 0, 0, 0, DateTimeKind::Utc)));
    EXPECT_FALSE(parsed->IsRunningAt(DateTime(2026, 2, 28, 23, 59, 59, DateTimeKind::Utc)));
}

TEST_F(LuckyWheelPayloadTest, AWindowIsSetEvenWhenALaterRuleFails) {
    // Only the id and the dates are filled in, so validation gets past the window and stops at the
    // missing reward types.
    LuckyWheelPayload candidate;
    candidate.WheelId = 1;
    candidate.StartUtc = "2026-03-01";
    candidate.EndUtc = "2026-03-02";
    std::string error;
    EXPECT_FALSE(LuckyWheelConfig::Validate(candidate, error));
    EXPECT_EQ(error, "RewardTypes is empty");
    // Validate writes the parsed window into the candidate before the later rule fails, which is
    // what lets Describe print the dates of a refused payload.
    EXPECT_EQ(candidate.End(), DateTime(2026, 3, 2, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(LuckyWheelConfig::Describe(candidate),
              "Wheel 1 is switched off, already ended: 2026-03-01 00:00:00Z to 2026-03-02 00:00:00Z, now "
              "2026-03-10 12:00:00Z");
}

// The published sample that a desktop player loads with the remote-config tool must pass the game's own rules.
TEST_F(LuckyWheelPayloadTest, ThePublishedSamplePayloadIsAccepted) {
    const std::string text =
        ReadText(std::filesystem::path(KIVVY_SOURCE_DIR) / "assets" / "remote-config" / "lucky_wheel_config.json");
    const std::shared_ptr<const LuckyWheelPayload> parsed = payload.Parse(text);
    ASSERT_NE(parsed, nullptr) << log.Lines().front().text;
    // The sample's own dates have to include the fixture's fixed time, so changing them can fail
    // this test even when the payload is otherwise valid.
    EXPECT_TRUE(parsed->IsRunningAt(clock.UtcNow()));
}

class LuckyWheelConfigTest : public testing::Test {
protected:
    void TearDown() override { LuckyWheelConfig::Reset(); }
    // Replaces the whole backend with one value and runs a fetch, as a live refresh would.
    void Publish(std::string value) {
        fake.backend = {{"lucky_wheel_config", std::move(value)}};
        // Real time moves on by a full data lifetime first, so that values from an earlier call
        // count as expired and are fetched anew.
        engineClock.AdvanceRealOnly(Kivvy::RemoteConfig::DataLifetime.TotalSeconds());
        // Tests read the config straight after this, without ticking the runner again, so the
        // fetch has to finish inside Start.
        EXPECT_EQ(runner.Start(Kivvy::RemoteConfig::FetchAndActivate(5), engineClock), 0u);
    }

    // The order matters: the fake service uses the clock and the scope uses the fake, so each is
    // built after what it needs and destroyed before it.
    Engine::FrameClock engineClock;
    Platform::FakeRemoteConfigService fake{engineClock};
    Kivvy::RemoteConfig::ScopedService scope{fake};
    Engine::RoutineRunner runner;
    Engine::ManualWallClock clock{DateTime(2026, 3, 10, 12, 0, 0, DateTimeKind::Utc)};
    Engine::LogCapture log;
};

TEST_F(LuckyWheelConfigTest, FollowsEachFetchAndSwitchesOffOnABadOne) {
    int changes = 0;
    // Connected before Initialize, so the final count of 3 covers Initialize and the two Publish
    // calls.
    Engine::ScopedConnection changed = LuckyWheelConfig::Changed().Add([&] { ++changes; });
    LuckyWheelConfig::Initialize(8, ICON_KEYS, &clock);
    // Before the first fetch there is no payload and the wheel id reads 0, but the slot count is
    // already known from Initialize.
    EXPECT_EQ(LuckyWheelConfig::Current(), nullptr);
    EXPECT_FALSE(LuckyWheelConfig::IsRunningNow());
    EXPECT_EQ(LuckyWheelConfig::CurrentWheelId(), 0);
    EXPECT_EQ(LuckyWheelConfig::WheelSlots(), 8);

    Publish(ReadText(Data("lucky_wheel_base.json")));
    ASSERT_NE(LuckyWheelConfig::Current(), nullptr);
    EXPECT_TRUE(LuckyWheelConfig::IsRunningNow());
    EXPECT_EQ(LuckyWheelConfig::CurrentWheelId(), 3);
    // Moving the clock is enough to stop the wheel, with no new fetch, because the running state
    // is worked out when asked.
    clock.Set(DateTime(2026, 4, 1, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_FALSE(LuckyWheelConfig::IsRunningNow()) << "the end is outside the window";

    // A payload that fails the rules clears the current one and does not leave the last good wheel
    // in place, so the id falls back to 0.
    Publish(R"({"WheelId": 3, "Tiers": []})");
    EXPECT_EQ(LuckyWheelConfig::Current(), nullptr);
    EXPECT_EQ(LuckyWheelConfig::CurrentWheelId(), 0);
    EXPECT_EQ(changes, 3) << "raised on every refresh";
}

} // namespace
