/*
 * Tests the two desktop services that append analytics and attribution events to a file, one JSON
 * object per line. Most tests let a service write inside an inner scope, then read the file back
 * from outside and parse each line by itself. Other tests hand the services paths that cannot take
 * data, or files whose last line was cut short. The attribution service also reports to a
 * listener, and that answer is queued on a main-thread queue that the test must pump itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/JsonLinesAnalyticsService.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/JsonLinesAttributionService.h"
#include "support/TemporaryFolder.h"

// Reading with ordered_json keeps the keys as they stand in the file. The plain json type sorts
// keys, so it would show a, distance, truck and hide a wrong order.
TEST(JsonLinesAnalyticsServiceTest, WritesOneReadableLinePerEventInParameterOrder) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivvy-analytics-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "analytics.jsonl";
    {
        // The service lives only in this block, so it is destroyed before the file is opened for
        // reading.
        Platform::JsonLinesAnalyticsService service(file);
        ASSERT_TRUE(service.LogEvent("job_started",
                                     {{"truck", std::string("Rusty")}, {"distance", 12.5}, {"a", std::int64_t{3}}}));
        // The byte 0xff is not valid UTF-8, and nlohmann's dump throws on such text by default.
        // The event must still be accepted and its line must still parse.
        ASSERT_TRUE(service.LogEvent("shop_entered", {{"source", std::string("city\xff")}}));
        ASSERT_TRUE(service.SetUserProperty("environment", "kivvy"));
    }
    std::ifstream in(file);
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    // Two events and one user property: a property takes a line of its own in the same file.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "job_started");
    // Comparing the dumped text checks order and types together: 12.5 stays a fraction, and the
    // int64 3 is written as 3, not as 3.0 or a string.
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"truck":"Rusty","distance":12.5,"a":3})");
    EXPECT_EQ(lines[1]["event"], "shop_entered");
    EXPECT_EQ(lines[2]["userProperty"], "environment");
    std::filesystem::remove_all(folder);
}

// Constructing the service on a missing folder must not throw. The failure shows up as false from
// LogEvent.
TEST(JsonLinesAnalyticsServiceTest, UnwritableFileIsAFailureNotACrash) {
    Platform::JsonLinesAnalyticsService service("/nonexistent-folder/for/sure/analytics.jsonl");
    EXPECT_FALSE(service.LogEvent("x", {}));
}

TEST(JsonLinesAttributionServiceTest, WritesOneReadableLinePerEventInValueOrder) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivvy-attribution-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "attribution.jsonl";
    {
        Platform::JsonLinesAttributionService service(file);
        ASSERT_TRUE(service.LogEvent("af_ad_view", {{"af_adrev_ad_type", "rewarded_video"}, {"af_ad_place", "x\xff"}}));
        ASSERT_TRUE(service.LogEvent("af_login", {}));
    }
    std::ifstream in(file);
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "af_ad_view");
    // The stray 0xff comes back as the three bytes ef bf bd, the UTF-8 form of the replacement
    // character U+FFFD. The valid x before it is kept.
    EXPECT_EQ(lines[0]["values"].dump(), "{\"af_adrev_ad_type\":\"rewarded_video\",\"af_ad_place\":\"x\xef\xbf\xbd\"}");
    EXPECT_EQ(lines[1]["event"], "af_login");
    std::filesystem::remove_all(folder);

    Platform::JsonLinesAttributionService unwritable("/nonexistent-folder/for/sure/attribution.jsonl");
    EXPECT_FALSE(unwritable.LogEvent("af_login", {}));
}

namespace {

// An empty file gives no lines. A last line without its newline still counts as one, so a torn
// record would show up here.
std::vector<std::string> LinesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// After a full disk the next record was glued onto the cut-off one, and the file no longer read as JSON lines.
TEST(JsonLinesAnalyticsServiceTest, ATornLastLineIsDroppedAtStart) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivvy-torn-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::string whole = R"({"time":"2026-01-01T00:00:00Z","event":"kept","parameters":{}})";
    // One row per starting file: the bytes already there, the lines that must survive, and whether
    // the drop must be logged. Only text after the last newline is torn, so a file that is empty
    // or ends in a newline is left alone and nothing is logged.
    const struct {
        std::string before;
        std::vector<std::string> kept;
        bool logged;
    } cases[] = {
        {whole + "\n" + R"({"time":"2026-01-01T00:00:01Z","ev)", {whole}, true},
        {R"({"time":"2026)", {}, true},
        {std::string(9000, 'x'), {}, true}, // Longer than one block read back.
        {whole + "\n", {whole}, false},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.substr(0, 40));
        const auto file = folder / "analytics.jsonl";
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the service opens it. Truncating removes what the previous case left.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.before;
        Engine::LogCapture log;
        {
            Platform::JsonLinesAnalyticsService service(file);
            // Asked before the first LogEvent, so the torn line must already be dealt with during
            // construction.
            EXPECT_EQ(log.Contains("[JsonLinesAnalyticsService] Dropped a torn last line"), c.logged);
            ASSERT_TRUE(service.LogEvent("next", {}));
        }
        const std::vector<std::string> lines = LinesOf(file);
        // The count alone is not enough. In the first case a glued record would also give two
        // lines, the kept one and a broken one; parsing the last line below tells them apart.
        ASSERT_EQ(lines.size(), c.kept.size() + 1);
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(lines[i], c.kept[i]);
        }
        EXPECT_EQ(nlohmann::json::parse(lines.back())["event"], "next");
    }
    const auto attribution = folder / "attribution.jsonl";
    // The first record ends with its newline and must stay. The four characters after it, an
    // opening brace, a quote, e and v, are the 4 bytes named in the expected message.
    std::ofstream(attribution, std::ios::binary) << R"({"event":"af_login"})"
                                                 << "\n{\"ev";
    {
        Engine::LogCapture log;
        Platform::JsonLinesAttributionService service(attribution);
        EXPECT_TRUE(log.Contains("[JsonLinesAttributionService] Dropped a torn last line (4 bytes) from "));
        ASSERT_TRUE(service.LogEvent("af_login", {}));
    }
    EXPECT_EQ(LinesOf(attribution).size(), 2u);
    std::filesystem::remove_all(folder);
}

// On Linux /dev/full can be opened, but writes to it fail as if no space were left. LogEvent
// therefore has to look at the result of the write itself, not just at whether the file opened.
TEST(JsonLinesAnalyticsServiceTest, AFullDiskIsAFailure) {
    Platform::JsonLinesAnalyticsService service("/dev/full");
    EXPECT_FALSE(service.LogEvent("x", {}));
}

namespace {

// Keeps only the successful conversion data. The other callbacks are empty because the interface
// has to be filled in.
class RecordingListener final : public Platform::AttributionListener {
public:
    void OnConversionDataSuccess(const std::string& data) override { conversions.push_back(data); }
    void OnConversionDataFail(const std::string&) override {}
    void OnAppOpenAttribution(const std::string&) override {}
    void OnAppOpenAttributionFailure(const std::string&) override {}
    void OnInviteLinkGenerated(const std::string&) override {}
    void OnInviteLinkGeneratedFailure(const std::string&) override {}
    void OnOpenStoreLinkGenerated(const std::string&) override {}
    std::vector<std::string> conversions;
};

} // namespace

TEST(JsonLinesAttributionServiceTest, AdRevenueIsALineAndTheStartTellsTheListenerOnTheMainThread) {
    KivvyTest::TemporaryFolder folder;
    const auto file = folder.path / "attribution.jsonl";
    // The queue and the listener are declared outside the service's block, so both outlive the
    // service that holds pointers to them.
    Engine::MainThreadQueue mainThread;
    RecordingListener listener;
    {
        Platform::JsonLinesAttributionService service(file, &mainThread);
        // The user id and the key are given here so that the search at the end of the test has
        // something it could find.
        service.SetCustomerUserId("account-7");
        service.Init("devkey123", "com.veltrano.kivvy", &listener);
        service.Start();
        EXPECT_TRUE(listener.conversions.empty()); // never inside the call
        // Start only queued the answer; running the queue is what delivers it, exactly once.
        mainThread.RunPending();
        ASSERT_EQ(listener.conversions.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(listener.conversions.front())["af_status"], "Organic");
        ASSERT_TRUE(service.LogAdRevenue(
            {"desktop_placeholder", "ad_mediation", "USD", 0.25, {{"ad_unit", "rewarded_video"}, {"placement", "p"}}}));
    }
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is parsed as one document, and the parser rejects anything after the first
    // value. This also shows that setting the user id, Init and Start wrote no lines.
    const nlohmann::ordered_json line = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(line["event"], "ad_revenue");
    // The extra pairs follow the four fixed fields at the same level rather than in a nested
    // object, and the revenue stays a number.
    EXPECT_EQ(line["values"].dump(), R"({"monetization_network":"desktop_placeholder","mediation_network":)"
                                     R"("ad_mediation","currency":"USD","revenue":0.25,"ad_unit":"rewarded_video",)"
                                     R"("placement":"p"})");
    // Neither the player's id nor the account's key goes into the file.
    EXPECT_EQ(text.find("account-7"), std::string::npos);
    EXPECT_EQ(text.find("devkey123"), std::string::npos);
}
