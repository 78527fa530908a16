/*
 * Builds the top bar's node tree and stores weak links to its parts in the panel. A stretched safe
 * area holds two rows pinned to the upper corners, and within a row the order of AddChild is the
 * order on screen. The static helpers make the repeated pieces: labels, text plates, icon buttons
 * and rows. It has to run before the panel's Init, which takes the labels' parents as containers
 * and would otherwise make empty nodes in their place.
 */
#include "ui/TopPanelArt.h"

#include <string>

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/Button.h"
#include "ui/ProgressBar.h"
#include "ui/WidgetArt.h"
#include "ui/TopPanel.h"

namespace Kivvy {
namespace {

constexpr float MARGIN = 2;      // from the screen's edges
constexpr float ROW_SPACING = 3; // between the parts of a row
constexpr float BUTTON_WIDTH = 16;
constexpr float BUTTON_HEIGHT = 15;
// The widths inside the profile block are derived from this one, so the plate and the name follow
// a change here.
constexpr float PROFILE_WIDTH = 100; // a twelve-letter name on the plate
constexpr float PROFILE_HEIGHT = 20;
constexpr float ROW_WIDTH = 200;

// Labels ignore raycasts so that a press on the text reaches the button around or over it.
Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets) {
    auto& text = parent.AddChild<Engine::Text>(name);
    text.SetFont(&assets.DefaultFont());
    text.SetColor(assets.Colors().Get("cream"));
    text.SetWrapping(Engine::TextWrapping::NoWrap);
    text.SetRaycastTarget(false);
    return text;
}

// A dark plate that grows with its one line of text.
Engine::Text& Plate(Engine::Node& row, const char* name, const char* sprite, const Engine::Assets& assets) {
    auto& plate = row.AddChild<Engine::Image>(name, &assets.GetSprite(sprite));
    plate.SetType(Engine::ImageType::Sliced);
    auto& layout = plate.SetLayoutGroup<Engine::HorizontalLayout>();
    layout.padding = {4, 4, 2, 1};
    layout.controlChildWidth = true;
    layout.controlChildHeight = true;
    // The fitter takes its size from the layout group, which adds the padding to the label's
    // preferred size, so a longer balance widens the plate.
    plate.Fitter().horizontalFit = Engine::FitMode::PreferredSize;
    plate.Fitter().verticalFit = Engine::FitMode::PreferredSize;
    return Label(plate, "Text", assets);
}

// A gray push button with an icon, which sinks with the face while it is held.
Engine::Button& IconButton(Engine::Node& row, const char* name, const char* icon, const Engine::Assets& assets) {
    auto& button = row.AddChild<Engine::Button>(name);
    button.SetSprites({&assets.GetSprite("ui/buttons/gray"), &assets.GetSprite("ui/buttons/gray_pressed"),
                       &assets.GetSprite("ui/buttons/disabled")});
    button.SetType(Engine::ImageType::Sliced);
    button.Element().preferredWidth = BUTTON_WIDTH;
    button.Element().preferredHeight = BUTTON_HEIGHT;
    auto& picture = button.AddChild<Engine::Image>("Icon", &assets.GetSprite(icon));
    picture.Rect().Place({0.5f, 0.5f}, {0, 1}, {8, 8}); // centred on the face, above the lip
    picture.SetColor(assets.Colors().Get("ink"));
    // The icon lets presses through to the button face beneath it.
    picture.SetRaycastTarget(false);
    return button;
}

// Meant for the two upper corners: the vertical offset is always downward, and the horizontal one
// points inward, +2 for a corner at x = 0 and -2 for one at x = 1.
Engine::Node& Row(Engine::Node& parent, const char* name, Engine::Vector2 corner, Engine::Alignment alignment) {
    auto& row = parent.AddChild<Engine::Node>(name);
    const float x = corner.x == 0 ? MARGIN : -MARGIN;
    row.Rect().Place(corner, {x, -MARGIN}, {ROW_WIDTH, PROFILE_HEIGHT});
    auto& layout = row.SetLayoutGroup<Engine::HorizontalLayout>();
    layout.spacing = ROW_SPACING;
    layout.childAlignment = alignment;
    layout.controlChildWidth = true;
    layout.controlChildHeight = true;
    return row;
}

void BuildProfile(TopPanel& panel, Engine::Node& row, const Engine::Assets& assets) {
    auto& profile = row.AddChild<Engine::Node>("Profile");
    profile.Element().preferredWidth = PROFILE_WIDTH;
    profile.Element().preferredHeight = PROFILE_HEIGHT;

    auto& picture = profile.AddChild<Engine::Image>("Picture", &assets.GetSprite("ui/topbar/picture"));
    picture.Rect().Place({0, 0.5f}, {2, 0}, {12, 12});
    auto& frame = profile.AddChild<Engine::Image>("Frame", &assets.GetSprite("ui/topbar/frame"));
    // The 16-unit frame leaves a border of (16 - 12) / 2 = 2 units around the picture, which is
    // why the picture starts at x = 2.
    frame.Rect().Place({0, 0.5f}, {0, 0}, {16, 16});
    frame.SetRaycastTarget(false);

    auto& plate = profile.AddChild<Engine::Image>("Plate", &assets.GetSprite("ui/topbar/plate"));
    plate.SetType(Engine::ImageType::Sliced);
    // The plate starts 2 units after the frame and takes the rest of the block: 100 - 18 = 82
    // units.
    plate.Rect().Place({0, 0.5f}, {18, 0}, {PROFILE_WIDTH - 18, PROFILE_HEIGHT});
    auto& name = Label(plate, "Username", assets);
    // The name is inset by 4 units on both sides of the plate: 82 - 4 - 4 = 74, which is
    // PROFILE_WIDTH - 26.
    name.Rect().Place({0, 1}, {4, -2}, {PROFILE_WIDTH - 26, 9});
    auto& level = Label(plate, "Level", assets);
    level.Rect().Place({0, 1}, {4, -10}, {36, 9});
    level.SetColor(assets.Colors().Get("sunflower_light"));

    ProgressBar& bar = AddProgressBar(plate, "ExperienceBar", assets.GetSprite("ui/topbar/bar"),
                                      assets.GetSprite("ui/topbar/bar_fill"));
    // Anchored to the lower right of the plate, the bar spans x = 52 to 78 of its 82 units, clear
    // of the level label, which ends at 4 + 36 = 40.
    bar.Rect().Place({1, 0}, {-4, 4}, {26, 5});

    // The whole block opens the player's profile.
    auto& press = profile.AddChild<Engine::Button>("ProfileButton");
    // Stretched over the block and added after the other children, the button covers them all; its
    // clear color keeps it unseen while it still takes the press.
    press.Rect().Stretch();
    press.SetColor(Engine::Color::Clear());
    (void)press.onClick.Add([target = Engine::Weak<TopPanel>(&panel)] {
        if (TopPanel* bar = target.Get()) {
            bar->OpenPlayerProfile();
        }
    });
    panel.profileContainer = Engine::Weak<Engine::Node>(&profile);
    panel.profilePicture = Engine::Weak<Engine::Image>(&picture);
    panel.username = Engine::Weak<Engine::Text>(&name);
    panel.level = Engine::Weak<Engine::Text>(&level);
    panel.progressBar = Engine::Weak<ProgressBar>(&bar);
}

} // namespace

void BuildTopPanelArt(TopPanel& panel, const Engine::Assets& assets) {
    auto& safeArea = panel.AddChild<Engine::Node>("SafeArea");
    safeArea.Rect().Stretch();
    // Init and OnCanvasChanged hand this node to the canvas scaler, so both rows must stay under
    // it to follow the safe area.
    panel.safeArea = Engine::Weak<Engine::Node>(&safeArea);

    Engine::Node& left = Row(safeArea, "Left", {0, 1}, Engine::Alignment::UpperLeft);
    auto& back = IconButton(left, "Back", "ui/topbar/back", assets);
    (void)back.onClick.Add([target = Engine::Weak<TopPanel>(&panel)] {
        if (TopPanel* bar = target.Get()) {
            bar->OnBackButtonPressed();
        }
    });
    // Hidden until Load finds both the BACK flag and a screen to return to.
    back.SetActive(false);
    panel.backButton = Engine::Weak<Engine::Node>(&back);
    BuildProfile(panel, left, assets);
    Engine::Text& screenLabel = Plate(left, "ScreenLabel", "ui/topbar/label", assets);
    screenLabel.SetColor(assets.Colors().Get("snow"));
    // Hides the whole plate, not just its text. Init finds this same node as the label's
    // container, so Load can show it again.
    screenLabel.Parent()->SetActive(false);
    panel.screenText = Engine::Weak<Engine::Text>(&screenLabel);

    Engine::Node& right = Row(safeArea, "Right", {1, 1}, Engine::Alignment::UpperRight);
    // Each balance keeps its own plate, because Init takes the label's parent as the container to
    // hide.
    panel.scrapCurrencyAmount = Engine::Weak<Engine::Text>(&Plate(right, "Scrap", "ui/topbar/plate", assets));
    panel.coinsAmount = Engine::Weak<Engine::Text>(&Plate(right, "Coins", "ui/topbar/plate", assets));
    panel.zindoAmount = Engine::Weak<Engine::Text>(&Plate(right, "Zindo", "ui/topbar/plate", assets));
    auto& settings = IconButton(right, "Settings", "ui/topbar/settings", assets);
    (void)settings.onClick.Add([target = Engine::Weak<TopPanel>(&panel)] {
        if (TopPanel* bar = target.Get()) {
            bar->OpenSettings();
        }
    });
    // Stored so that Init keeps this button instead of looking for a node named "Settings" under
    // the panel.
    panel.settings = Engine::Weak<Engine::Node>(&settings);
}

} // namespace Kivvy
