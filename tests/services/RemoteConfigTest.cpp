/*
 * Tests the fetch, activation and periodic refresh of remote config against a fake service that
 * can succeed, fail or hold its reply. Routines run on a runner that the tests step by hand, frame
 * by frame, on a fake clock, so deadlines and waits are exact and take no real time. RemoteConfig
 * keeps its state behind static functions, so each test installs the fake through a scope and
 * reads back the state, the log and the list of calls the fake received. A listener counts
 * activations beside the state, because a success that comes after the deadline must still
 * activate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "platform/FakeRemoteConfigService.h"
#include "services/RemoteConfig.h"

namespace {

using Kivvy::RemoteConfig;
using FetchState = Kivvy::RemoteConfig::FetchState;
using Reply = Platform::FakeRemoteConfigService::Reply;

// Half a second has an exact binary form, so adding up thousands of frames gives no rounding drift
// and the steps can land exactly on a limit.
constexpr double FRAME = 0.5;

class RemoteConfigTest : public testing::Test {
protected:
    // Starts a routine; its first pass runs now. True while it is still running.
    bool Start(Engine::Routine routine) { return runner.Start(std::move(routine), clock) != 0; }
    // Time moves before the routines run, so a routine sees the new time in the frame that reaches
    // it.
    void Frame(double seconds = FRAME) {
        clock.Advance(seconds);
        runner.Step(clock);
    }
    // Frames of FRAME seconds until the clock has moved by the given real time.
    void Run(double seconds) {
        // The small tolerance keeps a rounding error from adding an extra frame. Run(5) makes ten
        // frames; a time that is no multiple of FRAME is rounded up to the next frame.
        const double until = clock.RealtimeSinceStartup() + seconds - 1e-9;
        while (clock.RealtimeSinceStartup() < until) {
            Frame();
        }
    }
    // Counts requests made to the service, including those it answers from its cache;
    // networkFetches on the fake counts those that went to the backend.
    int Fetches() const {
        int count = 0;
        for (const std::string& call : fake.calls) {
            count += call.starts_with("Fetch") ? 1 : 0;
        }
        return count;
    }

    Engine::FrameClock clock;
    Platform::FakeRemoteConfigService fake{clock};
    RemoteConfig::ScopedService scope{fake};
    Engine::RoutineRunner runner;
    Engine::LogCapture log;
    int activations = 0;
    // Declared after the counter it increments, so the counter exists before the listener is
    // attached and is still there when the link is destroyed.
    Engine::ScopedConnection activationLink = RemoteConfig::OnActivated.Add([this] { ++activations; });
};

TEST_F(RemoteConfigTest, AFetchThatAnswersAtOnceActivatesInTheSameFrame) {
    fake.backend = {{"lucky_wheel_config", "{}"}};
    EXPECT_FALSE(Start(RemoteConfig::FetchAndActivate(5))) << "ended in its first pass";
    EXPECT_EQ(RemoteConfig::State(), FetchState::Ready);
    // The order matters: defaults are set before the fetch, so reads have something to return if
    // it fails, and Activate comes after the fetch has succeeded.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"SetDefaults", "Fetch 3600", "Activate"}));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(log.Count("[RemoteConfig] Activated."), 1);
    EXPECT_EQ(RemoteConfig::GetString("lucky_wheel_config"), "{}");
    EXPECT_EQ(RemoteConfig::GetString("kivvy_pass_season"), "") << "the in-app default";
}

TEST_F(RemoteConfigTest, TheDeadlinePassesAndALateSuccessStillActivates) {
    fake.reply = Reply::Hold;
    ASSERT_TRUE(Start(RemoteConfig::FetchAndActivate(5)));
    EXPECT_EQ(RemoteConfig::State(), FetchState::Fetching);
    // Ten frames bring the clock to exactly 5 s and the routine still waits; the next frame, at
    // 5.5 s, ends it. The deadline has to be passed, not just reached.
    Run(5);
    EXPECT_EQ(runner.Count(), 1u) << "exactly at the deadline it still waits";
    Frame();
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_EQ(RemoteConfig::State(), FetchState::Failed);
    EXPECT_EQ(log.Count("[RemoteConfig] Fetch timed out after 5s, using previous or default values."), 1);
    EXPECT_EQ(activations, 0);

    fake.backend = {{"kivvy_pass_season", "late"}};
    // The routine is already gone. The late success therefore activates from the answer to the
    // fetch itself, not from a routine still waiting for it.
    Run(30);
    fake.ReleaseHeld();
    EXPECT_EQ(RemoteConfig::State(), FetchState::Ready);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(log.Count("[RemoteConfig] Activated."), 1);
    EXPECT_EQ(RemoteConfig::GetString("kivvy_pass_season"), "late");
}

TEST_F(RemoteConfigTest, OnlyOneFetchRunsAtATime) {
    fake.reply = Reply::Hold;
    ASSERT_TRUE(Start(RemoteConfig::FetchAndActivate(5)));
    EXPECT_FALSE(Start(RemoteConfig::FetchAndActivate(5))) << "a second request is dropped, not queued";
    // Six seconds pass the 5 s deadline, so the state becomes Failed although the fake still holds
    // the fetch.
    Run(6);
    ASSERT_EQ(RemoteConfig::State(), FetchState::Failed);
    // A retry while the timed-out fetch still runs changes nothing.
    EXPECT_FALSE(Start(RemoteConfig::FetchAndActivate(5)));
    // The state alone does not tell whether a new fetch may start: it reads Failed here while the
    // old fetch is still open, and the retry must not reach the service.
    EXPECT_EQ(RemoteConfig::State(), FetchState::Failed);
    EXPECT_EQ(Fetches(), 1);
    EXPECT_EQ(fake.networkFetches, 1);

    // The late failure logs its own reason but leaves the state at Failed; it also closes the
    // fetch, which makes room for the next one.
    fake.ReleaseHeld(Reply::Fail);
    EXPECT_EQ(RemoteConfig::State(), FetchState::Failed);
    EXPECT_EQ(log.Count("[RemoteConfig] Fetch failed, using previous or default values: the network is unreachable"),
              1);
    EXPECT_EQ(activations, 0);
    // Once it has ended, the next request fetches again.
    fake.reply = Reply::Succeed;
    EXPECT_FALSE(Start(RemoteConfig::FetchAndActivate(5)));
    EXPECT_EQ(Fetches(), 2);
    EXPECT_EQ(RemoteConfig::State(), FetchState::Ready);
}

TEST_F(RemoteConfigTest, TheRefreshWaitsAnHourAfterSuccessAndAMinuteAfterFailure) {
    // The first pass starts with a wait and fetches nothing; the boot does its own fetch apart
    // from this routine.
    ASSERT_TRUE(Start(RemoteConfig::RefreshPeriodically()));
    struct Step {
        const char* what;
        double seconds;
        Reply reply;
        int fetchesAfter;
        FetchState stateAfter;
    };
    // The steps add up on one clock: fetches fall at 3600, 3660, 3720 and 7320 s. The first two
    // fail and are followed by 60 s waits; the third succeeds and is followed by 3600 s. The steps
    // one frame short of a limit show that nothing comes early.
    const Step steps[] = {
        {"nothing before the first hour", 3599, Reply::Succeed, 0, FetchState::NotStarted},
        {"the first refresh after an hour", 1, Reply::Fail, 1, FetchState::Failed},
        {"a failure retries after a minute, not before", 59.5, Reply::Fail, 1, FetchState::Failed},
        {"the retry", 0.5, Reply::Fail, 2, FetchState::Failed},
        {"a minute after the second failure", 60, Reply::Succeed, 3, FetchState::Ready},
        {"after a success, nothing for the next hour", 3599.5, Reply::Succeed, 3, FetchState::Ready},
        {"the hourly refresh", 0.5, Reply::Succeed, 4, FetchState::Ready},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Set before the frames run, since a fetch due inside this step takes the reply that is in
        // force then.
        fake.reply = step.reply;
        Run(step.seconds);
        EXPECT_EQ(Fetches(), step.fetchesAfter);
        EXPECT_EQ(RemoteConfig::State(), step.stateAfter);
    }
    // The fetches at 3720 s and 7320 s succeeded; the two failures activated nothing.
    EXPECT_EQ(activations, 2);
}

TEST_F(RemoteConfigTest, ARetryAfterALateSuccessIsAnsweredFromTheCache) {
    // The boot's fetch times out, then succeeds while the refresh waits its minute.
    fake.reply = Reply::Hold;
    ASSERT_TRUE(Start(RemoteConfig::FetchAndActivate(5)));
    Run(6);
    // Started at 6 s while the state is Failed, so its first wait is a minute and ends at 66 s.
    ASSERT_TRUE(Start(RemoteConfig::RefreshPeriodically()));
    Run(10);
    fake.ReleaseHeld();
    ASSERT_EQ(RemoteConfig::State(), FetchState::Ready);
    // The refresh chose its minute while the state was Failed.
    Run(50);
    // At 66 s the refresh asks the service once more. The values arrived at 16 s, so they are 50 s
    // old and the cache answers; that still counts as a success and activates again.
    EXPECT_EQ(Fetches(), 2);
    EXPECT_EQ(fake.networkFetches, 1) << "within the cache lifetime nobody is asked";
    EXPECT_EQ(activations, 2);
    Run(3600);
    EXPECT_EQ(Fetches(), 3) << "back on the hourly period";
    // At 3666 s the values from 16 s are 3650 s old, past the cache lifetime, so this request goes
    // to the network.
    EXPECT_EQ(fake.networkFetches, 2);
}

TEST_F(RemoteConfigTest, FailuresAreLoggedAndLeaveTheValuesAsTheyWere) {
    fake.backend = {{"lucky_wheel_config", "kept"}};
    ASSERT_FALSE(Start(RemoteConfig::FetchAndActivate(5)));
    fake.backend = {{"lucky_wheel_config", "never seen"}};
    fake.reply = Reply::Fail;
    // An hour of real time makes the held values stale, so the next fetch goes to the backend and
    // meets the failing reply instead of being served from the cache.
    clock.AdvanceRealOnly(3600);
    ASSERT_FALSE(Start(RemoteConfig::FetchAndActivate(5)));
    EXPECT_EQ(RemoteConfig::State(), FetchState::Failed);
    // A failed fetch skips activation, so reads still give the value of the last success.
    EXPECT_EQ(RemoteConfig::GetString("lucky_wheel_config"), "kept");
    EXPECT_EQ(activations, 1);

    fake.unreadableKeys = {"lucky_wheel_config"};
    // A read that fails in the service gives an empty string and an error in the log; the caller
    // sees no exception.
    EXPECT_EQ(RemoteConfig::GetString("lucky_wheel_config"), "");
    EXPECT_EQ(log.Count("[RemoteConfig] Could not read 'lucky_wheel_config': the value cannot be read"), 1);

    // Without a service a fetch ends in its first pass as Failed, just as a fetch refused by the
    // network does.
    RemoteConfig::SetService(nullptr);
    ASSERT_FALSE(Start(RemoteConfig::FetchAndActivate(5)));
    EXPECT_EQ(RemoteConfig::State(), FetchState::Failed);
    EXPECT_EQ(log.Count("[RemoteConfig] Unavailable: no remote configuration service"), 1);
    const auto errors = std::count_if(log.Lines().begin(), log.Lines().end(), [](const Engine::LogLine& line) {
        return line.level == Engine::LogLevel::Error;
    });
    EXPECT_EQ(errors, 2) << "the read and the unavailable service; the failed fetch is a warning";
}

TEST_F(RemoteConfigTest, AFailingListenerDoesNotStopTheOthers) {
    std::vector<std::string> heard;
    Engine::ScopedConnection first = RemoteConfig::OnActivated.Add([&] { heard.emplace_back("first"); });
    Engine::ScopedConnection failing = RemoteConfig::OnActivated.Add([&] {
        heard.emplace_back("failing");
        throw std::runtime_error("bad listener");
    });
    Engine::ScopedConnection last = RemoteConfig::OnActivated.Add([&] { heard.emplace_back("last"); });
    ASSERT_FALSE(Start(RemoteConfig::FetchAndActivate(5)));
    // Listeners run in the order they were added, and the exception is caught around each one, so
    // the listener after the failing one is still called.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "failing", "last"}));
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(log.Count("[RemoteConfig] An activation listener failed: bad listener"), 1);
    // A broken listener does not turn a successful fetch into a failed one.
    EXPECT_EQ(RemoteConfig::State(), FetchState::Ready);
}

} // namespace
