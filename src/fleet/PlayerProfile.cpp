/*
 * Shows the player's name, level and progress, and lets the name be changed. The constructor
 * builds either the full window or bare nodes and then connects the name field. Load fills the
 * texts from the game's progression and save data, and can be repeated to refresh them. Typed text
 * passes through SanitizeInput at each change and reaches the save data when it is submitted,
 * through OnNameInputSubmit. Widgets are held by weak reference and checked at each use, so a
 * widget that was not built is skipped.
 */
#include "fleet/PlayerProfile.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "fleet/ProfilePictureSelection.h"
#include "shell/Game.h"
#include "ui/PopupArt.h"
#include "ui/ProgressBar.h"
#include "ui/TopPanel.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

constexpr float WIDTH = 200;
constexpr float HEIGHT = 90;

// Changes the letters A to Z and leaves other bytes alone, whatever the locale, so "Ann7" becomes
// "ann7" and the bytes of a multi-byte character are not altered.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// For "  ann " start stops at 2 and end at 5, giving "ann". Text made of blanks alone drives start
// up to end, the second loop does not run and the result is empty, which OnNameInputSubmit treats
// as no name.
std::string Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && space(text[start])) {
        ++start;
    }
    while (end > start && space(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(start, end - start));
}

void Write(const Engine::Weak<Engine::Text>& label, std::string text) {
    if (Engine::Text* shown = label.Get()) {
        shown->SetText(std::move(text));
    }
}

// Connects a button to an action on the popup. The popup is looked up at each press, and the
// action is skipped if it no longer exists.
template <class Action> void OnClick(Engine::Button& button, PlayerProfile& popup, Action action) {
    (void)button.onClick.Add([target = Engine::Weak<PlayerProfile>(&popup), action] {
        if (PlayerProfile* shown = target.Get()) {
            action(*shown);
        }
    });
}

void BuildArt(PlayerProfile& popup, const Engine::Assets& assets) {
    Engine::Node& window = AddPopupWindow(popup, WIDTH, HEIGHT, "", assets);
    // The search has to come before the labels, buttons and name field are added, or it could find
    // one of their texts instead of the window's title. The title is created empty because Load
    // writes it together with the level.
    popup.header = Engine::Weak<Engine::Text>(window.FindInChildren<Engine::Text>());

    auto& frame = window.AddChild<Engine::Image>("Frame", &assets.GetSprite("ui/topbar/frame"));
    frame.Rect().Place({0, 1}, {8, -21}, {16, 16});
    frame.SetRaycastTarget(false);
    auto& picture = frame.AddChild<Engine::Image>("ProfilePicture", &assets.GetSprite("ui/topbar/picture"));
    picture.Rect().Place({0.5f, 0.5f}, {}, {12, 12});
    picture.SetRaycastTarget(false);
    popup.profilePicture = Engine::Weak<Engine::Image>(&picture);

    auto& field = window.AddChild<Engine::InputField>("NameInputField", &assets.GetSprite("ui/topbar/plate"));
    // The field runs from 28 to 140 and the rename button from 142 to 192, which leaves 2 pixels
    // between them and 8 to the window's edge.
    field.Rect().Place({0, 1}, {28, -21}, {WIDTH - 28 - 60, 16});
    field.SetCharacterLimit(Kivvy::TopPanel::USERNAME_MAX_CHARACTERS);
    field.TextComponent().SetFont(&assets.DefaultFont());
    field.TextComponent().SetColor(assets.Colors().Get("cream"));
    field.Placeholder().SetFont(&assets.DefaultFont());
    field.Placeholder().SetColor(assets.Colors().Get("asphalt_light"));
    popup.nameInputField = Engine::Weak<Engine::InputField>(&field);
    Engine::Button& rename = AddPushButton(window, "ChangeName", "gray", "RENAME", assets);
    rename.focusOnPress = Engine::Weak<Engine::Node>(&field);
    rename.Rect().Place({1, 1}, {-8, -21}, {50, 16});
    rename.Rect().pivot = {1, 1};
    OnClick(rename, popup, [](PlayerProfile& p) { p.ChangeName(); });

    Engine::Text& current = AddLabel(window, "CurrentLevel", assets, "pine");
    current.Rect().Place({0, 1}, {8, -44}, {20, 9});
    popup.currentLevelLabel = Engine::Weak<Engine::Text>(&current);
    ProgressBar& bar = AddProgressBar(window, "ProgressBar", assets);
    // The centred bar is 136 wide and covers 32 to 168. The level numbers on its sides cover 8 to
    // 28 and 172 to 192, so there is a gap of 4 at each end.
    bar.Rect().Place({0.5f, 1}, {0, -46}, {WIDTH - 64, 5});
    popup.progressBar = Engine::Weak<ProgressBar>(&bar);
    Engine::Text& next = AddLabel(window, "NextLevel", assets, "pine");
    next.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Top);
    next.Rect().Place({1, 1}, {-8, -44}, {20, 9});
    next.Rect().pivot = {1, 1};
    popup.nextLevelLabel = Engine::Weak<Engine::Text>(&next);
    Engine::Text& progress = AddLabel(window, "Progress", assets, "ink");
    progress.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Top);
    progress.Rect().Place({0.5f, 1}, {0, -54}, {WIDTH - 16, 9});
    popup.progressLabel = Engine::Weak<Engine::Text>(&progress);

    // Three buttons and two gaps of 4 share the 184 pixels between the side margins: 176 / 3,
    // about 58.7 each. The division is done in floats, so nothing is lost to rounding down.
    const float buttonWidth = (WIDTH - 16 - 8) / 3;
    Engine::Button& pictures = AddPushButton(window, "Pictures", "blue", "PICTURES", assets);
    pictures.Rect().Place({0, 0}, {8, 8}, {buttonWidth, 15});
    OnClick(pictures, popup, [](PlayerProfile& p) { p.OpenProfilePictureSelection(); });
    Engine::Button& socials = AddPushButton(window, "Socials", "blue", "SOCIALS", assets);
    socials.Rect().Place({0.5f, 0}, {0, 8}, {buttonWidth, 15});
    OnClick(socials, popup, [](PlayerProfile& p) { p.OpenSocials(); });
    Engine::Button& close = AddPushButton(window, "Close", "gray", "CLOSE", assets);
    close.Rect().Place({1, 0}, {-8, 8}, {buttonWidth, 15});
    close.Rect().pivot = {1, 0};
    OnClick(close, popup, [](PlayerProfile& p) { p.Close(); });
}

} // namespace

PlayerProfile::PlayerProfile(std::string name, const Engine::Assets* assets) : Screen(std::move(name)) {
    Rect().Stretch();
    if (assets != nullptr) {
        BuildArt(*this, *assets);
    } else {
        // The bare version needs the same character limit as the built one, as the limit is
        // enforced by the field and not checked again on submit. There is no progress bar here,
        // and Load skips it.
        auto& field = AddChild<Engine::InputField>("NameInputField");
        field.SetCharacterLimit(Kivvy::TopPanel::USERNAME_MAX_CHARACTERS);
        nameInputField = Engine::Weak<Engine::InputField>(&field);
        header = Engine::Weak<Engine::Text>(&AddChild<Engine::Text>("Header"));
        progressLabel = Engine::Weak<Engine::Text>(&AddChild<Engine::Text>("Progress"));
        currentLevelLabel = Engine::Weak<Engine::Text>(&AddChild<Engine::Text>("CurrentLevel"));
        nextLevelLabel = Engine::Weak<Engine::Text>(&AddChild<Engine::Text>("NextLevel"));
        profilePicture = Engine::Weak<Engine::Image>(&AddChild<Engine::Image>("ProfilePicture"));
    }
    // Done after both branches, because either of them may have made the field. These handlers
    // capture the popup directly instead of weakly, and the returned links are kept as members of
    // the popup.
    if (Engine::InputField* field = nameInputField.Get()) {
        changeLink = field->onValueChanged.Add([this](const std::string& text) { SanitizeInput(text); });
        submitLink = field->onSubmit.Add([this](const std::string& text) { OnNameInputSubmit(text); });
    }
}

PlayerProfile::~PlayerProfile() = default;

// Without a game the texts stay as they were. Without progression the level counts as 1, the bar
// is empty, the points text is left untouched and the next level is blank. At level 4 the labels
// read "4" and "5"; at the highest level the second one is blank.
void PlayerProfile::Load() {
    Screen::Load();
    const Game* controller = game.Get();
    if (controller == nullptr) {
        return;
    }
    const ProgressionPoints* xp = controller->XP();
    const int level = xp != nullptr ? xp->CurrentLevel() : 1;
    Write(header, "player profile <color=#00ff00>lvl " + std::to_string(level) + "</color>");
    if (ProgressBar* bar = progressBar.Get()) {
        bar->SetRatio(xp != nullptr ? xp->ProgressToNextLevel() : 0);
    }
    if (xp != nullptr) {
        Write(progressLabel,
              std::to_string(xp->PointsRelative()) + " / " + std::to_string(xp->CurrentLevelMaxBoundRelative()));
    }
    Write(currentLevelLabel, std::to_string(level));
    Write(nextLevelLabel, xp == nullptr || xp->IsMaxLevel() ? std::string() : std::to_string(level + 1));
    if (Engine::InputField* field = nameInputField.Get()) {
        // Set without notifying, so the saved name appears exactly as stored and does not pass
        // through SanitizeInput.
        field->SetTextWithoutNotify(controller->saveData.username);
    }
}

// Puts the cursor in the field and changes nothing yet; the new name is stored when the field is
// submitted.
void PlayerProfile::ChangeName() {
    if (Engine::InputField* field = nameInputField.Get()) {
        field->OnFocus();
    }
}

// Runs from the field's own change event, so the text is written back without notifying; otherwise
// each correction would raise the event again. Lower works on a copy, so it does not matter if the
// argument refers to the field's own string.
void PlayerProfile::SanitizeInput(const std::string& text) {
    if (Engine::InputField* field = nameInputField.Get()) {
        field->SetTextWithoutNotify(Lower(text));
    }
}

// A blank name is ignored and the old one kept. Otherwise the trimmed name goes to the save data,
// the top bar and back into the field, so that all three agree. Lower case is not applied here; it
// comes from SanitizeInput during typing.
void PlayerProfile::OnNameInputSubmit(const std::string& text) {
    Game* controller = game.Get();
    const std::string name = Trim(text);
    if (controller == nullptr || name.empty()) {
        return;
    }
    controller->saveData.username = name;
    if (Kivvy::TopPanel* bar = controller->topPanel.Get()) {
        bar->SetUsername(name);
    }
    if (Engine::InputField* field = nameInputField.Get()) {
        field->SetTextWithoutNotify(name);
    }
}

// The chooser is loaded after it has been shown, and only if ShowScreen returned one.
void PlayerProfile::OpenProfilePictureSelection() {
    if (Game* controller = game.Get()) {
        if (ProfilePictureSelection* chooser = controller->ShowScreen<ProfilePictureSelection>()) {
            chooser->Load();
        }
    }
}

void PlayerProfile::OpenSocials() {
    // The same door as the top bar's community button.
    if (Game* controller = game.Get()) {
        if (Kivvy::TopPanel* bar = controller->topPanel.Get()) {
            bar->OpenSocials();
        }
    }
}

void PlayerProfile::Close() {
    OnBackButtonClick();
}

// Changes the picture in this popup alone. The sprite is passed on as it is, null included.
void PlayerProfile::SetProfilePicture(const Engine::Sprite* sprite) {
    if (Engine::Image* image = profilePicture.Get()) {
        image->SetSprite(sprite);
    }
}

} // namespace Kivvy
