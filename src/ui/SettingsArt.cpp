/*
 * Builds the node tree of the settings screen and connects it to the Settings object.
 * BuildSettingsScreen creates the screen inactive and, when assets are given, adds a backdrop and
 * two panels built from shared helpers for lines, rows and foot buttons. While building, the
 * panels store weak handles to the labels, switches and captions in the screen's own fields,
 * through which the screen can change them later. Input goes the other way: listeners hold a weak
 * handle to the screen and call its On... methods. The link captions must be built before
 * SetLinkButtonLabels is called.
 */
#include "ui/SettingsArt.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/Settings.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

// In art pixels of the 320 x 180 reference.
constexpr float TOP_BAR = 24; // kept clear for the top bar
constexpr float EDGE = 4;
constexpr float GAP = 4; // between the two panels
// 180 - 24 - 4 = 152, the height shared by both panels.
constexpr float PAGE_HEIGHT = 180 - TOP_BAR - EDGE;
constexpr float GAME_WIDTH = 150;
// The account panel takes what the game panel leaves: 320 - 8 - 4 - 150 = 158. Margins, gap and
// panels then add up to 320 again, so a change to GAME_WIDTH moves and resizes the account panel
// without further edits.
constexpr float ACCOUNT_WIDTH = 320 - 2 * EDGE - GAP - GAME_WIDTH;
constexpr float PADDING = 6;
constexpr float TITLE_HEIGHT = 14;
constexpr float LINE = 9; // the font's line
constexpr float ROW_HEIGHT = 16;
constexpr float ROW_SPACING = 2;
constexpr float SWITCH_WIDTH = 20;
constexpr float SWITCH_HEIGHT = 11;
constexpr float ICON_WIDTH = 11;
constexpr float ICON_HEIGHT = 9;
constexpr float BUTTON_HEIGHT = 16;
constexpr float BUTTON_SPACING = 4;

// The listener keeps a weak handle to the screen and a copy of the action, so a click that comes
// when the screen is gone does nothing.
template <class Action> void OnClick(Engine::Button& button, Settings& settings, Action action) {
    (void)button.onClick.Add([target = Engine::Weak<Settings>(&settings), action] {
        if (Settings* screen = target.Get()) {
            action(*screen);
        }
    });
}

Engine::Text& Line(Engine::Node& parent, const char* name, std::string text, const Engine::Assets& assets,
                   const char* color, Engine::HorizontalAlignment alignment = Engine::HorizontalAlignment::Left) {
    // The label gets its text, colour and alignment here but no position. Callers have to place it
    // themselves.
    Engine::Text& label = AddLabel(parent, name, assets, color);
    label.SetText(std::move(text));
    label.SetAlignment(alignment, Engine::VerticalAlignment::Middle);
    return label;
}

// A dark panel with its title in the top-left corner.
Engine::Image& Panel(Engine::Node& parent, const char* name, const char* title, float left, float width,
                     const Engine::Assets& assets) {
    auto& panel = parent.AddChild<Engine::Image>(name, &assets.GetSprite("ui/shop/section"));
    panel.SetType(Engine::ImageType::Sliced);
    // The first pair names the corner or edge that the offset counts from: {0, 0} is the bottom
    // left and {0, 1} the top left. Because y grows upward, offsets from the top are negative
    // throughout these builders.
    panel.Rect().Place({0, 0}, {left, EDGE}, {width, PAGE_HEIGHT});
    // The panel, its rule and the row icons are decoration, so they are kept from taking pointer
    // input.
    panel.SetRaycastTarget(false);
    Engine::Text& heading = Line(panel, "Title", title, assets, "sunflower");
    // The title covers 3 to 13 pixels below the panel's top edge, which leaves one pixel before
    // the rule at 14.
    heading.Rect().Place({0, 1}, {PADDING, -3}, {width - 2 * PADDING, TITLE_HEIGHT - 4});
    auto& rule = panel.AddChild<Engine::Image>("Rule");
    rule.SetColor(assets.Colors().Get("asphalt"));
    rule.Rect().Place({0, 1}, {PADDING, -TITLE_HEIGHT}, {width - 2 * PADDING, 1});
    rule.SetRaycastTarget(false);
    return panel;
}

// A row of the game panel: its picture, its name and its switch at the right end.
Engine::Toggle& SwitchRow(Engine::Node& panel, const char* name, const char* icon, const char* text, int index,
                          const Engine::Assets& assets) {
    auto& row = panel.AddChild<Engine::Node>(name);
    // Rows step down by 16 + 2 = 18 pixels, starting 4 below the rule: index 0 lies at -18, index
    // 1 at -36 and index 2 at -54, so the last row ends 70 pixels below the panel's top.
    const float y = -TITLE_HEIGHT - 4 - static_cast<float>(index) * (ROW_HEIGHT + ROW_SPACING);
    row.Rect().Place({0, 1}, {PADDING, y}, {GAME_WIDTH - 2 * PADDING, ROW_HEIGHT});
    auto& picture = row.AddChild<Engine::Image>("Icon", &assets.GetSprite(std::string("ui/settings/") + icon));
    picture.Rect().Place({0, 0.5f}, {0, 0}, {ICON_WIDTH, ICON_HEIGHT});
    picture.SetRaycastTarget(false);
    Engine::Text& label = Line(row, "Label", text, assets, "cream");
    // The label starts at 11 + 5 = 16 and is 150 - 12 - 16 - 20 = 102 wide, so it ends at 118,
    // where the 20 pixel switch begins in the 138 pixel row.
    label.Rect().Place({0, 0.5f}, {ICON_WIDTH + 5, 0},
                       {GAME_WIDTH - 2 * PADDING - ICON_WIDTH - 5 - SWITCH_WIDTH, LINE});
    auto& toggle = row.AddChild<Engine::Toggle>("Switch", &assets.GetSprite("ui/settings/switch_off"),
                                                &assets.GetSprite("ui/settings/switch_on"));
    toggle.Rect().Place({1, 0.5f}, {0, 0}, {SWITCH_WIDTH, SWITCH_HEIGHT});
    return toggle;
}

// A full-width push button of a panel, counted up from the panel's foot.
Engine::Button& FootButton(Engine::Node& panel, const char* name, const char* color, std::string text, float width,
                           float bottom, const Engine::Assets& assets) {
    Engine::Button& button = AddPushButton(panel, name, color, std::move(text), assets);
    // The button is centred on the foot of the panel. Taking twice the padding off its width
    // leaves 6 pixels free on both sides.
    button.Rect().Place({0.5f, 0}, {0, bottom}, {width - 2 * PADDING, BUTTON_HEIGHT});
    return button;
}

void BuildGamePanel(Settings& settings, Engine::Node& page, const Engine::Assets& assets) {
    Engine::Image& panel = Panel(page, "Game", "GAME", EDGE, GAME_WIDTH, assets);
    // One entry ties a switch to the screen field that stores its handle and to the method that
    // receives its value. A further switch needs an entry in the table below, and room above the
    // foot buttons.
    struct Row {
        const char* name;
        const char* icon;
        const char* text;
        Engine::Weak<Engine::Toggle>& part;
        void (Settings::*handler)(bool);
    };
    const Row rows[] = {
        {"TwoFingerZoom", "zoom", "Two-finger zoom", settings.twoFingerZoomToggle, &Settings::OnTwoFingerZoomClick},
        {"SoundEffects", "sound", "Sound effects", settings.soundEffectsToggle, &Settings::OnSoundEffectsClick},
        {"Music", "music", "Music", settings.musicToggle, &Settings::OnMusicClick},
    };
    int index = 0;
    // The table lives just as long as this function, so the listener copies the method pointer out
    // of the row instead of referring to the row itself.
    for (const Row& row : rows) {
        Engine::Toggle& toggle = SwitchRow(panel, row.name, row.icon, row.text, index++, assets);
        (void)toggle.onValueChanged.Add([target = Engine::Weak<Settings>(&settings), handler = row.handler](bool isOn) {
            if (Settings* screen = target.Get()) {
                (screen->*handler)(isOn);
            }
        });
        // The row is const, but its member is a reference, so this assignment fills the handle in
        // the screen.
        row.part = Engine::Weak<Engine::Toggle>(&toggle);
    }

    // The two version lines end at 6 + 18 = 24. The options button then starts at 28 and the
    // policy button at 48, ending at 64, which leaves 18 pixels below the switch rows in the 152
    // pixel panel.
    const float versionTop = PADDING + 2 * LINE;
    Engine::Button& options =
        FootButton(panel, "PrivacyOptions", "gray", "PRIVACY OPTIONS", GAME_WIDTH, versionTop + BUTTON_SPACING, assets);
    OnClick(options, settings, [](Settings& s) { s.OnShowUserConsentsClick(); });
    Engine::Button& policy = FootButton(panel, "PrivacyPolicy", "gray", "PRIVACY POLICY", GAME_WIDTH,
                                        versionTop + 2 * BUTTON_SPACING + BUTTON_HEIGHT, assets);
    OnClick(policy, settings, [](Settings& s) { s.OnPrivacyPolicyClick(); });

    Engine::Text& caption = Line(panel, "VersionCaption", "Version", assets, "asphalt_light");
    caption.Rect().Place({0, 0}, {PADDING, PADDING + LINE}, {GAME_WIDTH - 2 * PADDING, LINE});
    // Built with an empty text; the screen reaches it through appVersionLabel to fill in the
    // version.
    Engine::Text& version = Line(panel, "Version", "", assets, "concrete");
    version.Rect().Place({0, 0}, {PADDING, PADDING}, {GAME_WIDTH - 2 * PADDING, LINE});
    settings.appVersionLabel = Engine::Weak<Engine::Text>(&version);
}

void BuildAccountPanel(Settings& settings, Engine::Node& page, const Engine::Assets& assets) {
    const float inner = ACCOUNT_WIDTH - 2 * PADDING;
    Engine::Image& panel = Panel(page, "Account", "ACCOUNT", EDGE + GAME_WIDTH + GAP, ACCOUNT_WIDTH, assets);
    Engine::Text& caption = Line(panel, "UserIdCaption", "Account ID", assets, "asphalt_light");
    caption.Rect().Place({0, 1}, {PADDING, -TITLE_HEIGHT - 4}, {inner, LINE});
    // An id longer than the panel is wide goes on to a second line.
    Engine::Text& id = Line(panel, "UserId", "", assets, "cream");
    id.SetWrapping(Engine::TextWrapping::Wrap);
    id.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Top);
    id.Rect().Place({0, 1}, {PADDING, -TITLE_HEIGHT - 4 - LINE - 3}, {inner, 2 * LINE});
    settings.userIdLabel = Engine::Weak<Engine::Text>(&id);
    // Placed at the same offset as the id label, 30 pixels below the top, because the two stand in
    // for each other. Showing both at once would draw one over the other.
    Engine::Text& signedOut = Line(panel, "SignedOut", "Not signed in", assets, "asphalt_light");
    signedOut.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Top);
    signedOut.Rect().Place({0, 1}, {PADDING, -TITLE_HEIGHT - 4 - LINE - 3}, {inner, LINE});
    settings.userIdPlaceholder = Engine::Weak<Engine::Node>(&signedOut);
    Engine::Text& hint =
        Line(panel, "Hint", "A linked account keeps a copy of your progress in the cloud.", assets, "concrete");
    hint.SetWrapping(Engine::TextWrapping::Wrap);
    hint.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Top);
    // The hint starts at 54 below the top, clear of the two id lines that end at 48, and reaches
    // down to 81. The link button's top edge is 98 below the top, so the two do not meet.
    hint.Rect().Place({0, 1}, {PADDING, -TITLE_HEIGHT - 4 - 3 * LINE - 9}, {inner, 3 * LINE});

    Engine::Button& remove =
        FootButton(panel, "DeleteAccount", "gray", "DELETE ACCOUNT", ACCOUNT_WIDTH, PADDING, assets);
    if (Engine::Text* label = remove.Label()) {
        label->SetColor(assets.Colors().Get("brick_dark"));
    }
    OnClick(remove, settings, [](Settings& s) { s.OnDeleteAccountClick(); });

    // One button, three alternative captions.
    Engine::Button& link = FootButton(panel, "LinkAccount", "yellow", "", ACCOUNT_WIDTH,
                                      PADDING + BUTTON_HEIGHT + 2 * BUTTON_SPACING + 8, assets);
    // The button's own label is switched off because the captions below take its place as children
    // of the button.
    if (Engine::Text* unused = link.Label()) {
        unused->SetActive(false);
    }
    OnClick(link, settings, [](Settings& s) { s.OnLinkAccountClick(); });
    // The amount comes from the same constant as the text in the account linked dialog, so the two
    // cannot drift apart.
    const std::string reward = "LINK ACCOUNT +" + std::to_string(Kivvy::CloudSync::LINK_REWARD_ZINDO) +
                               ExtensionMethods::GetCurrencyIcon(CurrencyType::Zindo);
    struct Caption {
        const char* name;
        std::string text;
        Engine::Weak<Engine::Node>& part;
    };
    const Caption captions[] = {
        {"LinkLabel", reward, settings.linkAccountLinkLabel},
        {"LinkRewardlessLabel", "LINK ACCOUNT", settings.linkAccountLinkRewardlessLabel},
        {"UnlinkLabel", "UNLINK ACCOUNT", settings.linkAccountUnlinkLabel},
    };
    // All three captions are created on top of each other; it is SetLinkButtonLabels, called at
    // the end of BuildSettingsScreen, that has to choose between them.
    for (const Caption& shown : captions) {
        Engine::Text& text = Line(link, shown.name, shown.text, assets, "ink", Engine::HorizontalAlignment::Center);
        text.Rect().Stretch(0, 1, 0, 0);
        shown.part = Engine::Weak<Engine::Node>(&text);
    }
}

} // namespace

Settings& BuildSettingsScreen(Game& game, const Engine::Assets* assets) {
    auto& settings = game.AddChild<Settings>("Settings");
    PlaceFullScreen(settings, game);
    settings.SetActive(false);
    // Without assets the screen still exists and can be called, but it has no children and the
    // handles that the panel builders would set stay unset. Code that uses those handles has to
    // expect null.
    if (assets == nullptr) {
        return settings;
    }
    auto& backdrop = settings.AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    backdrop.SetColor(assets->Colors().Get("sand"));
    // The screen is passed twice: once as the owner of the handles and click methods, and once as
    // the parent node of the panel.
    BuildGamePanel(settings, settings, *assets);
    BuildAccountPanel(settings, settings, *assets);
    // This comes after BuildAccountPanel because the caption handles are set there.
    settings.SetLinkButtonLabels(true, false);
    return settings;
}

} // namespace Kivvy
