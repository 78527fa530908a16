/*
 * Keeps the top bar in step with the wallet, the experience counter and the screen on top. The
 * scene sets the label and part links first, then Init stores the controller and resolves the
 * containers that Load later switches on and off. Tick polls the balances, while points and levels
 * arrive through events once SubscribeToEvents has succeeded. Texts are stored in members before
 * they are written to weak labels, so the getters answer even where a label is absent. Clicks go
 * out through the controller, or through the back listener that Load installs.
 */
#include "ui/TopPanel.h"

#include "engine/render/Image.h"
#include "engine/render/RichText.h"
#include "engine/render/Text.h"
#include "engine/ui/InputField.h"
#include "fleet/PlayerProfile.h"
#include "progression/NotForcedTutorial.h"
#include "shell/Currency.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "ui/CanvasPixelScaler.h"
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/Settings.h"
#include "ui/Socials.h"

namespace Kivvy {

TopPanel::TopPanel(std::string name) : Node(std::move(name)) {}

// Returns the label's parent, so that hiding the container also hides the plate drawn around the
// text. Without a label or a parent it falls back to a child of the bar with the given name.
Engine::Weak<Engine::Node> TopPanel::ContainerOf(const Engine::Weak<Engine::Text>& label, const char* fallbackName) {
    if (const Engine::Text* text = label.Get(); text != nullptr && text->Parent() != nullptr) {
        return Engine::Weak<Engine::Node>(text->Parent());
    }
    return PartOrNew({}, fallbackName);
}

// Tries the part already set, then a child with that name, and only then adds an empty node.
// Looking by name first lets a repeated Init reuse the node it made before instead of adding a
// second one.
Engine::Weak<Engine::Node> TopPanel::PartOrNew(const Engine::Weak<Engine::Node>& part, const char* fallbackName) {
    if (part) {
        return part;
    }
    if (Engine::Node* existing = FindChild(fallbackName)) {
        return Engine::Weak<Engine::Node>(existing);
    }
    return Engine::Weak<Engine::Node>(&AddChild<Engine::Node>(fallbackName));
}

void TopPanel::Write(const Engine::Weak<Engine::Text>& label, const std::string& text) {
    if (Engine::Text* node = label.Get()) {
        node->SetText(text);
    }
}

// The label links have to be set before this runs, because the containers are derived from them.
// The closing Tick needs the game link stored in the first step.
void TopPanel::Init(Game& controller) {
    game = Engine::Weak<Game>(&controller);
    CoinsContainer = ContainerOf(coinsAmount, "Coins");
    ZindoContainer = ContainerOf(zindoAmount, "Zindo");
    ScrapCurrencyContainer = ContainerOf(scrapCurrencyAmount, "Scrap");
    labelContainer = ContainerOf(screenText, "ScreenLabel");
    profileContainer = PartOrNew(profileContainer, "Profile");
    backButton = PartOrNew(backButton, "Back");
    settings = PartOrNew(settings, "Settings");
    if (CanvasPixelScaler* scaler = controller.canvasPixelScaler.Get()) {
        scaler->SetSafeArea(safeArea.Get());
    }
    Tick();
}

void TopPanel::OnCanvasChanged(CanvasPixelScaler& scaler) {
    scaler.SetSafeArea(safeArea.Get());
}

void TopPanel::Tick() {
    Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    const CurrencyWallet& wallet = controller->PlayerWallet();
    // The references let a row update the members it stands for, even though the array itself is
    // const.
    struct Row {
        CurrencyType type;
        std::int64_t& last;
        std::string& text;
        const Engine::Weak<Engine::Text>& label;
    };
    const Row rows[] = {
        {CurrencyType::Scrap, lastScrapCurrency, scrapText, scrapCurrencyAmount},
        {CurrencyType::Coins, lastCoins, coinsText, coinsAmount},
        {CurrencyType::Zindo, lastZindo, zindoText, zindoAmount},
    };
    for (const Row& row : rows) {
        // The remembered amounts start at the smallest 64-bit value, so a first balance of 0
        // differs and is written as text; on the next tick 0 equals 0 and the row is skipped.
        const std::int64_t amount = wallet.AmountOf(row.type);
        if (amount == row.last) {
            continue;
        }
        row.text = Currency(row.type, amount).ToString();
        Write(row.label, row.text);
        row.last = amount;
    }
}

// Does nothing until Init has run and the controller has an experience counter; the flag stays
// false then, so a later call can still succeed. It pushes no current values itself: the level
// label and the bar wait for an event or a direct setter call.
void TopPanel::SubscribeToEvents() {
    Game* controller = game.Get();
    if (isSubscribed || controller == nullptr || controller->XP() == nullptr) {
        return;
    }
    ProgressionPoints& xp = *controller->XP();
    pointsLink = xp.onPointsChanged.Add([this](ProgressionPoints& points) { PlayerXPChanged(points); });
    levelLink = xp.onLevelUp.Add([this](int newLevel) { SetLevelLabel(newLevel); });
    isSubscribed = true;
}

void TopPanel::UnsubscribeFromEvents() {
    if (!isSubscribed) {
        return;
    }
    pointsLink.Disconnect();
    levelLink.Disconnect();
    isSubscribed = false;
}

// Applies the screen's flags to the containers found by Init. For example, DEFAULT is 7 = 1 + 2 +
// 4, so balances, back and label show while settings (8) and profile (16) are hidden. The early
// return for NONE leaves the label and the back listener as they were.
void TopPanel::Load(Screen& screen) {
    const TopPanelFlags flags = screen.TopPanel();
    if (flags == TopPanelFlags::NONE) {
        SetActive(false);
        return;
    }
    if (NotForcedTutorial* tutorial = engineUpgradeTutorial.Get()) {
        tutorial->RunSpecificTutorialStep(ENGINE_UPGRADE_TUTORIAL_TOP_PANEL_STEP);
    }
    SetActive(true);
    const bool currency = HasFlag(flags, TopPanelFlags::CURRENCY);
    for (const auto* container : {&ScrapCurrencyContainer, &CoinsContainer, &ZindoContainer}) {
        if (Engine::Node* node = container->Get()) {
            node->SetActive(currency);
        }
    }
    if (Engine::Node* node = profileContainer.Get()) {
        node->SetActive(HasFlag(flags, TopPanelFlags::PROFILE));
    }
    if (Engine::Node* node = labelContainer.Get()) {
        node->SetActive(HasFlag(flags, TopPanelFlags::SCREENLABEL));
    }
    if (Engine::Node* node = settings.Get()) {
        node->SetActive(HasFlag(flags, TopPanelFlags::SETTINGS));
    }
    Engine::Node* back = backButton.Get();
    if (HasFlag(flags, TopPanelFlags::BACK)) {
        const Game* controller = game.Get();
        if (back != nullptr) {
            // With a single screen on the stack there is nothing to go back to, so the button
            // stays hidden even when the flag asks for it.
            back->SetActive(controller != nullptr && controller->screenStack.size() > 1);
        }
        // The listener holds the screen weakly, so a click after that screen is gone does nothing.
        backAction = [target = Engine::Weak<Screen>(&screen)] {
            if (Screen* shown = target.Get()) {
                shown->OnBackButtonClick();
            }
        };
    } else if (back != nullptr) {
        back->SetActive(false);
    }
    SetScreenText(screen.ToString());
    Tick();
}

void TopPanel::SetLevelLabel(int levelValue) {
    levelText = "LVL " + std::to_string(levelValue);
    Write(level, levelText);
}

std::string TopPanel::DisplayName(std::string_view name) {
    // The cut comes before the escaping, so the limit counts the characters of the name itself and
    // cannot split an escape sequence in two.
    return Engine::EscapeRichText(Engine::LimitCharacters(name, USERNAME_MAX_CHARACTERS));
}

void TopPanel::SetUsername(std::string_view text) {
    usernameText = DisplayName(text);
    Write(username, usernameText);
}

void TopPanel::SetScreenText(std::string text) {
    screenLabelText = std::move(text);
    Write(screenText, screenLabelText);
}

void TopPanel::SetProfilePicture(const Engine::Sprite* sprite) {
    if (Engine::Image* image = profilePicture.Get()) {
        image->SetSprite(sprite);
    }
}

// The ratio is stored first, so Progression() is right even without a bar to fill.
void TopPanel::SetProgression(float ratio) {
    progression = ratio;
    if (ProgressBar* bar = progressBar.Get()) {
        bar->SetRatio(ratio);
    }
}

void TopPanel::PlayerXPChanged(ProgressionPoints& points) {
    SetProgression(points.ProgressToNextLevel());
}

void TopPanel::OnBackButtonPressed() {
    // An empty std::function throws when called, and the listener is empty until a screen with the
    // BACK flag has loaded the bar.
    if (backAction) {
        // A copy: the click may load the bar for another screen and replace the listener.
        const std::function<void()> action = backAction;
        action();
    }
}

void TopPanel::OpenSocials() {
    if (Game* controller = game.Get()) {
        if (Socials* popup = controller->ShowScreen<Socials>()) {
            popup->Load();
        }
    }
}

void TopPanel::OpenPlayerProfile() {
    if (Game* controller = game.Get()) {
        if (PlayerProfile* popup = controller->ShowScreen<PlayerProfile>()) {
            popup->Load();
        }
    }
}

void TopPanel::OpenSettings() {
    if (Game* controller = game.Get()) {
        if (Settings* screen = controller->ShowScreen<Settings>()) {
            screen->Load();
        }
    }
}

} // namespace Kivvy
