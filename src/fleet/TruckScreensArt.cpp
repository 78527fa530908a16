/*
 * Builds the widget trees of the truck detail screen, the trailers screen and the vehicle popup,
 * and hands their parts to the logic classes as weak handles. BuildTruckScreens creates the three
 * nodes first, fills them in when there are assets, and hides them last. The builders share small
 * helpers for labels, sliced images, buttons and the stage with its road. Children are added from
 * back to front, so the order of calls is also the drawing order. Buttons call back into their
 * screen through PushButton, and texts that depend on a truck start out empty.
 */
#include "fleet/TruckScreensArt.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/TiledImage.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/Button.h"
#include "fleet/TrailerSelector.h"
#include "fleet/Trailers.h"
#include "fleet/TruckDetail.h"
#include "fleet/TruckStatsDetail.h"
#include "fleet/VehicleStats.h"
#include "shell/Game.h"
#include "ui/DialogLook.h"
#include "ui/TopPanel.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

using namespace TruckScreenArt;

// Reference pixels of the 320 x 180 layout; the rest are the truck screens' shared ones.
constexpr float ROAD_HEIGHT = 12;
// Height of the strip that Backdrop lays along the bottom of a full screen.
constexpr float FLOOR_HEIGHT = 34;
constexpr float BUTTON_HEIGHT = DialogLook::BUTTON_HEIGHT;
constexpr float CARD_HEIGHT = 40;
constexpr float TILE_HEIGHT = 30;
constexpr float TILE_SPACING = 3;
constexpr float STATS_WIDTH = STAGE_WIDTH;
constexpr float STATS_HEIGHT = 60;
// The part of the stats board that stays visible when it is closed; the closed position, the tab
// button and the text's top inset all derive from it.
constexpr float STATS_TAB_HEIGHT = 14;
constexpr float STATS_SLIDE_SECONDS = 0.25f;
constexpr float POPUP_WIDTH = 240;
constexpr float POPUP_STAGE_WIDTH = 136; // a truck with its longest trailer
constexpr float POPUP_HEIGHT = 132;

// Callers keep the address of the returned sprite in images and tiles, so the assets must outlive
// the widgets built from them.
const Engine::Sprite& Art(const Engine::Assets& assets, const char* name) {
    return assets.GetSprite(std::string("ui/truck_screens/") + name);
}

// The icon is drawn at the sprite's own size and takes no presses, so it does not get in the way
// of a button it lies on.
void Icon(Engine::Node& parent, const char* name, const Engine::Sprite& sprite, Engine::Vector2 anchor,
          Engine::Vector2 position) {
    auto& icon = parent.AddChild<Engine::Image>(name, &sprite);
    icon.Rect().Place(anchor, position, sprite.Size());
    icon.SetRaycastTarget(false);
}

// An upgrade card: icon, title and level on paper, and the button that pays for the next level.
template <class Action>
void UpgradeCard(TruckDetail& screen, Engine::Node& parent, const char* name, const char* title, const char* icon,
                 float top, Engine::Weak<Engine::Text>& level, Engine::Weak<Engine::Text>& cost, Action action,
                 const Engine::Assets& assets) {
    Engine::Image& card = Sliced(parent, name, assets.GetSprite("ui/dialog/window"));
    // Offsets are measured from the anchor with y pointing up, so a distance from the top is
    // passed as a negative number.
    card.Rect().Place({0, 1}, {COLUMN_LEFT, -top}, {COLUMN_WIDTH, CARD_HEIGHT});
    Icon(card, "Icon", Art(assets, icon), {0, 1}, {5, -5});
    Engine::Text& heading = Label(card, "Title", assets, "ink");
    heading.SetText(title);
    heading.Rect().Place({0, 1}, {20, -6}, {60, 9});
    Engine::Text& levelLabel = Label(card, "Level", assets, "pine", Engine::HorizontalAlignment::Right);
    levelLabel.Rect().Place({1, 1}, {-6, -6}, {50, 9});
    // The two labels go back to the caller through the reference parameters, which lets one
    // function serve both the engine and the tank card.
    level = Engine::Weak<Engine::Text>(&levelLabel);
    Engine::Button& upgrade = PushButton(card, "Upgrade", "yellow", screen, action, assets);
    upgrade.Rect().Place({0.5f, 0}, {0, 5}, {COLUMN_WIDTH - 12, BUTTON_HEIGHT});
    // The cost label starts empty; the screen writes into it through the handle.
    Engine::Text& costLabel = ButtonLabel(upgrade, "", assets);
    cost = Engine::Weak<Engine::Text>(&costLabel);
}

// The stats board rests with only its tab showing at the screen's bottom edge; "toggleOpen" slides it up over
// the stage, and again down.
std::shared_ptr<const Engine::AnimatorController> StatsPanelController(float closedY, float openY) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    Engine::AnimationClip closed;
    // The resting states hold a constant height, so the board stays where the slide left it.
    closed.positionY = Engine::AnimationCurve::Constant(0, 0, closedY);
    Engine::AnimationClip open;
    open.positionY = Engine::AnimationCurve::Constant(0, 0, openY);
    Engine::AnimationClip opening;
    // A slide plays once; a looping clip would start again from its first height.
    opening.loop = false;
    opening.positionY = Engine::AnimationCurve::EaseInOut(0, closedY, STATS_SLIDE_SECONDS, openY);
    Engine::AnimationClip closing;
    closing.loop = false;
    closing.positionY = Engine::AnimationCurve::EaseInOut(0, openY, STATS_SLIDE_SECONDS, closedY);
    controller->AddState("Closed", closed);
    controller->AddState("Opening", opening);
    controller->AddState("Open", open);
    controller->AddState("Closing", closing);
    const std::string trigger(TruckDetail::STATS_TOGGLE_TRIGGER);
    // Only the two resting states react to the trigger. The sliding states move on to the next
    // resting state without one, so a single trigger name serves for both opening and closing.
    controller->AddTransition("Closed", "Opening").WhenTriggered(trigger);
    controller->AddTransition("Opening", "Open");
    controller->AddTransition("Open", "Closing").WhenTriggered(trigger);
    controller->AddTransition("Closing", "Closed");
    return controller;
}

// Creates the parts of the detail screen and stores a handle for each one that its logic updates
// later. The stage comes first and the stats board last, because the board has to cover the stage
// when it slides up.
void BuildTruckDetailArt(TruckDetail& screen, const Engine::Assets& assets) {
    TruckScreenArt::Backdrop(screen, assets);
    Engine::Node& holder = TruckScreenArt::Stage(screen, {MARGIN, -TOP}, {STAGE_WIDTH, STAGE_HEIGHT}, assets);
    screen.truckHolder = Engine::Weak<Engine::Node>(&holder);
    // Stage returns the inner truck holder, so its parent is the framed picture. The labels and
    // arrows go there and stay out of the node that holds the truck.
    Engine::Node& stage = *holder.Parent();

    Engine::Text& name = Label(stage, "Name", assets, "ink");
    name.Rect().Place({0, 1}, {5, -4}, {100, 9});
    screen.nameLabel = Engine::Weak<Engine::Text>(&name);
    Engine::Text& rarity = Label(stage, "Rarity", assets, "ink");
    rarity.Rect().Place({0, 1}, {5, -13}, {100, 9});
    screen.rarityLabel = Engine::Weak<Engine::Text>(&rarity);
    // An empty node that only reserves 60 x 12 pixels in the stage's top right corner.
    auto& fuelSlot = stage.AddChild<Engine::Node>("FuelBarSlot");
    fuelSlot.Rect().Place({1, 1}, {-4, -4}, {60, 12});
    screen.fuelBarSlot = Engine::Weak<Engine::Node>(&fuelSlot);

    // Both arrows call NextTruck, with -1 for the previous truck and 1 for the next.
    Engine::Button& previous = PushButton(
        stage, "Previous", "gray", screen, [](TruckDetail& s) { s.NextTruck(-1); }, assets);
    previous.Rect().Place({0, 0.5f}, {3, 4}, {12, BUTTON_HEIGHT});
    Icon(previous, "Arrow", Art(assets, "arrow_left"), {0.5f, 0.5f}, {0, 1});
    Engine::Button& next = PushButton(
        stage, "Next", "gray", screen, [](TruckDetail& s) { s.NextTruck(1); }, assets);
    next.Rect().Place({1, 0.5f}, {-3, 4}, {12, BUTTON_HEIGHT});
    Icon(next, "Arrow", Art(assets, "arrow_right"), {0.5f, 0.5f}, {0, 1});

    // UpgradeCard fills these handles, and they are copied to the screen once both cards exist.
    Engine::Weak<Engine::Text> engineLevel, engineCost, tankLevel, tankCost;
    UpgradeCard(
        screen, screen, "Engine", "ENGINE", "engine", TOP, engineLevel, engineCost,
        [](TruckDetail& s) { s.UpgradeVehicleEngine(); }, assets);
    // The second card starts 3 pixels below the first: 26 + 40 + 3 = 69 from the top.
    UpgradeCard(
        screen, screen, "Tank", "TANK", "tank", TOP + CARD_HEIGHT + 3, tankLevel, tankCost,
        [](TruckDetail& s) { s.UpgradeVehicleTank(); }, assets);
    screen.engineLevelLabel = engineLevel;
    screen.engineCostLabel = engineCost;
    screen.tankLevelLabel = tankLevel;
    screen.tankCostLabel = tankCost;

    // The doors, two to a row; the remove button last, on its own row.
    struct Door {
        const char* name;
        const char* label;
        void (TruckDetail::*open)();
        // Points at the screen's own handle, so the loop below can store each button in its proper
        // member.
        Engine::Weak<Engine::Node>* slot;
    };
    // The position in this table decides the place in the grid: the first two doors share the
    // upper row, the other two the lower one.
    const Door doors[] = {{"Trailers", "TRAILERS", &TruckDetail::OpenTrailersScreen, &screen.trailersButton},
                          {"Parts", "PARTS", &TruckDetail::OpenPartsScreen, &screen.partsButton},
                          {"Costume", "DRIVER", &TruckDetail::OpenCostumeScreen, &screen.costumeButton},
                          {"Paint", "PAINT", &TruckDetail::OpenPaintScreen, &screen.paintButton}};
    // The column is 320 - 176 - 6 = 138 wide, so with a gap of 4 each door gets 67.
    const float doorWidth = (COLUMN_WIDTH - 4) / 2;
    // Below both cards: 26 + 80 + 9 = 115 from the top.
    const float doorsTop = TOP + 2 * CARD_HEIGHT + 9;
    for (int i = 0; i < 4; ++i) {
        const Door& door = doors[i];
        // Copied so that the callback holds the member pointer by value; the table is local and
        // gone by the time the button is pressed.
        auto open = door.open;
        Engine::Button& button = PushButton(
            screen, door.name, "blue", screen,
            [open](TruckDetail& s) {
                if (open != nullptr) {
                    (s.*open)();
                }
            },
            assets);
        // The remainder picks the column and the whole-number division picks the row, so i / 2
        // must be computed before the cast. Door 3 lands in column 1 and row 1, with its left edge
        // at 176 + 71 = 247.
        button.Rect().Place({0, 1},
                            {COLUMN_LEFT + static_cast<float>(i % 2) * (doorWidth + 4),
                             -(doorsTop + static_cast<float>(i / 2) * (BUTTON_HEIGHT + 3))},
                            {doorWidth, BUTTON_HEIGHT});
        ButtonLabel(button, door.label, assets).SetColor(assets.Colors().Get("snow"));
        *door.slot = Engine::Weak<Engine::Node>(&button);
    }
    // Must follow the loop, which sets partsButton; before that the handle is empty and there
    // would be nothing to dereference.
    AddBadge(*screen.partsButton.Get(), NotifiableNodeType::Parts, assets);
    Engine::Button& remove = PushButton(
        screen, "Remove", "gray", screen, [](TruckDetail& s) { s.DeleteTruck(); }, assets);
    // Takes the third row of the grid, across the full column width.
    remove.Rect().Place({0, 1}, {COLUMN_LEFT, -(doorsTop + 2 * (BUTTON_HEIGHT + 3))}, {COLUMN_WIDTH, BUTTON_HEIGHT});
    ButtonLabel(remove, "REMOVE TRUCK", assets);

    // The stats board, drawn last so that it slides over the stage.
    const float closedY = -(STATS_HEIGHT - STATS_TAB_HEIGHT);
    // Closed, the board sits at -(60 - 14) = -46, so just the 14 pixels of its tab show. Open, it
    // rests 2 pixels above the bottom edge, a slide of 48.
    const float openY = 2;
    Engine::Image& panel = Sliced(screen, "Stats", Art(assets, "stats_panel"));
    // Placed at the closed height, the same one that the Closed state holds, so the board does not
    // jump when the animator takes over.
    panel.Rect().Place({0, 0}, {MARGIN, closedY}, {STATS_WIDTH, STATS_HEIGHT});
    Engine::Button& tab = PushButton(
        panel, "Toggle", "gray", screen, [](TruckDetail& s) { s.ToggleOpenStats(); }, assets);
    tab.Rect().Place({0.5f, 1}, {0, -1}, {STATS_WIDTH - 2, STATS_TAB_HEIGHT - 1});
    ButtonLabel(tab, "STATS", assets);
    Engine::Text& stats = Label(panel, "Text", assets, "snow");
    stats.SetWrapping(Engine::TextWrapping::Wrap);
    // The last inset keeps the text 2 pixels below the tab.
    stats.Rect().Stretch(6, 3, 6, STATS_TAB_HEIGHT + 2);
    screen.statsLabel = Engine::Weak<Engine::Text>(&stats);
    // Gets the same two heights as the layout above; changing them in one place only would make
    // the board rest at the wrong height.
    auto& animator = panel.AddChild<Engine::Animator>("Animator", StatsPanelController(closedY, openY));
    screen.statsAnimator = Engine::Weak<Engine::Animator>(&animator);
}

// Fills one trailer tile. The whole face is a single button, and the labels and the sign are its
// children, so they move with it.
void BuildTrailerTileArt(TrailerSelector& tile, const Engine::Assets& assets) {
    // Both sprites are set before the face is made, because SetSprites reads them from the tile.
    tile.normalSprite = &Art(assets, "tile");
    tile.selectedSprite = &Art(assets, "tile_selected");
    tile.normalWeightColor = assets.Colors().Get("asphalt");
    tile.selectedWeightColor = assets.Colors().Get("ink");
    auto& face = tile.AddChild<Engine::Button>("Face");
    face.SetType(Engine::ImageType::Sliced);
    face.SetSprites({tile.normalSprite, tile.selectedSprite, nullptr});
    face.Rect().Stretch();
    tile.button = Engine::Weak<Engine::Button>(&face);
    Engine::Text& name = Label(face, "Name", assets, "ink");
    name.Rect().Place({0, 1}, {5, -4}, {COLUMN_WIDTH - 50, 9});
    tile.nameLabel = Engine::Weak<Engine::Text>(&name);
    // Starts in the same colour as normalWeightColor, so a new tile already looks unselected.
    Engine::Text& weight = Label(face, "Weight", assets, "asphalt", Engine::HorizontalAlignment::Right);
    weight.Rect().Place({1, 1}, {-5, -4}, {44, 9});
    tile.weightLabel = Engine::Weak<Engine::Text>(&weight);
    Engine::Text& capacity = Label(face, "Capacity", assets, "ink");
    capacity.Rect().Place({0, 0}, {5, 4}, {70, 10});
    tile.capacityLabel = Engine::Weak<Engine::Text>(&capacity);
    Engine::Text& price = Label(face, "Price", assets, "pine", Engine::HorizontalAlignment::Right);
    price.Rect().Place({1, 0}, {-5, 4}, {60, 10});
    tile.priceLabel = Engine::Weak<Engine::Text>(&price);
    auto& sign = face.AddChild<Engine::Image>("NoneSign", &Art(assets, "none_sign"));
    // Placed by the sprite's own size, 8 pixels in from the right edge and centred between the
    // weight above and the price below.
    sign.Rect().Place({1, 0.5f}, {-8, 0}, Art(assets, "none_sign").Size());
    sign.SetRaycastTarget(false);
    tile.noneSign = Engine::Weak<Engine::Node>(&sign);
}

// Uses the same stage position and size as the detail screen, so the truck does not shift between
// the two. The tiles are not made here; the screen gets an empty list and a template.
void BuildTrailersArt(Trailers& screen, const Engine::Assets& assets) {
    TruckScreenArt::Backdrop(screen, assets);
    Engine::Node& holder = TruckScreenArt::Stage(screen, {MARGIN, -TOP}, {STAGE_WIDTH, STAGE_HEIGHT}, assets);
    screen.truckHolder = Engine::Weak<Engine::Node>(&holder);

    Engine::Image& stats = Sliced(screen, "Stats", Art(assets, "stats_panel"));
    // Starts 4 pixels under the stage, 26 + 84 + 4 = 114 from the top, and ends at 160.
    stats.Rect().Place({0, 1}, {MARGIN, -(TOP + STAGE_HEIGHT + 4)}, {STAGE_WIDTH, 46});
    Engine::Text& heading = Label(stats, "Title", assets, "sunflower_light");
    heading.SetText("TRAILER");
    heading.Rect().Place({0, 1}, {6, -4}, {80, 9});
    Engine::Text& text = Label(stats, "Text", assets, "snow");
    text.SetWrapping(Engine::TextWrapping::Wrap);
    // The top inset of 14 clears the heading, which covers pixels 4 to 13.
    text.Rect().Stretch(6, 3, 6, 14);
    screen.statsContainer = Engine::Weak<Engine::Node>(&stats);
    screen.statsLabel = Engine::Weak<Engine::Text>(&text);

    auto& list = screen.AddChild<Engine::Node>("Tiles");
    // Reaches from the top margin to the bottom of the layout, 180 - 26 = 154 pixels. With tiles
    // of 30 and gaps of 3, four take 129; a fifth would need 162.
    list.Rect().Place({0, 1}, {COLUMN_LEFT, -TOP}, {COLUMN_WIDTH, 180 - TOP});
    auto& column = list.SetLayoutGroup<Engine::VerticalLayout>();
    column.spacing = TILE_SPACING;
    screen.selectorContainer = Engine::Weak<Engine::Node>(&list);
    // The template hangs under the screen and not under the list, so the vertical layout does not
    // give it a row of its own.
    auto& tile = screen.AddChild<TrailerSelector>("TrailerSelector");
    tile.Rect().Place({0, 1}, {}, {COLUMN_WIDTH, TILE_HEIGHT});
    BuildTrailerTileArt(tile, assets);
    // Hidden after it is built, since it serves as a pattern and not as a choice.
    tile.SetActive(false);
    screen.selectorTemplate = Engine::Weak<TrailerSelector>(&tile);
}

// Stretches the popup over its parent and centres a window in it. From the top the window holds
// the header, the truck panel from 19 to 75 and the info text from 79 to 106; the two buttons
// stand at the bottom.
void BuildVehicleStatsArt(VehicleStats& popup, const Engine::Assets& assets) {
    popup.Rect().Stretch();
    // Sliced turns raycasts off, so the window has to turn them on again afterwards.
    Engine::Image& window = Sliced(popup, "Window", assets.GetSprite("ui/dialog/window"));
    window.SetRaycastTarget(true); // the window takes the presses that miss its buttons
    window.Rect().Place({0.5f, 0.5f}, {}, {POPUP_WIDTH, POPUP_HEIGHT});
    Engine::Image& band = Sliced(window, "Header", assets.GetSprite("ui/dialog/header"));
    band.Rect().Place({0.5f, 1}, {0, -3}, {POPUP_WIDTH - 6, DialogLook::HEADER_HEIGHT});
    Engine::Text& name =
        Label(band, "Title", assets, "snow", Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    name.Rect().Stretch(0, 1, 0, 0);
    popup.vehicleLabel = Engine::Weak<Engine::Text>(&name);

    // The panel has its own holder and stats label, which TruckStatsDetail uses to show a borrowed
    // truck; the popup keeps a handle to the panel itself.
    auto& panel = window.AddChild<TruckStatsDetail>("TruckStatsDetail");
    panel.Rect().Place({0.5f, 1}, {0, -19}, {POPUP_WIDTH - 12, 56});
    Engine::Node& holder = TruckScreenArt::Stage(panel, {0, 0}, {POPUP_STAGE_WIDTH, 56}, assets);
    panel.truckHolder = Engine::Weak<Engine::Node>(&holder);
    Engine::Image& board = Sliced(panel, "Board", Art(assets, "stats_panel"));
    // What is left beside the stage: 240 - 12 - 136 - 4 = 88 pixels.
    board.Rect().Place({1, 1}, {}, {POPUP_WIDTH - 12 - POPUP_STAGE_WIDTH - 4, 56});
    Engine::Text& stats = Label(board, "Text", assets, "snow");
    stats.SetWrapping(Engine::TextWrapping::Wrap);
    stats.Rect().Stretch(5, 3, 3, 4);
    panel.statsLabel = Engine::Weak<Engine::Text>(&stats);
    popup.truckStatsDetail = Engine::Weak<TruckStatsDetail>(&panel);

    Engine::Text& info = Label(window, "Info", assets, "ink", Engine::HorizontalAlignment::Center);
    info.SetWrapping(Engine::TextWrapping::Wrap);
    info.SetText("This truck waits in your garage. Bring it back on the road for a flat fee.");
    info.Rect().Place({0.5f, 1}, {0, -79}, {POPUP_WIDTH - 16, 27});
    popup.infoText = Engine::Weak<Engine::Text>(&info);

    Engine::Button& cancel = PushButton(
        window, "Cancel", "gray", popup, [](VehicleStats& s) { s.Cancel(); }, assets);
    // The buttons are centred 44 pixels either side of the middle. At 72 wide, their inner edges
    // lie 8 from it, which leaves a gap of 16.
    cancel.Rect().Place({0.5f, 0}, {-44, 6}, {72, BUTTON_HEIGHT});
    ButtonLabel(cancel, "CANCEL", assets);
    popup.cancelButton = Engine::Weak<Engine::Button>(&cancel);
    Engine::Button& buy = PushButton(
        window, "Buy", "green", popup, [](VehicleStats& s) { s.BuyTruck(); }, assets);
    buy.Rect().Place({0.5f, 0}, {44, 6}, {72, BUTTON_HEIGHT});
    // The label starts empty but is created now, so that it has its font and colour before any
    // text is set.
    ButtonLabel(buy, "", assets);
    popup.buyButton = Engine::Weak<Engine::Button>(&buy);
    // Handed over as a sprite and not as a node: this function draws no such decoration itself.
    popup.citySelectorHeaderDecoration = &Art(assets, "city_header");
}

} // namespace

namespace TruckScreenArt {

Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color,
                    Engine::HorizontalAlignment horizontal, Engine::VerticalAlignment vertical) {
    Engine::Text& label = AddLabel(parent, name, assets, color);
    label.SetAlignment(horizontal, vertical);
    return label;
}

// Raycasts are off by default, because most of these frames are mere background; a frame that must
// stop presses turns them on itself.
Engine::Image& Sliced(Engine::Node& parent, const char* name, const Engine::Sprite& sprite) {
    auto& image = parent.AddChild<Engine::Image>(name, &sprite);
    image.SetType(Engine::ImageType::Sliced);
    image.SetRaycastTarget(false);
    return image;
}

// The colour set here is only the default, so a caller that wants another must set it on the
// returned label, as the doors do with "snow".
Engine::Text& ButtonLabel(Engine::Button& button, std::string text, const Engine::Assets& assets) {
    Engine::Text& label = button.SetLabel(std::move(text));
    label.SetFont(&assets.DefaultFont());
    label.SetTextSprites(assets.TextSprites());
    label.SetColor(assets.Colors().Get("ink"));
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    return label;
}

// A full screen's own background, so nothing behind it shows through: a garage wall over its floor.
void Backdrop(Engine::Node& screen, const Engine::Assets& assets) {
    auto& wall = screen.AddChild<Engine::Image>("Backdrop");
    wall.Rect().Stretch();
    wall.SetColor(assets.Colors().Get("sky_dark"));
    auto& floor = wall.AddChild<Engine::Image>("Floor");
    floor.Rect().Place({0.5f, 0}, {}, {0, FLOOR_HEIGHT});
    // Place gives a single anchor point, so the anchors are widened after it to span the parent.
    // The width of 0 then adds nothing to the parent's width, and the height stays FLOOR_HEIGHT.
    floor.Rect().anchorMin = {0, 0};
    floor.Rect().anchorMax = {1, 0};
    floor.SetColor(assets.Colors().Get("asphalt"));
}

// The framed sky with a road; returns the holder the truck stands in, on the road.
Engine::Node& Stage(Engine::Node& screen, Engine::Vector2 topLeft, Engine::Vector2 size, const Engine::Assets& assets) {
    Engine::Image& stage = Sliced(screen, "Stage", Art(assets, "stage"));
    stage.Rect().Place({0, 1}, topLeft, size);
    auto& road = stage.AddChild<Engine::TiledImage>("Road", &Art(assets, "road"));
    road.Rect().Place({0.5f, 0}, {0, 1}, {size.x - 2, ROAD_HEIGHT});
    auto& holder = stage.AddChild<Engine::Node>("TruckHolder");
    // The holder starts 7 pixels above the frame's bottom while the road covers 1 to 13, so the
    // wheels stand on the road and not on its upper edge. A stage of 164 x 84 gives a holder of
    // 160 x 72.
    holder.Rect().Place({0.5f, 0}, {0, ROAD_HEIGHT - 5}, {size.x - 4, size.y - ROAD_HEIGHT});
    return holder;
}

} // namespace TruckScreenArt

// The nodes are made whether or not there are assets, so the logic can find its screens either
// way.
void BuildTruckScreens(Game& game, Engine::Node& popups, const Engine::Assets* assets) {
    auto& detail = game.AddChild<TruckDetail>();
    auto& trailers = game.AddChild<Trailers>();
    auto& stats = popups.AddChild<VehicleStats>();
    PlaceFullScreen(detail, game);
    PlaceFullScreen(trailers, game);
    if (assets != nullptr) {
        BuildTruckDetailArt(detail, *assets);
        BuildTrailersArt(trailers, *assets);
        BuildVehicleStatsArt(stats, *assets);
    } else {
        // With art, BuildVehicleStatsArt does the stretching; without it the popup still needs its
        // size.
        stats.Rect().Stretch();
    }
    // Hidden last, once their parts are in place.
    detail.SetActive(false);
    trailers.SetActive(false);
    stats.SetActive(false);
}

} // namespace Kivvy
