// cloud-copy: one game copy's cloud session in a process of its own, for the tests of several copies sharing one
// local cloud file. Runs the given steps in order and says what each found, one line each, on standard output.
//
//   cloud-copy --cloud FILE --device FOLDER [--offline] STEP...
//   login | uid | write XP | read | write-to ID XP | read-from ID | link INDEX (of the picker's test identities)
// A save is told apart by its experience points.
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Routine.h"
#include "engine/store/PreferenceStore.h"
#include "platform/LocalCloudClient.h"
#include "services/FirebaseHandler.h"
#include "services/FirebaseLoginAuth.h"

namespace {

using Kivvy::FirebaseHandler;

// Owns the queue, clock and routine runner that the steps are driven by. It has to outlive the
// client, which is given a reference to mainThread.
struct Copy {
    Engine::MainThreadQueue mainThread;
    Engine::FrameClock clock;
    Engine::RoutineRunner runner;

    // Frames of 20 ms until nothing runs and nothing waits, or a minute has passed.
    void Settle(const std::function<bool()>& done = [] { return true; }) {
        // 3000 frames of 20 ms make the minute. Running out of frames is not reported, so callers
        // look at their own result afterwards.
        for (int frame = 0; frame < 3000; ++frame) {
            // Queued answers run before the routines, so a routine stepped in this frame can
            // already see them.
            mainThread.RunPending();
            runner.Step(clock);
            if (runner.Count() == 0 && mainThread.Empty() && done()) {
                return;
            }
            // Real time passes here while the clock moves by the same 0.02 s, so waits counted on
            // the clock keep roughly to real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            clock.Advance(0.02);
        }
    }
};

// Exit code 2 means a bad command line; 1 is kept for preferences that cannot be opened.
int Usage() {
    std::fputs("usage: cloud-copy --cloud FILE --device FOLDER [--offline] STEP...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path cloudFile;
    std::filesystem::path device;
    auto connection = Platform::LocalCloudClient::Connection::Online;
    std::size_t next = 0;
    for (; next < args.size(); ++next) {
        // An option without its value does not match here, ends the option loop and is then taken
        // for a step.
        if (args[next] == "--cloud" && next + 1 < args.size()) {
            cloudFile = args[++next];
        } else if (args[next] == "--device" && next + 1 < args.size()) {
            device = args[++next];
        } else if (args[next] == "--offline") {
            connection = Platform::LocalCloudClient::Connection::Offline;
        } else {
            // The first word that is no option starts the steps, so options have to come before
            // them; a later --offline would be an unknown step.
            break;
        }
    }
    if (cloudFile.empty() || device.empty() || next == args.size()) {
        return Usage();
    }
    Engine::Log::SetStderrEnabled(false);
    // The preferences database lies in this folder, so the folder must exist before Open.
    std::filesystem::create_directories(device);
    auto preferences = Engine::PreferenceStore::Open(device / "preferences.sqlite");
    if (!preferences) {
        std::fprintf(stderr, "cloud-copy: %s\n", preferences.Error().message.c_str());
        return 1;
    }
    Copy copy;
    // Read by the picker callback at the moment it is asked; it stays empty until a link step sets
    // it.
    std::optional<std::size_t> pick;
    Platform::LocalCloudClient client(cloudFile, device, copy.mainThread, connection);
    Platform::LocalIdentitySignInService identities(client, [&pick](const auto&, auto answer) { answer(pick); });
    // One client fills the first three service places. The handler gets plain pointers to locals
    // of main, and they must be set before Initialize.
    FirebaseHandler::SetServices({&client, &client, &client, &identities, preferences->get()});
    FirebaseHandler::Initialize();
    // An idle queue is not enough here: the steps wait until initialization has ended, whatever
    // its result.
    copy.Settle([] { return FirebaseHandler::State() != Kivvy::FirebaseInitializationState::Initializing; });

    for (; next < args.size(); ++next) {
        const std::string& step = args[next];
        // A step that lacks its value matches no branch below and ends in the usage text, after
        // the earlier steps have run.
        const bool hasValue = next + 1 < args.size();
        if (step == "login") {
            copy.runner.Start(FirebaseHandler::TryLogin(), copy.clock);
            copy.Settle();
            std::printf("login %s\n", FirebaseHandler::IsLoggedIn() ? "signed-in" : "signed-out");
        } else if (step == "uid") {
            std::printf("uid %s\n", FirebaseHandler::UserId().c_str());
        } else if (step == "write" && hasValue) {
            const Platform::DocumentValue save(
                Platform::DocumentMap{{"playerXp", static_cast<std::int64_t>(std::stoll(args[++next]))}});
            // The save time is the same fixed one in every copy, so the points alone tell saves
            // apart.
            auto written = FirebaseHandler::SaveToCloud(save, Engine::DateTime(2025, 1, 1, Engine::DateTimeKind::Utc));
            copy.Settle([&written] { return written.IsCompleted(); });
            // A write still pending when Settle gives up is printed as failed, just like one that
            // was refused.
            std::printf("write %s\n",
                        written.IsCompleted() && written.Outcome() && *written.Outcome() ? "ok" : "failed");
        } else if (step == "read") {
            copy.runner.Start(FirebaseHandler::TryLoadFromCloud(nullptr), copy.clock);
            copy.Settle();
            const Kivvy::PlayerData* data = FirebaseHandler::PlayerData();
            // Indexed by the number of the CloudReadResult value, so the names must keep the order
            // of that enumeration.
            const char* outcomes[] = {"NotAttempted", "Failed", "Missing", "Loaded"};
            std::printf("read %s %lld\n", outcomes[static_cast<int>(FirebaseHandler::CloudReadResult())],
                        data != nullptr ? static_cast<long long>(data->SaveData.XP) : -1LL);
        } else if ((step == "write-to" && next + 2 < args.size()) || (step == "read-from" && hasValue)) {
            // Taken before the points, since each ++next consumes one argument: write-to needs two
            // values, read-from one.
            const std::string id = args[++next];
            if (step == "write-to") {
                // Goes straight to the client, past FirebaseHandler, so any document id can be
                // tried; a failure prints the kind of error. The points are nested under SaveData,
                // where read-from looks for them.
                auto write = client.Set(
                    "CloudSaves", id,
                    Platform::DocumentValue(Platform::DocumentMap{
                        {"SaveData", Platform::DocumentValue(Platform::DocumentMap{
                                         {"playerXp", static_cast<std::int64_t>(std::stoll(args[++next]))}})}}));
                copy.Settle([&write] { return write.IsCompleted(); });
                std::printf("%s %s\n", step.c_str(),
                            Platform::OutcomeOf(write) ? "ok" : Platform::OutcomeOf(write).Error().kind.c_str());
            } else {
                auto read = client.Get("CloudSaves", id, Platform::ReadSource::Server);
                copy.Settle([&read] { return read.IsCompleted(); });
                const auto outcome = Platform::OutcomeOf(read);
                if (!outcome) {
                    std::printf("%s %s\n", step.c_str(), outcome.Error().kind.c_str());
                } else if (!outcome.Value().exists) {
                    std::printf("%s missing\n", step.c_str());
                } else {
                    // Either level may be missing or hold another type; the document then still
                    // counts as existing and prints -1.
                    const Platform::DocumentValue* save = outcome.Value().data.Find("SaveData");
                    const Platform::DocumentValue* xp = save != nullptr ? save->Find("playerXp") : nullptr;
                    std::printf("%s exists %lld\n", step.c_str(),
                                xp != nullptr && xp->AsInteger() != nullptr ? static_cast<long long>(*xp->AsInteger())
                                    : -1LL);
                }
            }
        } else if (step == "link" && hasValue) {
            // Set before the click, because the picker callback answers with whatever pick holds
            // when it is called.
            pick = static_cast<std::size_t>(std::stoul(args[++next]));
            std::optional<std::string> answer;
            Kivvy::FirebaseLoginAuth::OnLinkAccountClick([&answer] { answer = "linked"; },
                                                         [&answer](const std::string& error) { answer = error; });
            // Waits for the login to end as well as for the answer, so the next step does not
            // start in the middle of a login.
            copy.Settle([&answer] { return answer.has_value() && !FirebaseHandler::loginInProgress; });
            std::printf("link %s\n", answer.value_or("unanswered").c_str());
        } else {
            return Usage();
        }
        // Standard output to a pipe is buffered, so each line is pushed out for a reader that
        // waits on it before the next step.
        std::fflush(stdout);
    }
    // The handler is static and outlives main's locals, so it lets go of its pointers before they
    // are destroyed.
    FirebaseHandler::SetServices({});
    return 0;
}
