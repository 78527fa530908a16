#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "ui/ICanvasChangeListener.h"

namespace Engine {
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class Game;
class NotForcedTutorial;
class ProgressBar;
class ProgressionPoints;
class Screen;

// The top bar: balances, level and experience, name and picture, back and settings buttons and the screen
// label. The controller configures it for every full screen that becomes the top. Its parts are set by the
// scene; the texts are kept here too, so the bar works before (and without) any art.
class TopPanel : public Engine::Node, public ICanvasChangeListener {
public:
    // What the name plate holds.
    static constexpr int USERNAME_MAX_CHARACTERS = 12;

    explicit TopPanel(std::string name = "TopPanel");

    // Stores the controller, finds (or makes) the containers of the currency labels and of the screen label,
    // fits the safe area, then refreshes the balances.
    void Init(Game& game);
    void OnCanvasChanged(CanvasPixelScaler& scaler) override;
    // Rewrites each of the scrap, coin and Zindo labels, in this order, only when its balance changed.
    void Tick();
    // Follows the experience counter's points and levels; once.
    void SubscribeToEvents();
    void UnsubscribeFromEvents();
    // Shows the parts the screen asks for; hides the whole bar for a screen that wants none.
    void Load(Screen& screen);

    void SetLevelLabel(int levelValue);
    // Shows the player's name as DisplayName makes it.
    void SetUsername(std::string_view text);
    // A player's name as the bar shows it: any markup in it shown literally, cut to what the plate holds.
    static std::string DisplayName(std::string_view name);
    void SetScreenText(std::string text);
    void SetProfilePicture(const Engine::Sprite* sprite);
    void SetProgression(float ratio);
    void PlayerXPChanged(ProgressionPoints& points);
    // The back button's click: the listener of the screen the bar was last loaded for.
    void OnBackButtonPressed();
    // The community button's click: the Socials popup, shown and loaded.
    void OpenSocials();
    // The profile's click: the player profile popup, shown and loaded.
    void OpenPlayerProfile();
    // The settings button's click: the settings screen, shown and loaded.
    void OpenSettings();

    const std::string& ScrapText() const { return scrapText; }
    const std::string& CoinsText() const { return coinsText; }
    const std::string& ZindoText() const { return zindoText; }
    const std::string& LevelText() const { return levelText; }
    const std::string& UsernameText() const { return usernameText; }
    const std::string& ScreenLabelText() const { return screenLabelText; }
    float Progression() const { return progression; }
    bool IsSubscribed() const { return isSubscribed; }

    // Parts set by the scene.
    Engine::Weak<Engine::Node> safeArea;
    Engine::Weak<Engine::Text> scrapCurrencyAmount;
    Engine::Weak<Engine::Text> coinsAmount;
    Engine::Weak<Engine::Text> zindoAmount;
    Engine::Weak<Engine::Text> level;
    Engine::Weak<Engine::Text> username;
    Engine::Weak<Engine::Text> screenText;
    Engine::Weak<ProgressBar> progressBar; // filled by the experience ratio
    Engine::Weak<Engine::Node> profileContainer;
    Engine::Weak<Engine::Image> profilePicture;
    Engine::Weak<Engine::Node> backButton;
    // Its step on the top bar is presented whenever a screen loads the bar.
    Engine::Weak<NotForcedTutorial> engineUpgradeTutorial;
    static constexpr int ENGINE_UPGRADE_TUTORIAL_TOP_PANEL_STEP = 3;
    Engine::Weak<Engine::Node> settings;

    // Built by Init: the parents of the three currency labels and of the screen label.
    Engine::Weak<Engine::Node> CoinsContainer;
    Engine::Weak<Engine::Node> ZindoContainer;
    Engine::Weak<Engine::Node> ScrapCurrencyContainer;
    Engine::Weak<Engine::Node> labelContainer;

private:
    Engine::Weak<Engine::Node> ContainerOf(const Engine::Weak<Engine::Text>& label, const char* fallbackName);
    Engine::Weak<Engine::Node> PartOrNew(const Engine::Weak<Engine::Node>& part, const char* fallbackName);
    static void Write(const Engine::Weak<Engine::Text>& label, const std::string& text);

    Engine::Weak<Game> game;
    std::function<void()> backAction;
    std::int64_t lastScrapCurrency = std::numeric_limits<std::int64_t>::min();
    std::int64_t lastCoins = std::numeric_limits<std::int64_t>::min();
    std::int64_t lastZindo = std::numeric_limits<std::int64_t>::min();
    std::string scrapText;
    std::string coinsText;
    std::string zindoText;
    std::string levelText;
    std::string usernameText;
    std::string screenLabelText;
    float progression = 0;
    bool isSubscribed = false;
    Engine::ScopedConnection pointsLink; // the experience counter's points
    Engine::ScopedConnection levelLink;  // its level-ups
};

} // namespace Kivvy
