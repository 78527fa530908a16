#pragma once

// The first hour of a new player, played on the real app through presses only: from the boot's questions to a
// truck that drove on while the game was closed. The same script runs headless (each input handed straight to
// the app) and in a window (each input pushed into SDL's event queue, as the window system would deliver it), so
// the window build's input and scaling are held to what the headless one does.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Math.h"
#include "engine/scene/Weak.h"
#include "shell/CurrencyType.h"

namespace Engine {
class Application;
class Node;
} // namespace Engine

namespace Kivvy {
class CityData;
class DialogWindow;
class Game;
class KivvyApp;
class KivvyPass;
class NotForcedTutorial;
class Settings;
class RewardedVideoPlaceholder;
class Shop;
class TaskItem;
class Truck;
} // namespace Kivvy

namespace KivvyPlay {

class FirstHour {
public:
    struct Options {
        bool window = false;
        std::filesystem::path dataFolder;  // fresh: the store, the log and the records go there
        std::filesystem::path screenshots; // every screen on the way, as a PNG; empty: none
        std::filesystem::path gameCopy;    // the game-copy tool, run as the second copy on the same cloud file
        int width = 1280;
        int height = 720;
    };

    explicit FirstHour(Options options);
    ~FirstHour();
    FirstHour(const FirstHour&) = delete;
    FirstHour& operator=(const FirstHour&) = delete;

    // Plays the hour; false when a step did not go as a player would see it (the failures say which).
    bool Play();
    const std::vector<std::string>& Failures() const { return failures; }
    // What was done and seen, a line a step.
    const std::vector<std::string>& Journal() const { return journal; }
    // The screenshots written, by file name.
    const std::vector<std::string>& Screenshots() const { return shots; }

private:
    struct Stop {}; // a step that cannot go on ends the play

    void Launch(bool offline = false);
    void Close();
    void Boot(bool firstStart);
    void ForcedTutorial();
    struct Trip {
        Kivvy::CityData* destination = nullptr; // of the running scene
        std::string destinationName;
        Kivvy::CurrencyType rewardType = Kivvy::CurrencyType::Coins;
        std::int64_t reward = 0;
        std::int64_t before = 0; // of the reward's currency, once the fuel was paid
    };
    void WaitForArrival(Kivvy::Truck& truck, const std::string& shot);
    // From the city screen: the first job, its destination's dot, drive off.
    Trip SendOnJob(const std::string& prefix);
    // From the city screen: the arrows until it shows that truck.
    void ShowOnCityScreen(Kivvy::Truck& truck, const std::string& prefix);
    void SecondJob();
    void LevelUp();
    void OpenTasks(const std::string& tab);
    void BackToCity();
    // Claims every complete row; true when one was claimed.
    bool ClaimTasks(std::vector<Engine::Weak<Kivvy::TaskItem>>& rows, const std::string& shot);
    void CampaignTask(const char* shot);
    void DailyTask();
    void UnlockCity();
    void EngineUpgrade();
    void PauseAndComeBack();
    // The collection: tasks, cosmetics, profile, settings and notifications.
    void AllTaskTabs();
    void CampaignStep();
    // From the city screen: a locked city next to an unlocked one is unlocked on the world map with keys.
    void UnlockNeighbour(const std::string& shot);
    void DriverCostume();
    void PaintAndTexture();
    void ProfileNameAndPicture();
    void SettingsKeptOverRestart();
    void NotificationsAtNextStart();
    // Links the account on the local cloud; a second copy adopts the save and plays on; this one, offline
    // meanwhile, finds the save choice on reconnecting (FirstHourCloud.cpp).
    void CloudOnTwoCopies();
    // Frames (in real time too, for the cloud file's worker) until the top dialog has this header; with an empty
    // one, until the cloud is quiet.
    void WaitForCloud(const std::string& header);
    // Closes the game as the player does: the window's close pauses (which saves), then quits.
    void QuitTheGame();

    // The economy (FirstHourEconomy.cpp).
    void ShopPurchase();
    void DailyDeal();
    void SpecialOfferPopup();
    void AdLadder();
    // Publishes the wheel and a pass season in the local cloud file, as the remote-config tool does, and starts
    // the game again so that it fetches them.
    void SwitchOnWheelAndPass();
    void LuckyWheel();
    // Closes the dialogs and the popups that opened by themselves (an offer, the ad ladder).
    void ClosePopups(const std::string& shot);
    void SeasonPass();
    Kivvy::KivvyPass& OpenPass(const std::string& shot);
    // Claims every reward the pass level reached (the premium ones once the track is bought), in level order.
    void ClaimPassRewards(Kivvy::KivvyPass& pass, const std::string& shot);
    // The premium track through the local test store.
    void BuyPremiumPass(Kivvy::KivvyPass& pass);
    // On the pass: the next level, for Zindo.
    void BuyPassLevel(const std::string& shot);
    // Taps the crate open and through the cards to its OK.
    void OpenPartsChest(const std::string& shot);
    Kivvy::Shop& OpenShop(const std::string& shot);
    // The top dialog, which must have this header, answered with this button; then what follows it is closed.
    void Answer(std::string_view header, std::string_view button, const std::string& shot);
    // On the shop: the first Zindo pack, through the local test store.
    void BuyZindoPack(const std::string& shot);
    // From the city screen, job after job until it holds (or the jobs ran out). The screens of the jobs were
    // drawn before, so these go without screenshots.
    void DriveUntil(const std::function<bool()>& done, const std::string& prefix, int jobs = 12);
    Kivvy::RewardedVideoPlaceholder* Video();

    // One frame of the given length; the wall clock moves by the same.
    void Frame(double seconds = 1.0 / 60.0);
    void Send(const SDL_Event& event);
    // A click on the node's centre: the button goes down for a frame and up for a frame. True when the press
    // landed on the node or inside it.
    bool Press(const Engine::Node& node);
    Engine::Vector2 ScreenPointOf(const Engine::Node& node);
    // A mouse event at a point of the drawn frame, then a frame.
    void SendMouse(std::uint32_t type, Engine::Vector2 at);
    void Drag(Engine::Vector2 from, Engine::Vector2 to);
    // Drags the map until the dot is well inside the window it is seen through.
    void BringIntoView(const Engine::Node& dot, const Engine::Node& window);
    // The player closes the game (the window's close pauses, which saves, then quits), the clock moves on by
    // `away`, and the game starts again into the game scene.
    void LeaveAndStartAgain(Engine::TimeSpan away, const std::string& shot);
    // From the city screen: the truck screen, then its button of that name.
    void OpenFromTruckDetail(std::string_view door);
    Kivvy::Settings& OpenSettings();
    // Deliveries (and the task rewards they complete) until the purse holds that much Zindo.
    void EarnZindo(std::int64_t amount, const std::string& prefix);
    // Text typed into the focused field, then a frame.
    void Type(const std::string& text);
    // A key pressed and let go.
    void Key(SDL_Keycode key);
    void Require(bool held, std::string_view what);
    void Expect(bool held, std::string_view what);
    void Shot(const std::string& file);
    void Say(const std::string& line);

    Kivvy::Game& TheGame();
    Engine::Node& Node(std::string_view path);
    Kivvy::CityData& Named(std::string_view name);
    Kivvy::Truck& FirstTruck();
    Kivvy::DialogWindow* TopDialog();
    // Presses the top dialog's button with this label on its face.
    void PressDialogButton(std::string_view label);
    // Closes what pops up on its own (rewards, level-ups) with its first button, until none is left.
    void CloseDialogs(const std::string& shot);
    Engine::Node& Descendant(Engine::Node& root, std::string_view name);
    Kivvy::NotForcedTutorial* Tutorial(std::string_view name);
    std::int64_t Coins();
    std::int64_t Amount(Kivvy::CurrencyType type);

    Options options;
    Engine::ManualWallClock wall;
    std::unique_ptr<Kivvy::KivvyApp> host;
    std::unique_ptr<Engine::Application> application;
    std::vector<std::string> failures;
    std::vector<std::string> shots;
    std::vector<std::string> journal;
    std::vector<std::string> dialogsSeen; // the headers of the dialogs closed on the way
    bool quietShots = false;              // screens seen before: no screenshots
};

} // namespace KivvyPlay
