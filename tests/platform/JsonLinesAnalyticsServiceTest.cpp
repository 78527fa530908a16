#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/JsonLinesAnalyticsService.h"
#include "platform/JsonLinesAttributionService.h"

TEST(JsonLinesAnalyticsServiceTest, WritesOneReadableLinePerEventInParameterOrder) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kivvy-analytics-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "analytics.jsonl";
    {
        Platform::JsonLinesAnalyticsService service(file);
        ASSERT_TRUE(service.LogEvent("job_started",
                                     {{"truck", std::string("Rusty")}, {"distance", 12.5}, {"a", std::int64_t{3}}}));
        ASSERT_TRUE(service.LogEvent("shop_entered", {{"source", std::string("city\xff")}}));
        ASSERT_TRUE(service.SetUserProperty("environment", "kivvy"));
    }
    std::ifstream in(file);
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "job_started");
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"truck":"Rusty","distance":12.5,"a":3})");
    EXPECT_EQ(lines[1]["event"], "shop_entered");
    EXPECT_EQ(lines[2]["userProperty"], "environment");
    std::filesystem::remove_all(folder);
}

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
    EXPECT_EQ(lines[0]["values"].dump(), "{\"af_adrev_ad_type\":\"rewarded_video\",\"af_ad_place\":\"x\xef\xbf\xbd\"}");
    EXPECT_EQ(lines[1]["event"], "af_login");
    std::filesystem::remove_all(folder);

    Platform::JsonLinesAttributionService unwritable("/nonexistent-folder/for/sure/attribution.jsonl");
    EXPECT_FALSE(unwritable.LogEvent("af_login", {}));
}
