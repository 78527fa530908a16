#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "play/FirstHour.h"
#include "support/TemporaryFolder.h"

namespace {

// A new player's first hour on the real app, headless, through presses only: the boot's questions, the forced
// tutorial, a second job, a level-up, the tasks, a city unlock, an engine upgrade, and a truck that drove on while
// the game was closed; then the economy: a special offer and Zindo through the local test store, the ad ladder, the
// lucky wheel and the pass once published in the local cloud, and the next day's part deal; the collection; and
// the account linked on the local cloud, shared with a second copy of the game until the save choice.
TEST(FirstHourTest, ANewPlayerPlaysTheFirstHourFromTheBootToATruckThatDroveOnWhileAway) {
    KivvyTest::TemporaryFolder data;
    KivvyPlay::FirstHour::Options options;
    options.dataFolder = data.path;
    options.gameCopy = KIVVY_GAME_COPY;
    if (const char* folder = std::getenv("KIVVY_SCREENSHOTS")) {
        options.screenshots = folder;
    }
    KivvyPlay::FirstHour hour(options);
    const bool played = hour.Play();
    for (const std::string& failure : hour.Failures()) {
        ADD_FAILURE() << failure;
    }
    EXPECT_TRUE(played);
    if (!played) {
        std::string journal;
        for (const std::string& line : hour.Journal()) {
            journal += line + "\n";
        }
        ADD_FAILURE() << "the play so far:\n" << journal;
    }
}

} // namespace
