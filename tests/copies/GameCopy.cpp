// game-copy: the real game, headless, in a process of its own, for the tests of game copies sharing one local
// cloud file. The data folder is $KIVVY_DATA_DIR and the cloud file $KIVVY_CLOUD_FILE, as for the game. Runs the
// steps in order and says what each found, one line each, on standard output.
//
//   game-copy [--offline] [--at SECONDS] STEP...
//   --at: the game's clock starts that many seconds after 2026-06-01 12:00 UTC, so copies run one after another
//   see their saves in order.
//   boot | tutorial-done | link INDEX (of the picker's test identities) | press LABEL (a button of the dialog on
//   top) | dialog | earn ZINDO (then a device save) | zindo | reconnect | minute | backup | quit
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/LocalCloudClient.h"
#include "shell/Currency.h"
#include "shell/Game.h"
#include "support/BackupReading.h"
#include "support/BootDriver.h"
#include "support/DialogReading.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"
#include "ui/Settings.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;

struct Copy {
    Kivvy::KivvyApp& host;
    Engine::Application& application;
    Engine::ManualWallClock& wall;

    void Step(double seconds = FRAME) {
        wall.Advance(Engine::TimeSpan::FromSeconds(seconds));
        application.StepFrame(seconds);
        // The cloud file's worker answers in real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    static std::string TopHeader() {
        const Kivvy::DialogWindow* top = Kivvy::DialogSystem::TopDialog();
        return top != nullptr ? top->Header() : "none";
    }

    // Frames until, for half a second in a row, the same game scene runs and nothing of the cloud is under way (a
    // scene restart asked for in one frame happens in the next); at most two minutes of frames.
    void Settle() {
        const Kivvy::Game* settled = nullptr;
        int quietFrames = 0;
        for (int frame = 0; frame < 7200 && quietFrames < 30; ++frame) {
            Step();
            Kivvy::Game* game = host.ActiveGame();
            const bool quiet = game != nullptr && Kivvy::Game::Initialized && !game->CloudSync().cloudSaveInProgress &&
                               !game->CloudSync().cloudReadInProgress &&
                               !Kivvy::Settings::AccountActionInProgress && TopHeader() != "Please wait";
            quietFrames = quiet && game == settled ? quietFrames + 1 : 0;
            settled = game;
        }
    }

    bool WaitForDialog(const std::string& header) {
        for (int frame = 0; frame < 1800 && TopHeader() != header; ++frame) {
            Step();
        }
        return TopHeader() == header;
    }

};

std::int64_t& Zindo(Kivvy::Game& game) {
    static std::int64_t none = 0;
    Kivvy::Currency* held = game.saveData.playerWallet.currencies.Find(Kivvy::CurrencyType::Zindo);
    return held != nullptr ? held->Amount : none;
}

int Usage() {
    std::fputs("usage: game-copy [--offline] [--at SECONDS] STEP...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Engine::AppOptions options;
    options.headless = true;
    options.width = 640;
    options.height = 360;
    double at = 0;
    std::size_t next = 0;
    for (; next < args.size(); ++next) {
        if (args[next] == "--offline") {
            options.offline = true;
        } else if (args[next] == "--at" && next + 1 < args.size()) {
            at = std::stod(args[++next]);
        } else {
            break;
        }
    }
    if (next == args.size() || Engine::Paths::DataFolder().empty()) {
        return Usage();
    }
    Engine::Log::SetStderrEnabled(false);
    (void)Engine::Log::OpenFile(Engine::Paths::DataFolder() / "kivvy.log");
    Engine::ManualWallClock wall(
        Engine::DateTime(2026, 6, 1, 12, 0, 0, 0, Engine::DateTimeKind::Utc).AddSeconds(at));
    Kivvy::KivvyApp host;
    Engine::Application application(options, host, wall);
    if (!application.Initialize()) {
        std::fputs("game-copy: the application did not start\n", stderr);
        return 1;
    }
    Copy copy{host, application, wall};

    for (; next < args.size(); ++next) {
        const std::string& step = args[next];
        const bool hasValue = next + 1 < args.size();
        Kivvy::Game* game = host.ActiveGame();
        if (step == "boot") {
            const bool booted = KivvyTest::BootIntoGame(host, application);
            copy.Settle();
            std::printf("boot %s\n", booted ? "ok" : "failed");
        } else if (step == "dialog") {
            std::printf("dialog %s\n", Copy::TopHeader().c_str());
        } else if (game == nullptr) {
            std::printf("%s without a game scene\n", step.c_str());
        } else if (step == "tutorial-done") {
            game->saveData.tutorialFinished = true;
            std::printf("tutorial-done\n");
        } else if (step == "link" && hasValue) {
            const int index = std::stoi(args[++next]);
            Kivvy::Settings* settings = game->GetScreen<Kivvy::Settings>();
            if (settings == nullptr) {
                std::printf("link without a settings screen\n");
                continue;
            }
            settings->OnLinkAccountClick();
            if (!copy.WaitForDialog("CHOOSE AN ACCOUNT")) {
                std::printf("link without the account picker (%s)\n", Copy::TopHeader().c_str());
                continue;
            }
            // The picker numbers its identities from 1, after Cancel.
            (void)KivvyTest::PressTopDialogButton(std::to_string(index + 1));
            copy.Settle();
            std::printf("link dialog %s\n", Copy::TopHeader().c_str());
        } else if (step == "press" && hasValue) {
            const std::string label = args[++next];
            const bool pressed = KivvyTest::PressTopDialogButton(label);
            copy.Settle();
            std::printf("press %s %s, dialog %s\n", label.c_str(), pressed ? "pressed" : "missing",
                        Copy::TopHeader().c_str());
        } else if (step == "earn" && hasValue) {
            Zindo(*game) += std::stoll(args[++next]);
            game->SaveGame();
            copy.Settle();
            std::printf("earn\n");
        } else if (step == "zindo") {
            std::printf("zindo %lld\n", static_cast<long long>(Zindo(*game)));
        } else if (step == "reconnect") {
            host.Cloud()->Reconnect();
            std::printf("reconnect\n");
        } else if (step == "minute") {
            // The services are retried once a minute of the world's one-second ticks.
            for (int frame = 0; frame < 250; ++frame) {
                copy.Step(0.25);
            }
            copy.Settle();
            std::printf("minute, dialog %s\n", Copy::TopHeader().c_str());
        } else if (step == "backup") {
            std::printf("backup %s\n", KivvyTest::DescribeBackup(Engine::Paths::DataFolder()).c_str());
        } else if (step == "quit") {
            host.Pause(application, true);
            copy.Settle();
            std::printf("quit\n");
        } else {
            return Usage();
        }
        std::fflush(stdout);
    }
    return 0;
}
