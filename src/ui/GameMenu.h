#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/core/DateTime.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Game;
class NotForcedTutorial;
class ProgressBar;
class Screen;
class SpecialOffersTimeSwitcher;

// The bottom menu that the city and en-route screens carry: the season pass button with its level and bar,
// and the map, tasks and collection buttons. Each button opens its screen, which the scene names with
// SetDestination once that screen exists; a destination that is not registered opens nothing, as showing an
// absent screen does.
class GameMenu : public Engine::Node {
public:
    enum class Destination { KivvyPass, Map, Tasks, Collection, Shop };

    static constexpr int UNLOCK_CITY_TUTORIAL_START_CONDITION_CITY_COUNT = 2;
    static constexpr const char* UNLOCK_CITY_TUTORIAL_START_CONDITION_ID = "campaign_1";
    // The pass opens above this player level.
    static constexpr int KIVVY_PASS_MIN_PLAYER_LEVEL = 2;

    explicit GameMenu(std::string name = "GameMenu");
    ~GameMenu() override;

    // Stores the controller (the first time also building the offer button's switcher), refreshes the buttons,
    // opens the start-of-play offer popup when it is due and starts the unlock-city tutorial when that is due.
    void Load(Game& game);
    // Not finished, at most two cities unlocked and the active campaign step is the one that asks for an unlock.
    bool UnlockCityTutorialDue(const Game& game) const;
    // Moves the offer button on.
    void Tick(Engine::DateTime utcNow);
    // The offer button's click.
    void ShowCurrentSpecialOffer();
    SpecialOffersTimeSwitcher* OfferSwitcher() const { return specialOffersTimeSwitcher.get(); }
    // The pass button: locked up to level 2; above it, the pass level and its progress while the season runs,
    // else the face for the time between seasons.
    void UpdateView();

    void OpenKivvyPass() { Open(Destination::KivvyPass); }
    void OpenMap() { Open(Destination::Map); }
    void OpenTasks() { Open(Destination::Tasks); }
    void OpenCollection() { Open(Destination::Collection); }
    void OpenShop() { Open(Destination::Shop); }

    // The screen a button opens: the one registered under exactly T, shown and then loaded by `load` (its Load
    // unless told otherwise).
    template <class T> void SetDestination(Destination destination, void (T::*load)() = &T::Load) {
        Target& target = targets[static_cast<int>(destination)];
        target.type = std::type_index(typeid(T));
        target.load = [load](Screen& screen) {
            if (T* typed = dynamic_cast<T*>(&screen)) {
                (typed->*load)();
            }
        };
    }

    // Whether the pass season runs now; none: no season runs.
    std::function<bool()> isKivvyPassSeasonActive;

    // Parts set by the scene.
    Engine::Weak<Engine::Image> kivvyPass;
    const Engine::Sprite* kivvyPassLevelLocked = nullptr;
    const Engine::Sprite* kivvyPassDefault = nullptr;
    const Engine::Sprite* kivvyPassDateUnavailable = nullptr;
    Engine::Weak<Engine::Node> kivvyPassLevelContainer;
    Engine::Weak<ProgressBar> kivvyPassProgressBar;
    Engine::Weak<Engine::Text> kivvyPassLevelLabel;
    Engine::Weak<Engine::Node> specialOfferObject;
    float timeBeforeSpecialOfferSwitch = 5; // seconds
    Engine::Weak<NotForcedTutorial> unlockCityTutorial;

private:
    struct Target {
        std::type_index type = std::type_index(typeid(void));
        std::function<void(Screen&)> load;
    };

    void Open(Destination destination);

    Engine::Weak<Game> game;
    Target targets[5];
    std::unique_ptr<SpecialOffersTimeSwitcher> specialOffersTimeSwitcher;
};

} // namespace Kivvy
