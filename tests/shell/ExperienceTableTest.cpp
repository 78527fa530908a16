/*
 * Checks the level table the game ships with and the rules the parser enforces on any such table:
 * it starts at level 1 with 0 points, then rises in both level and cost.
 */
#include <gtest/gtest.h>

#include "shell/ExperienceTable.h"
#include "shell/ProgressionPoints.h"

TEST(ExperienceTableTest, AuthoredTableStartsNewPlayersAtLevelOneAndRisesToItsTop) {
    auto table = Kivvy::ExperienceTable::LoadFromFolder(KIVVY_ASSETS_DIR "/data");
    ASSERT_TRUE(table) << table.Error().message;
    // The span only views the loaded entries, so table has to stay alive as long as xp is used.
    Kivvy::ProgressionPoints xp{std::span<const Kivvy::ProgressionLevelPointsPair>(*table)};
    EXPECT_EQ(xp.CurrentLevel(), 1);
    EXPECT_EQ(xp.MaxLevel(), table->back().level);
    EXPECT_GE(xp.MaxLevel(), 20);
}

// Each bad input breaks one rule, and the message must say where. Only a part of it is compared,
// so the surrounding wording may change.
TEST(ExperienceTableTest, RulesNameTheEntry) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"levels": []})", "levels: must not be empty"},
        {R"({"levels": [{"level": 1, "points": 10}]})", "levels[0]: the first entry must be level 1 with 0 points"},
        {R"({"levels": [{"level": 1, "points": 0}, {"level": 1, "points": 5}]})", "levels[1]: levels must rise"},
        {R"({"levels": [{"level": 1, "points": 0}, {"level": 2, "points": 0}]})", "levels[1]: a level must cost"},
        {R"({"levels": [{"level": 1, "points": 0, "xp": 3}]})", "unknown key \"xp\""},
        {R"(not json)", "not readable as JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto table = Kivvy::ExperienceTable::Parse(c.text);
        ASSERT_FALSE(table);
        EXPECT_NE(table.Error().message.find(c.error), std::string::npos) << table.Error().message;
    }
}
