// The collection half of the play: the three task tabs, the driver's costume, the paint and texture, the profile,
// the settings kept over a restart and what the desktop shows of the notifications due while the game was closed.

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/KivvyApp.h"
#include "engine/app/Application.h"
#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "fleet/ColorSelection.h"
#include "fleet/CostumeSelection.h"
#include "fleet/CostumeSelector.h"
#include "fleet/PlayerProfile.h"
#include "fleet/ProfilePicture.h"
#include "fleet/ProfilePictureSelection.h"
#include "fleet/ProfilePictureSelector.h"
#include "fleet/TexturePicker.h"
#include "fleet/TextureSelector.h"
#include "fleet/Truck.h"
#include "fleet/TruckData.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckState.h"
#include "fleet/TruckTexture.h"
#include "fleet/TruckView.h"
#include "play/FirstHour.h"
#include "progression/GameTask.h"
#include "progression/TaskSystem.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "support/DialogReading.h"
#include "ui/AudioManager.h"
#include "ui/ButtonSettings.h"
#include "ui/ColorPicker.h"
#include "ui/DialogWindow.h"
#include "ui/Settings.h"
#include "ui/TaskItem.h"
#include "ui/Tasks.h"
#include "ui/TopPanel.h"
#include "shell/ExtensionMethods.h"
#include "world/City.h"
#include "world/CityData.h"
#include "world/WorldMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace KivvyPlay {

namespace {

// Plays the collection screens by pressing their controls, then compares what they show with the
// save data and the truck behind them. A segment goes from the city screen into the screen it
// tests and comes back, because the shared openers, such as OpenFromTruckDetail, start from the
// city. Require guards what the next lines dereference or build on, and Expect checks outcomes.
// LeaveAndStartAgain closes and reopens the game in the middle of some segments, so the game, its
// screens and the truck are looked up again after it. AnyClaimable steers the delivery loops: it
// looks for a task that is completed and not yet claimed, and skips null entries.
bool AnyClaimable(const Kivvy::TaskSystem::TaskList& tasks) {
    return std::any_of(tasks.begin(), tasks.end(),
                       [](const auto& task) { return task != nullptr && task->Completed() && !task->RewardClaimed(); });
}

} // namespace

// The weekly tab comes first, on the game that is already running. The daily part may restart the
// game, so the references taken at the top serve the weekly part alone, and the later parts ask
// TheGame() again.
void FirstHour::AllTaskTabs() {
    Say("tasks on all three tabs");
    Kivvy::Game& game = TheGame();
    const Kivvy::TaskSystem& system = *game.saveData.taskSystem;
    // The week's tasks count deliveries and crates among others: the player drives on until one of them is done.
    Kivvy::Truck& truck = FirstTruck();
    // The pool is read again before each delivery, so driving stops at the first finished task. If
    // one is already waiting, no job is sent at all. Forty jobs without a result end in the
    // Require below.
    for (int job = 0; job < 40 && !AnyClaimable(system.WeeklyTaskPool()); ++job) {
        const Trip trip = SendOnJob("weekly_job_" + std::to_string(job));
        WaitForArrival(truck, "weekly_job_" + std::to_string(job) + "_arrival");
        // At least, not exactly, the reward: other income in the same currency may arrive during
        // the trip. With 100 before and a reward of 50, any amount from 150 up passes.
        Expect(Amount(trip.rewardType) >= trip.before + trip.reward, "the job's payout is in the wallet");
    }
    Require(AnyClaimable(system.WeeklyTaskPool()), "a weekly task is done by driving");
    // Takes the rows by reference from the Tasks screen of the current run, so a caller must fetch
    // that screen after its last restart. The result is what ClaimTasks reports, kept until the
    // game is back on the city screen so that the next segment can start there.
    const auto claimedOn = [this](const std::string& tab, std::vector<Engine::Weak<Kivvy::TaskItem>>& rows,
                                  const std::string& shot) {
        OpenTasks(tab);
        Shot(shot + ".png");
        // The rows are weak handles to items that may be gone or hidden, so a row is logged when
        // it still exists, is active and carries a task. The log shows progress as it stood before
        // claiming.
        for (const auto& row : rows) {
            if (row.Get() != nullptr && row->ActiveInHierarchy() && row->Task() != nullptr) {
                Say(tab + " " + row->Task()->Id() + " " + std::to_string(row->Task()->Progress()) + "/" +
                    std::to_string(row->Task()->Target()));
            }
        }
        const bool claimed = ClaimTasks(rows, shot);
        Shot(shot + "_claimed.png");
        BackToCity();
        return claimed;
    };
    Expect(claimedOn("WeeklyTab", game.GetScreen<Kivvy::Tasks>()->weeklyTaskItems, "tasks_weekly"),
           "a weekly task is claimed");
    // The day's tasks: when none of today's can be done by driving, the player comes back on the next day, which
    // brings a new set.
    const auto dailyDone = [this] { return AnyClaimable(TheGame().saveData.taskSystem->DailyTaskPool()); };
    // Day 0 is played without a restart. Up to three further days follow, with at most eight
    // deliveries a day, so the loop is bounded at 32 jobs.
    for (int day = 0; day < 4 && !dailyDone(); ++day) {
        if (day > 0) {
            // The time away is measured from the reset itself, with a minute added to land past
            // it: with 3600 seconds left, the game stays closed for 3660.
            const Engine::TimeSpan left = TheGame().saveData.taskSystem->TimeUntilDailyTasksReset();
            Say("back on the next day, in " + std::to_string(static_cast<long long>(left.TotalSeconds())) + " s");
            LeaveAndStartAgain(left + Engine::TimeSpan::FromMinutes(1), "next_day_" + std::to_string(day));
        }
        for (int job = 0; job < 8 && !dailyDone(); ++job) {
            const std::string prefix = "daily_day_" + std::to_string(day) + "_job_" + std::to_string(job);
            SendOnJob(prefix);
            // FirstTruck() is asked for here instead of reusing the reference from the top, which
            // belongs to the run before any restart.
            WaitForArrival(FirstTruck(), prefix + "_arrival");
        }
    }
    Kivvy::Tasks& shown = *TheGame().GetScreen<Kivvy::Tasks>();
    Expect(claimedOn("DailyTab", shown.dailyTaskItems, "tasks_daily_again"), "a daily task is claimed");
    // Brings the active campaign step to completion but leaves its reward unclaimed, so that the
    // claim on the campaign tab has something to take.
    CampaignStep();
    // Fetched again after CampaignStep, which has moved through the map and the city screen in the
    // meantime.
    Kivvy::Tasks& again = *TheGame().GetScreen<Kivvy::Tasks>();
    Expect(claimedOn("CampaignTab", again.campaignTaskItems, "tasks_campaign_again"), "a campaign task is claimed");
}

// Returns as soon as the active step is completed, without claiming it. Each of the twelve tries
// spends itself on one unlock or one delivery. Running out of tries raises nothing here; the
// caller's check of the claim covers that case.
void FirstHour::CampaignStep() {
    // The campaign's step of the moment is done by playing: city unlocks with the keys earned, and deliveries.
    for (int tries = 0; tries < 12; ++tries) {
        Kivvy::Game& game = TheGame();
        // Asked for on each pass, so that progress and completion are judged on the step that is
        // active now.
        Kivvy::GameTask* step = game.saveData.taskSystem->ActiveCampaignTask();
        Require(step != nullptr, "the campaign has a step");
        if (step->Completed()) {
            return;
        }
        const std::int64_t keys = Amount(Kivvy::CurrencyType::CityKeys);
        const std::int64_t cost = game.GetUnlockCityCost(-1).Amount;
        Say("campaign step " + step->Id() + " " + std::to_string(step->Progress()) + "/" +
            std::to_string(step->Target()) + ", " + std::to_string(keys) + " keys of " + std::to_string(cost));
        // Both halves are needed. A city step without enough keys falls through to a delivery, as
        // does a step of another kind: with 2 keys of 3 the truck drives, with 3 of 3 a city is
        // unlocked and the pass ends.
        if (Kivvy::ExtensionMethods::IsCityRelatedTaskId(step->Id()) && keys >= cost) {
            UnlockNeighbour("campaign_unlock_" + std::to_string(tries));
            continue;
        }
        SendOnJob("campaign_job_" + std::to_string(tries));
        WaitForArrival(FirstTruck(), "campaign_job_" + std::to_string(tries) + "_arrival");
    }
}

// Starts on the city screen, whose menu holds the map button, and returns there. The caller must
// have checked that the keys cover the cost, since this method goes straight to the confirmation.
void FirstHour::UnlockNeighbour(const std::string& shot) {
    Kivvy::Game& game = TheGame();
    Require(Press(Node("Canvas/Game/City/SafeArea/GameMenu/Bar/Map")), "the menu's map button");
    Frame(0.5);
    Require(game.activeScreen.Get() == game.GetScreen<Kivvy::WorldMap>(), "the world map opens");
    // A locked city next to an unlocked one, whose dot is on the screen.
    Engine::Node* dot = nullptr;
    Kivvy::CityData* chosen = nullptr;
    // The first city that meets all conditions is kept; once dot is set, the remaining cities are
    // skipped. dot and chosen are set together, so the Require on dot also covers chosen.
    for (Kivvy::CityData* city : game.Cities()) {
        if (city->unlocked || dot != nullptr) {
            continue;
        }
        // One unlocked city at the other end of any road is enough. A city without roads stays
        // false and is passed over.
        bool nextToUnlocked = false;
        for (const auto& road : city->edges) {
            nextToUnlocked = nextToUnlocked || road.city->unlocked;
        }
        // The dot is found by the city's name in the scene. A missing or inactive node rules the
        // city out, as it could not be pressed.
        Engine::Node* node = host->Scenes()->ActiveScene()->Find("MapWorld/Map/Dots/" + city->name);
        if (!nextToUnlocked || node == nullptr || !node->ActiveInHierarchy()) {
            continue;
        }
        const Engine::Vector2 at = ScreenPointOf(*node);
        // Keeps the press away from the edges of the window, by 60 pixels at the sides and 100 at
        // the top and bottom. In a window 720 wide, x must lie strictly between 60 and 660. The
        // map is not scrolled, so a neighbour outside this area is not considered.
        if (at.x > 60 && at.y > 100 && at.x < options.width - 60 && at.y < options.height - 100) {
            dot = node;
            chosen = city;
        }
    }
    Require(dot != nullptr, "a city next to the unlocked ones is on the map");
    Say("unlocking " + chosen->name);
    Require(Press(*dot), "the city's dot");
    Frame(0.3);
    Shot(shot + "_dialog.png");
    PressDialogButton("yes");
    Frame(0.5);
    CloseDialogs(shot + "_after");
    // Checks the city's own flag, after the dialogs have been closed, and not the look of its dot.
    Expect(chosen->unlocked, "the city is unlocked");
    BackToCity();
}

// Follows one card through its three states: Locked before the purchase, Unselected once paid for,
// Selected after a second press. Buying and wearing are checked separately because they are
// separate presses on the same button.
void FirstHour::DriverCostume() {
    Say("driver costume");
    Kivvy::Game& game = TheGame();
    Kivvy::Truck& truck = FirstTruck();
    OpenFromTruckDetail("Costume");
    auto* costumes = game.GetScreen<Kivvy::CostumeSelection>();
    Require(game.activeScreen.Get() == costumes, "the costume screen opens");
    Shot("costume_screen.png");
    // The cheapest costume not owned yet; Zindo for it comes from deliveries when the purse is short.
    Kivvy::CostumeSelector* card = nullptr;
    std::int64_t cost = 0;
    std::string id;
    // Cards and costume data are matched by position: the selector at an index stands for the
    // costume at the same index. Price and id come from the data, the state from the card.
    for (std::size_t index = 0; index < costumes->selectors.size(); ++index) {
        const Kivvy::CostumeInfo& costume = costumes->dotlingData->costumes[index];
        // The null test lets the first locked card in, since no price would be below the starting
        // cost of 0. The strict comparison keeps the earlier card on a tie: of 500, 300 and 300,
        // the second is chosen.
        if (costumes->selectors[index]->State() == Kivvy::CostumeState::Locked &&
            (card == nullptr || costume.cost < cost)) {
            card = costumes->selectors[index];
            cost = costume.cost;
            id = costume.id;
        }
    }
    Require(card != nullptr, "a costume is for sale");
    // Earning means driving, so the costume screen is left first and opened again from the city
    // screen afterwards. The card found before is still used, as the game is not restarted in
    // between.
    if (Amount(Kivvy::CurrencyType::Zindo) < cost) {
        BackToCity();
        EarnZindo(cost, "costume");
        OpenFromTruckDetail("Costume");
    }
    // Read after any earning and just before the purchase, so that the check on the wallet can ask
    // for the exact difference.
    const std::int64_t zindo = Amount(Kivvy::CurrencyType::Zindo);
    Say("buying " + card->costumeName + " for " + std::to_string(cost) + " of " + std::to_string(zindo) + " Zindo");
    Require(Press(*card->button), "the costume card takes the press");
    Frame(0.3);
    Shot("costume_buy_dialog.png");
    Expect(TopDialog() != nullptr && TopDialog()->Header() == card->costumeName, "the card asks to buy its costume");
    PressDialogButton("CONFIRM");
    Frame(0.3);
    Expect(game.saveData.unlockedCostumes.Contains(id), "the costume is owned");
    Expect(Amount(Kivvy::CurrencyType::Zindo) == zindo - cost, "the costume is paid in Zindo");
    Expect(card->State() == Kivvy::CostumeState::Unselected, "a bought costume is not worn yet");
    Require(Press(*card->button), "the owned costume's card takes the press");
    Frame(0.3);
    Expect(card->State() == Kivvy::CostumeState::Selected, "the costume's card is the worn one");
    // The card's state is what the screen shows; this checks that the choice also reached the
    // truck's own data.
    Expect(truck.truckData->equippedCostume == id, "the driver wears the costume");
    Shot("costume_worn.png");
    BackToCity();
}

void FirstHour::PaintAndTexture() {
    Say("paint and texture");
    Kivvy::Game& game = TheGame();
    Kivvy::Truck& truck = FirstTruck();
    OpenFromTruckDetail("Paint");
    auto* paints = game.GetScreen<Kivvy::ColorSelection>();
    Require(game.activeScreen.Get() == paints, "the paint screen opens");
    Shot("paint_screen.png");
    // A copy, not a reference, so it still holds the old colour when the new one is compared with
    // it. It may be empty if no colour was set.
    const std::optional<std::string> before = truck.truckData->color1;
    Require(Press(Descendant(*paints, "Color1")), "the body's colour button");
    Frame(0.3);
    Require(TopDialog() != nullptr && TopDialog()->Header() == "COLOR PICKER", "the colour chart opens");
    Kivvy::ColorPicker* chart = paints->openColorPicker.Get();
    Require(chart != nullptr, "the dialog holds the colour chart");
    // A point off the chart's centre.
    const Engine::Vector2 centre = ScreenPointOf(*chart);
    // Sent as raw mouse events because the colour depends on where the chart is hit. Down and up
    // share one point, making a click and not a drag: a centre at 360, 640 is clicked at 300, 620.
    SendMouse(SDL_MOUSEBUTTONDOWN, centre + Engine::Vector2{-60, -20});
    SendMouse(SDL_MOUSEBUTTONUP, centre + Engine::Vector2{-60, -20});
    Shot("paint_chart.png");
    PressDialogButton("CONFIRM");
    Frame(0.3);
    // Two conditions: a colour must be set, and it must differ from the earlier one. The second
    // catches a confirm that leaves the truck as it was.
    Expect(truck.truckData->color1.has_value() && truck.truckData->color1 != before, "the body takes the colour");
    Say("body colour " + truck.truckData->color1.value_or("none"));
    Shot("paint_done.png");

    Require(Press(Descendant(*paints, "Texture")), "the texture button");
    Frame(0.3);
    Require(TopDialog() != nullptr && TopDialog()->Header() == "Texture picker", "the texture picker opens");
    Kivvy::TexturePicker* picker = paints->openTexturePicker.Get();
    Require(picker != nullptr, "the dialog holds the picker");
    Shot("texture_picker.png");
    const auto& tiles = picker->TextureSelectors();
    // Takes the first tile that is visible and carries a texture. Hidden tiles and null entries
    // are skipped, and reaching the end means that none is on offer.
    const auto earned = std::find_if(tiles.begin(), tiles.end(), [](const Kivvy::TextureSelector* tile) {
        return tile != nullptr && tile->ActiveInHierarchy() && tile->GetTruckTexture() != nullptr;
    });
    // Textures are earned on the pass's premium track; without one the picker offers the no-texture tile only.
    std::string uid;
    Engine::Node* toggle = nullptr;
    // Both branches end in a toggle to press, so the steps after this are shared. uid stays empty
    // in the second branch, which is how the code below knows that no texture was chosen.
    if (earned != tiles.end()) {
        uid = (*earned)->GetTruckTexture()->uid;
        toggle = (*earned)->toggle.Get();
    } else {
        Say("no texture earned: the no-texture tile");
        Kivvy::TextureSelector* none = picker->NoTextureSelector();
        toggle = none != nullptr ? none->toggle.Get() : nullptr;
    }
    Require(toggle != nullptr && Press(*toggle), "the texture's tile takes the press");
    Frame(0.2);
    PressDialogButton("Confirm");
    Frame(0.3);
    Expect(truck.truckData->selectedTexture.value_or("") == uid, "the truck wears the chosen texture");
    Expect(TopDialog() == nullptr, "the picker closes");
    Shot("texture_done.png");
    BackToCity();
    // Without a texture there is no overlay to look for, so the checks on the city screen and the
    // restart are left out.
    if (uid.empty()) {
        return;
    }
    // The earned pattern is drawn over the body on the city screen, and the next start still shows it.
    Say("texture " + uid);
    // Looks the truck up on each call, as it is used on both sides of the restart. A truck without
    // a view counts as not drawn.
    const auto drawn = [this] {
        const Kivvy::TruckView* view = FirstTruck().View();
        return view != nullptr && view->BodyMaterial().Overlay() != nullptr;
    };
    Expect(drawn(), "the city screen draws the texture over the truck");
    Shot("texture_city.png");
    // Two separate things are checked after this: that the choice was saved, and that the truck's
    // material is built from it again.
    LeaveAndStartAgain(Engine::TimeSpan::FromMinutes(1), "texture_restart");
    Expect(FirstTruck().truckData->selectedTexture.value_or("") == uid, "the texture is saved");
    Expect(drawn(), "the texture is drawn again after the restart");
    Shot("texture_after_restart.png");
}

void FirstHour::ProfileNameAndPicture() {
    Say("profile picture and name");
    Kivvy::Game& game = TheGame();
    Require(Press(Node("Canvas/Game/TopPanel/SafeArea/Left/Profile/ProfileButton")), "the top bar's profile");
    Frame(0.3);
    auto* profile = game.GetScreen<Kivvy::PlayerProfile>();
    Require(game.activeScreen.Get() == profile, "the profile opens");
    Shot("profile.png");
    Require(Press(Descendant(*profile, "Pictures")), "the profile's pictures button");
    Frame(0.3);
    auto* chooser = game.GetScreen<Kivvy::ProfilePictureSelection>();
    Require(game.activeScreen.Get() == chooser, "the picture chooser opens");
    Shot("profile_pictures.png");
    // A picture earned on the way when there is one (they come with level-ups), else the first one, as the
    // player would press it to choose it.
    Kivvy::ProfilePictureSelector* tile = nullptr;
    // The first usable tile is taken as a fallback, then any later tile that is off replaces it,
    // so the last such tile wins. With on, off, off the third is pressed; with a single tile that
    // one is taken, on or off. A tile that is off is preferred because pressing it is a real
    // change.
    for (Kivvy::ProfilePictureSelector* each : chooser->ProfilePictureSelectors()) {
        if (each != nullptr && each->ActiveInHierarchy() && each->toggle.Get() != nullptr &&
            (tile == nullptr || !each->toggle->IsOn())) {
            tile = each;
        }
    }
    Say(std::to_string(chooser->UnlockedProfilePictures().size()) + " pictures earned");
    Require(tile != nullptr, "the chooser shows the pictures earned");
    Require(Press(*tile->toggle.Get()), "the picture's tile takes the press");
    Frame(0.3);
    Expect(tile->toggle->IsOn(), "the chosen tile is on");
    const std::string chosen = game.saveData.selectedProfilePicture.value_or("");
    Say("picture " + chosen);
    // Compares the save with the tile that was pressed, so a press that lands on a neighbouring
    // picture is noticed.
    Expect(!chosen.empty() && chosen == tile->PictureName(), "the chosen picture is stored");
    Shot("profile_picture_chosen.png");
    Require(Press(Descendant(*chooser, "Close")), "the chooser's close button");
    Frame(0.3);
    Require(game.activeScreen.Get() == profile, "the chooser closes to the profile");

    // The name: typed with capitals and spaces around it, shown in lower case and stored trimmed.
    Engine::InputField& field = *profile->nameInputField.Get();
    Require(Press(field), "the name field takes the press");
    Expect(field.IsFocused(), "the name field takes the keyboard");
    // The length is read once at the start, because the text shrinks while the loop runs. One
    // backspace is sent for each character that was there.
    for (std::size_t count = field.GetText().size(); count > 0; --count) {
        Key(SDLK_BACKSPACE);
    }
    // Twelve characters, the field's limit.
    Type(" Dusty");
    Type(" Road ");
    Shot("profile_name_typed.png");
    Expect(field.GetText() == " dusty road ", "the name is typed in lower case: \"" + field.GetText() + "\"");
    // Return hands the name over. The field held " dusty road " with its spaces; the save must
    // hold the ten characters without them.
    Key(SDLK_RETURN);
    Expect(game.saveData.username == "dusty road", "the name is stored trimmed: \"" + game.saveData.username + "\"");
    // Renamed through the rename button.
    Require(Press(Descendant(*profile, "ChangeName")), "the rename button");
    // The field is not pressed this time: the typing below relies on the focus that the rename
    // button gives.
    Expect(field.IsFocused(), "the rename button gives the field the keyboard");
    for (std::size_t count = field.GetText().size(); count > 0; --count) {
        Key(SDLK_BACKSPACE);
    }
    Type("Road King");
    Key(SDLK_RETURN);
    Expect(game.saveData.username == "road king", "the new name is stored");
    Shot("profile_renamed.png");
    // The top bar is a separate object from the profile, so its label is read as well as the save.
    const Kivvy::TopPanel* topPanel = game.topPanel.Get();
    Expect(topPanel != nullptr && topPanel->UsernameText() == "road king", "the top bar shows the new name");
    Require(Press(Descendant(*profile, "Close")), "the profile's close button");
    Frame(0.3);
    Expect(game.activeScreen.Get() == game.GetScreen<Kivvy::City>(), "the profile closes to the city screen");
    Shot("profile_closed.png");
}

void FirstHour::SettingsKeptOverRestart() {
    Say("settings switches");
    // Holds the positions after switching, in the order zoom, sound, music. It lives outside the
    // block so that it outlasts the restart, and the checks below rely on that order.
    std::array<bool, 3> set{};
    {
        // This reference and the toggles taken from it stay inside the block, which ends before
        // the restart. The screen is opened and fetched again afterwards.
        Kivvy::Settings& settings = OpenSettings();
        Shot("settings.png");
        const std::array<Engine::Toggle*, 3> switches{settings.twoFingerZoomToggle.Get(),
                                                      settings.soundEffectsToggle.Get(), settings.musicToggle.Get()};
        for (std::size_t index = 0; index < switches.size(); ++index) {
            Require(switches[index] != nullptr, "the settings have their three switches");
            const bool was = switches[index]->IsOn();
            Require(Press(*switches[index]), "a settings switch takes the press");
            Frame(0.2);
            // The new position is recorded instead of assuming a default, so the test works from
            // any starting state: on, on, off becomes off, off, on, and that is what must come
            // back.
            set[index] = switches[index]->IsOn();
            Expect(set[index] != was, "the switch turns");
        }
        Shot("settings_switched.png");
        Kivvy::AudioManager* audio = Kivvy::AudioManager::Instance();
        // Passes when there is no audio manager. When there is one, its own state must match, not
        // just the position of the switches.
        Expect(audio == nullptr || (audio->SoundEffectsOn() == set[1] && audio->MusicOn() == set[2]),
               "the sound and music follow their switches");
        BackToCity();
    }
    LeaveAndStartAgain(Engine::TimeSpan::FromMinutes(5), "settings_restart");
    Kivvy::Settings& settings = OpenSettings();
    Shot("settings_after_restart.png");
    Expect(settings.twoFingerZoomToggle->IsOn() == set[0], "the zoom switch is kept over a restart");
    Expect(settings.soundEffectsToggle->IsOn() == set[1], "the sound switch is kept over a restart");
    Expect(settings.musicToggle->IsOn() == set[2], "the music switch is kept over a restart");
    BackToCity();
}

void FirstHour::NotificationsAtNextStart() {
    Say("notifications due at the next start");
    Kivvy::Truck& truck = FirstTruck();
    SendOnJob("notify_job");
    Require(HasFlag(truck.State(), Kivvy::TruckState::EnRoute), "a truck is on the road when the game closes");
    // Read while the truck is still on the road, as it decides how long the game stays closed.
    // With 300 seconds remaining the game is away for 420, two minutes past the arrival.
    const double remaining = truck.RemainingTime();
    // Copied out because the truck is looked up by it after the restart, when the reference above
    // must no longer be used.
    const std::string uid = truck.uid;
    Say("arrives in " + std::to_string(static_cast<int>(remaining)) + " s");
    // Back after the arrival, before the next day's tasks are announced.
    LeaveAndStartAgain(Engine::TimeSpan::FromSeconds(remaining + 120), "");
    // Other things may greet the player too; the notice is among the dialogs of the start.
    std::string notice;
    // Works through the start's dialogs from the top, up to eight, answering each with its first
    // button. The text has to be read before that press, since the press is meant to dismiss the
    // dialog.
    for (int dialogs = 0; dialogs < 8 && TopDialog() != nullptr; ++dialogs) {
        // Only the first dialog with this header is kept as the notice; a later one is closed like
        // the rest.
        if (TopDialog()->Header() == "Kivvy" && notice.empty()) {
            notice = KivvyTest::TopDialogText();
            Say("notice: " + notice);
            Shot("notifications_due.png");
        }
        Say("dialog \"" + TopDialog()->Header() + "\"");
        // Checked before the label is read below: the list may be empty, and its entries are weak
        // handles that may point to nothing.
        Require(!TopDialog()->Buttons().empty() && TopDialog()->Buttons().front().Get() != nullptr,
                "the dialog has a button");
        PressDialogButton(TopDialog()->Buttons().front()->Label());
        Frame(0.3);
    }
    Expect(!notice.empty(), "the start shows what fell due while the game was closed");
    Expect(notice.find("All trucks have finished the delivery-") != std::string::npos,
           "the notice tells that the trucks arrived");
    // The notice is text alone; this confirms that the truck itself has gone from EnRoute to
    // InCity. The lookup may find nothing, so the pointer is tested first.
    const Kivvy::Truck* back = TheGame().FindTruck(uid);
    Expect(back != nullptr && HasFlag(back->State(), Kivvy::TruckState::InCity),
           "the truck arrived while the game was closed");
    Shot("notifications_city.png");
    // A second, short absence with no job sent in between, so a notice seen now would be the old
    // one again.
    LeaveAndStartAgain(Engine::TimeSpan::FromMinutes(1), "");
    Expect(TopDialog() == nullptr || TopDialog()->Header() != "Kivvy", "a notice is shown once");
    CloseDialogs("notifications_again");
}

// --- what the collection segments share ---

void FirstHour::OpenFromTruckDetail(std::string_view door) {
    // The door is the name of a node below the truck screen, such as "Costume" or "Paint". It must
    // be called from the city screen, and leaves it to the caller to check which screen opened.
    Kivvy::Game& game = TheGame();
    Kivvy::City& city = *game.GetScreen<Kivvy::City>();
    Require(game.activeScreen.Get() == &city, "the city screen is shown");
    Require(city.truckDetailsButton.Get() != nullptr && Press(*city.truckDetailsButton.Get()),
            "the city screen's truck button");
    Frame(0.3);
    auto* detail = game.GetScreen<Kivvy::TruckDetail>();
    Require(game.activeScreen.Get() == detail, "the truck screen opens");
    Require(Press(Descendant(*detail, door)), "the truck screen's " + std::string(door) + " button");
    Frame(0.3);
}

// Reached from the top bar. The returned reference belongs to the current run, so callers open the
// settings again after a restart and go back to the city when done.
Kivvy::Settings& FirstHour::OpenSettings() {
    Kivvy::Game& game = TheGame();
    Require(Press(Node("Canvas/Game/TopPanel/SafeArea/Right/Settings")), "the top bar's settings button");
    Frame(0.3);
    auto* settings = game.GetScreen<Kivvy::Settings>();
    Require(settings != nullptr && game.activeScreen.Get() == settings, "the settings open");
    return *settings;
}

// The amount is the balance to reach, not a sum to add: with 300 in the wallet and 500 asked for,
// playing stops at 500 or more. A wallet that already holds enough sends no job. After 20 jobs
// without reaching it, the Require at the end fails.
void FirstHour::EarnZindo(std::int64_t amount, const std::string& prefix) {
    Kivvy::Truck& truck = FirstTruck();
    for (int job = 0; job < 20 && Amount(Kivvy::CurrencyType::Zindo) < amount; ++job) {
        SendOnJob(prefix + "_zindo_job_" + std::to_string(job));
        WaitForArrival(truck, prefix + "_zindo_job_" + std::to_string(job) + "_arrival");
        // The day's and the week's tasks pay Zindo too.
        Kivvy::TaskSystem& system = *TheGame().saveData.taskSystem;
        auto& tasks = *TheGame().GetScreen<Kivvy::Tasks>();
        // The tab is opened only when something can be claimed, and the city screen is restored
        // after each claim so that the next tab or job starts from there.
        if (AnyClaimable(system.DailyTaskPool())) {
            OpenTasks("DailyTab");
            ClaimTasks(tasks.dailyTaskItems, prefix + "_zindo_daily");
            BackToCity();
        }
        if (AnyClaimable(system.WeeklyTaskPool())) {
            OpenTasks("WeeklyTab");
            ClaimTasks(tasks.weeklyTaskItems, prefix + "_zindo_weekly");
            BackToCity();
        }
    }
    Require(Amount(Kivvy::CurrencyType::Zindo) >= amount, "playing earns the Zindo needed");
}

// Sends the whole text as one SDL text event and runs a frame to let the field take it. The event
// has a small fixed buffer and snprintf cuts what does not fit, so long text must be split over
// several calls. The "%s" format keeps percent signs in the text literal.
void FirstHour::Type(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_Window* window = application->Window();
    event.text.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text.c_str());
    Send(event);
    Frame();
}

// Sends the press and the release as two events with a frame after each, so the game sees the key
// go down before it comes up. No text event goes with them: characters are entered through Type,
// and this serves keys such as backspace and return.
void FirstHour::Key(SDL_Keycode key) {
    SDL_Window* window = application->Window();
    for (const std::uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
        Send(event);
        Frame();
    }
}

} // namespace KivvyPlay
