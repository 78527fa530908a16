// The account on the local cloud, shared by two copies of the game: this one links it through the settings, a
// second copy in a process of its own adopts the save and plays on, and this one, having played offline
// meanwhile, finds the save choice when it reconnects; the side left is in its backup file.
#include <chrono>
#include <string>
#include <thread>

#include "app/KivvyApp.h"
#include "cloud/SaveConflictDialog.h"
#include "engine/app/Application.h"
#include "engine/scene/Node.h"
#include "platform/LocalCloudClient.h"
#include "play/FirstHour.h"
#include "shell/Game.h"
#include "support/BackupReading.h"
#include "support/CommandOutput.h"
#include "ui/DialogWindow.h"
#include "ui/Settings.h"
#include "world/City.h"

namespace KivvyPlay {

namespace {

// The game-copy tool's clock starts this many seconds after this moment (its --at).
const Engine::DateTime COPY_EPOCH(2026, 6, 1, 12, 0, 0, 0, Engine::DateTimeKind::Utc);

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool Says(const std::string& output, const std::string& line) {
    return ("\n" + output).find("\n" + line + "\n") != std::string::npos;
}

long long ZindoIn(const std::string& output) {
    const std::string text = "\n" + output;
    const std::size_t at = text.rfind("\nzindo ");
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + 7));
}

} // namespace

void FirstHour::WaitForCloud(const std::string& header) {
    // The cloud file's worker answers in real time.
    for (int frame = 0; frame < 1800; ++frame) {
        Kivvy::DialogWindow* top = TopDialog();
        if (!header.empty() && top != nullptr && top->Header() == header) {
            return;
        }
        Kivvy::Game* game = host->ActiveGame();
        if (header.empty() && game != nullptr && Kivvy::Game::Initialized && !game->CloudSync().cloudSaveInProgress &&
            !game->CloudSync().cloudReadInProgress && !Kivvy::Settings::AccountActionInProgress &&
            (top == nullptr || top->Header() != "Please wait")) {
            return;
        }
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Require(header.empty(), "the dialog \"" + header + "\" opens");
}

void FirstHour::CloudOnTwoCopies() {
    Say("the account on the local cloud, on two copies");
    Require(!options.gameCopy.empty(), "the game-copy tool is known");
    Kivvy::Settings& settings = OpenSettings();
    Require(Press(Descendant(settings, "LinkAccount")), "the settings' link button");
    Frame(0.2);
    WaitForCloud("CHOOSE AN ACCOUNT");
    Shot("cloud_picker.png");
    // The picker numbers its test identities from 1.
    PressDialogButton("1");
    WaitForCloud("Account linked");
    Shot("cloud_linked.png");
    PressDialogButton("AWESOME");
    WaitForCloud("");
    Shot("cloud_linked_settings.png");
    Expect(TopDialog() == nullptr, "the link ends without a question: the cloud held no save");
    BackToCity();
    const std::int64_t zindo = Amount(Kivvy::CurrencyType::Zindo);
    Say("linked with " + std::to_string(zindo) + " Zindo");
    QuitTheGame();

    // The second copy, on the same cloud file with a data folder of its own, signs in as the same identity,
    // keeps the cloud's save (this copy's) and earns Zindo on it.
    wall.Advance(Engine::TimeSpan::FromMinutes(2));
    const long long second = static_cast<long long>((wall.UtcNow() - COPY_EPOCH).TotalSeconds());
    const std::string command =
        "KIVVY_DATA_DIR=" + Quoted((options.dataFolder / "second-copy").string()) +
        " KIVVY_CLOUD_FILE=" + Quoted((options.dataFolder / "cloud.sqlite").string()) +
        " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + Quoted(options.gameCopy.string()) + " --at " +
        std::to_string(second) +
        " boot tutorial-done link 0 press AWESOME press 'KEEP CLOUD' zindo earn 1000 zindo quit 2>&1";
    const KivvyTest::CommandRun run = KivvyTest::RunCommand(command);
    Say("the second copy said:\n" + run.output);
    Require(run.exitedWithZero, "the second copy runs to its end");
    Require(Says(run.output, "press AWESOME pressed, dialog Which progress to keep?"),
            "the second copy is asked which save to keep");
    Expect(Says(run.output, "press KEEP CLOUD pressed, dialog none"), "the second copy keeps the cloud's save");
    Expect(run.output.find("zindo " + std::to_string(zindo) + "\n") != std::string::npos,
           "the second copy plays this copy's save");
    const long long played = ZindoIn(run.output);
    Expect(played == zindo + 1000, "the second copy earned on it");

    // This copy again, later, first without the cloud: a delivery, then the connection comes back and the cloud
    // has moved on since this copy's save.
    wall.Advance(Engine::TimeSpan::FromMinutes(10));
    Launch(true);
    Boot(false);
    Frame(1.0);
    CloseDialogs("cloud_offline_start");
    Expect(Amount(Kivvy::CurrencyType::Zindo) == zindo, "offline, the device's save is played");
    const Trip trip = SendOnJob("cloud_offline_job");
    WaitForArrival(FirstTruck(), "cloud_offline_arrival");
    const std::int64_t earned = Amount(trip.rewardType);
    Say("reconnecting");
    host->Cloud()->Reconnect();
    for (int waited = 0;
         waited < 120 && (TopDialog() == nullptr || TopDialog()->Header() != Kivvy::SaveConflictDialog::HEADER);
         ++waited) {
        for (int frame = 0; frame < 4; ++frame) {
            Frame(0.25);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Require(TopDialog() != nullptr && TopDialog()->Header() == Kivvy::SaveConflictDialog::HEADER,
            "the save choice opens once the cloud is back");
    Shot("cloud_choice.png");
    PressDialogButton("KEEP DEVICE");
    WaitForCloud("");
    CloseDialogs("cloud_kept_device");
    Shot("cloud_kept_device.png");
    Expect(Amount(trip.rewardType) == earned, "the device's save, with the offline delivery, is kept");
    const std::string backup = KivvyTest::DescribeBackup(options.dataFolder);
    Say("backup " + backup);
    Expect(backup == "cloud zindo " + std::to_string(played), "the second copy's save is in the backup file");
}

} // namespace KivvyPlay
