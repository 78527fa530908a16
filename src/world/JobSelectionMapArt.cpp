/*
 * Builds the node trees of the job screen and of its job cards in code, then stores handles to the
 * nodes in the public fields that the screen and the card work through. The screen builder runs
 * once per screen. It also leaves a card-making function in the screen, which runs the card
 * builder for each new card. Clicks travel back through weak handles to methods of the screen or
 * the card. Sprites are kept as plain pointers into the assets, so the assets must outlive both.
 * Texts that depend on a job or a route start empty.
 */
#include "world/JobSelectionMapArt.h"

#include <array>
#include <string>

#include "engine/anim/Gradient.h"
#include "engine/render/Assets.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "shell/ExtensionMethods.h"
#include "ui/WidgetArt.h"
#include "world/CargoSelector.h"
#include "world/JobSelectionMap.h"

namespace Kivvy {
namespace {

constexpr float TOP_BAR_HEIGHT = 24; // the top bar's band, kept clear
// The card height plus the list's margin of EDGE + 1 above and below: 60 + 4 + 4 = 68. Change one
// of them and the cards no longer fit the list exactly.
constexpr float PANEL_HEIGHT = 68;
constexpr float SIDE_WIDTH = 106; // the quote column at the panel's right
constexpr float CARD_WIDTH = 84;
constexpr float CARD_HEIGHT = 60;
constexpr float PLATE_SIZE = 20;
constexpr float EDGE = 3;
constexpr float LINE = 9; // one line of the font

Engine::Text& Label(Engine::Node& parent, const char* name, std::string text, const Engine::Assets& assets,
                    const char* color) {
    Engine::Text& label = AddLabel(parent, name, assets, color);
    label.SetText(std::move(text));
    return label;
}

// Pictures let presses through, so one laid over a button does not block it. A picture that must
// stop presses turns the raycast target on again after this call.
Engine::Image& Picture(Engine::Node& parent, const char* name, const Engine::Sprite* sprite) {
    auto& image = parent.AddChild<Engine::Image>(name, sprite);
    image.SetRaycastTarget(false);
    return image;
}

// Puts the kind's name behind three prefixes, so "crate" gives ui/jobs/card_crate, plate_crate and
// mark_crate. The order must match the fields of CargoTypeSprites: card background, plate behind
// the icon, type mark.
CargoTypeSprites Looks(const Engine::Assets& assets, const char* kind) {
    const std::string base = std::string("ui/jobs/");
    return {&assets.GetSprite(base + "card_" + kind), &assets.GetSprite(base + "plate_" + kind),
            &assets.GetSprite(base + "mark_" + kind)};
}

// The method is a template argument, so one helper serves all the screen's buttons and the stored
// callback holds just the weak handle. Action must take no arguments and return nothing.
template <void (JobSelectionMap::*Action)()> void Bind(Engine::Button& button, JobSelectionMap& screen) {
    (void)button.onClick.Add([target = Engine::Weak<JobSelectionMap>(&screen)] {
        // The button holds no ownership of the screen; once the screen is gone the handle gives
        // null and a click does nothing.
        if (JobSelectionMap* shown = target.Get()) {
            (shown->*Action)();
        }
    });
}

} // namespace

// Expects a fresh card: it adds children without looking for earlier ones. Children added later
// lie over earlier ones, so the order of the blocks below is also the drawing order.
void BuildCargoSelectorArt(CargoSelector& card, const Engine::Assets& assets) {
    card.assets = &assets;
    // The card receives the looks of all five kinds up front, since it is built before it has a
    // job. The crate look used below is just the starting one.
    card.crateSprites = Looks(assets, "crate");
    card.animalSprites = Looks(assets, "animal");
    card.frozenGoodsSprites = Looks(assets, "frozen");
    card.superHeavyLoadSprites = Looks(assets, "heavy");
    card.liquidSprites = Looks(assets, "liquid");
    // The width is given twice: the preferred width is what a layout reads, the size is the card's
    // own rectangle. Keep both the same.
    card.Element().preferredWidth = CARD_WIDTH;
    card.Rect().sizeDelta = {CARD_WIDTH, CARD_HEIGHT};

    // The face is the button; what it shows sinks with it when pressed.
    auto& face = card.AddChild<Engine::Button>("Face");
    face.Rect().Stretch();
    face.SetType(Engine::ImageType::Sliced);
    face.SetSprites({card.crateSprites.background, card.crateSprites.background, card.crateSprites.background});
    card.button = Engine::Weak<Engine::Button>(&face);
    // The face is button and background in one, so a sprite set through either handle changes the
    // same node.
    card.background = Engine::Weak<Engine::Image>(&face);
    (void)face.onClick.Add([target = Engine::Weak<CargoSelector>(&card)] {
        if (CargoSelector* shown = target.Get()) {
            shown->SelectCargo();
        }
    });

    Engine::Text& name = Label(face, "Name", "", assets, "ink");
    // The width is 84 - 6 - 10 = 68. Starting at 4, the name ends at 72, just short of the tick in
    // the top right corner, which begins at 73.
    name.Rect().Place({0, 1}, {EDGE + 1, -EDGE}, {CARD_WIDTH - 2 * EDGE - 10, LINE});
    card.cargoNameLabel = Engine::Weak<Engine::Text>(&name);

    auto& plate = Picture(face, "Plate", card.crateSprites.buttonBackground);
    plate.SetType(Engine::ImageType::Sliced);
    plate.Rect().Place({0, 1}, {EDGE, -EDGE - LINE - 1}, {PLATE_SIZE, PLATE_SIZE});
    card.buttonBackground = Engine::Weak<Engine::Image>(&plate);
    // A child of the plate, so it moves and hides with it. It has no sprite until a job is shown;
    // 16 units centred on a plate of 20 leave a rim of 2.
    auto& icon = Picture(plate, "Icon", nullptr);
    icon.Rect().Place({0.5f, 0.5f}, {}, {16, 16});
    card.cargoIcon = Engine::Weak<Engine::Image>(&icon);

    auto& mark = Picture(face, "Kind", card.crateSprites.typeSprite);
    mark.Rect().Place({0, 1}, {EDGE + PLATE_SIZE + 3, -EDGE - LINE - 1}, {8, 8});
    card.cargoTypeContainer = Engine::Weak<Engine::Image>(&mark);

    Engine::Text& reward = Label(face, "Reward", "", assets, "ink");
    // Begins 3 units right of the plate, at 26, and is 84 - 20 - 9 = 55 wide, so it ends at 81,
    // one EDGE before the card's right side.
    reward.Rect().Place({0, 1}, {EDGE + PLATE_SIZE + 3, -EDGE - LINE - 11}, {CARD_WIDTH - PLATE_SIZE - 9, LINE});
    card.rewardLabel = Engine::Weak<Engine::Text>(&reward);

    Engine::Text& destination = Label(face, "Destination", "", assets, "ink");
    destination.Rect().Place({0, 0}, {EDGE + 1, EDGE}, {CARD_WIDTH - 2 * EDGE, LINE});
    card.destinationLabel = Engine::Weak<Engine::Text>(&destination);

    // Over everything: the loaded frame and tick, the cannot-carry sign, the layover band and its delete.
    auto& frame = Picture(face, "Tint", &assets.GetSprite("ui/jobs/selected_frame"));
    frame.SetType(Engine::ImageType::Sliced);
    frame.Rect().Stretch();
    card.tint = Engine::Weak<Engine::Node>(&frame);
    auto& check = Picture(face, "Check", &assets.GetSprite("ui/jobs/check"));
    check.Rect().Place({1, 1}, {-EDGE, -EDGE}, {8, 8});
    card.checkIcon = Engine::Weak<Engine::Node>(&check);

    // Without a sprite this is a plain veil of see-through ink over the whole card. The sign is
    // its child, so showing or hiding this one node covers both.
    auto& incompatible = Picture(face, "Incompatible", nullptr);
    incompatible.Rect().Stretch();
    incompatible.SetColor(assets.Colors().Get("ink").WithAlpha(0.45f));
    auto& sign = Picture(incompatible, "Sign", &assets.GetSprite("ui/jobs/incompatible"));
    // Centres the sign on the plate: the plate spans 3 to 23 across, the sign 9 to 17, and both
    // have their middle at 13. The same holds downwards, around 23.
    sign.Rect().Place({0, 1}, {EDGE + 6, -EDGE - LINE - 7}, {8, 8});
    card.incompatibleObject = Engine::Weak<Engine::Node>(&incompatible);

    auto& band = Picture(face, "Layover", &assets.GetSprite("ui/jobs/layover_band"));
    band.SetType(Engine::ImageType::Sliced);
    // Sits one unit above the destination line: 3 + 9 + 1 = 13 from the bottom.
    band.Rect().Place({0, 0}, {EDGE, EDGE + LINE + 1}, {50, LINE + 2});
    Label(band, "Text", "LAYOVER", assets, "snow").Rect().Stretch(2, 1, 0, 1);
    card.layoverContainer = Engine::Weak<Engine::Node>(&band);

    // A child of the card and not of the face, added after it. It therefore lies on top as a
    // button of its own, and pressing it is not a press on the face.
    auto& remove = card.AddChild<Engine::Button>("Delete", &assets.GetSprite("ui/jobs/delete"));
    remove.SetSprites({&assets.GetSprite("ui/jobs/delete"), nullptr, nullptr});
    remove.Rect().Place({1, 0}, {-EDGE, EDGE + LINE + 1}, {9, 9});
    (void)remove.onClick.Add([target = Engine::Weak<CargoSelector>(&card)] {
        if (CargoSelector* shown = target.Get()) {
            shown->DeleteLayover();
        }
    });
    card.deleteButton = Engine::Weak<Engine::Button>(&remove);
}

// Call it once for each screen, before the screen uses its authored fields. A second call would
// add a second set of nodes and append the capacity entries again.
void BuildJobSelectionMapArt(JobSelectionMap& screen, const Engine::Assets& assets) {
    screen.Rect().Stretch();
    const Engine::Color snow = assets.Colors().Get("snow");

    // The map shows through this window; the arrows sit just inside it.
    auto& window = screen.AddChild<Engine::Node>("MapWindow");
    // Leaves out the panel below and the top bar above: at a height of 180 the window is 180 - 68
    // - 24 = 88 high.
    window.Rect().Stretch(0, PANEL_HEIGHT, 0, TOP_BAR_HEIGHT);
    screen.mapRectWindow = Engine::Weak<Engine::Node>(&window);
    auto& arrows = window.AddChild<Engine::Node>("Arrows");
    arrows.Rect().Stretch(2, 2, 2, 2);
    screen.arrowParent = Engine::Weak<Engine::Node>(&arrows);
    // The sprites go clockwise from up, and the order must match the fields of
    // ArrowSpriteCollection.
    screen.arrowSprites = {&assets.GetSprite("ui/jobs/arrow_up"),        &assets.GetSprite("ui/jobs/arrow_up_right"),
                           &assets.GetSprite("ui/jobs/arrow_right"),     &assets.GetSprite("ui/jobs/arrow_down_right"),
                           &assets.GetSprite("ui/jobs/arrow_down"),      &assets.GetSprite("ui/jobs/arrow_down_left"),
                           &assets.GetSprite("ui/jobs/arrow_left"),      &assets.GetSprite("ui/jobs/arrow_up_left")};
    screen.arrowTemplate = screen.arrowSprites.RightArrowSprite;
    // With both factors at 1 the arrows keep their sprite's size at every zoom; different values
    // would make them scale between the two.
    screen.minZoomArrowScaleFactor = 1.0f;
    screen.maxZoomArrowScaleFactor = 1.0f;
    // The destination glows from white to sunflower and back.
    screen.destinationBlinkGradient = Engine::Gradient::Between(snow, assets.Colors().Get("sunflower"));
    screen.destinationBlinkDuration = 0.6f;

    // Under the top bar on the right: when the city gets new jobs, and the paid refresh.
    auto& corner = Picture(screen, "Refresh", &assets.GetSprite("ui/jobs/panel"));
    corner.SetType(Engine::ImageType::Sliced);
    // The height holds, from the top, an edge of 3, two text lines of 9, a gap of 2, the button of
    // 16 and an edge of 3: 42 in all.
    corner.Rect().Place({1, 1}, {-2, -TOP_BAR_HEIGHT}, {82, 2 * LINE + 24});
    // Picture turned this off. The corner lies over the map, so it must take presses itself or
    // they would reach the cities beneath.
    corner.SetRaycastTarget(true);
    Engine::Text& countdown = Label(corner, "Countdown", "", assets, "snow");
    countdown.SetWrapping(Engine::TextWrapping::Wrap);
    countdown.Rect().Place({0, 1}, {EDGE + 1, -EDGE}, {76, 2 * LINE});
    screen.cargoRefreshCountdownLabel = Engine::Weak<Engine::Text>(&countdown);
    Engine::Button& refresh = Engine::AddButton(corner, "RefreshButton", "REFRESH", Engine::WidgetColor::Yellow, assets);
    refresh.Rect().Place({0.5f, 0}, {0, EDGE}, {74, 16});
    Bind<&JobSelectionMap::OnJobRefreshClick>(refresh, screen);
    screen.refreshButton = Engine::Weak<Engine::Button>(&refresh);

    // The panel along the bottom.
    auto& panel = Picture(screen, "Panel", &assets.GetSprite("ui/jobs/panel"));
    panel.SetType(Engine::ImageType::Sliced);
    panel.SetRaycastTarget(true);
    // Anchored to both bottom corners, so the panel follows the screen's width; the 0 in sizeDelta
    // means no wider or narrower than the parent.
    panel.Rect().anchorMin = {0, 0};
    panel.Rect().anchorMax = {1, 0};
    panel.Rect().pivot = {0.5f, 0};
    panel.Rect().anchoredPosition = {0, 0};
    panel.Rect().sizeDelta = {0, PANEL_HEIGHT};

    Engine::ScrollView& list = Engine::AddScrollList(panel, "Jobs", Engine::Axis::Horizontal, 2);
    // The right margin is the whole quote column, so cards scroll beside it and not under it. At
    // 320 wide, 210 remain, about two and a half cards.
    list.Rect().Stretch(EDGE + 1, EDGE + 1, SIDE_WIDTH, EDGE + 1);
    list.SetMovement(Engine::ScrollMovement::Elastic);
    screen.scrollRect = Engine::Weak<Engine::ScrollView>(&list);
    screen.cargoContainer = Engine::Weak<Engine::Node>(&list.Content());
    // The screen keeps this function and calls it after the builder has returned. It holds the
    // assets by reference, so they must still exist then. Each call adds a new card under the
    // given parent.
    screen.cargoSelector = [&assets](Engine::Node& parent) -> CargoSelector& {
        auto& card = parent.AddChild<CargoSelector>();
        BuildCargoSelectorArt(card, assets);
        return card;
    };

    // The quote column: what the truck carries of each kind, the trip's time and gain, undo and drive off.
    auto& side = panel.AddChild<Engine::Node>("Quote");
    // Anchored to the panel's right side over its full height, then shrunk by an EDGE at top and
    // bottom: 68 - 6 = 62 high and 106 - 6 = 100 wide.
    side.Rect().anchorMin = {1, 0};
    side.Rect().anchorMax = {1, 1};
    side.Rect().pivot = {1, 0.5f};
    side.Rect().anchoredPosition = {-EDGE, 0};
    side.Rect().sizeDelta = {SIDE_WIDTH - 2 * EDGE, -2 * EDGE};

    auto& capacities = side.AddChild<Engine::Node>("Capacity");
    capacities.Rect().Place({0, 1}, {0, -1}, {SIDE_WIDTH - 2 * EDGE, LINE});
    auto& row = capacities.SetLayoutGroup<Engine::HorizontalLayout>();
    row.spacing = 3;
    // This order is both the order of the read-outs in the row and that of the entries in
    // cargoComponents.
    constexpr std::array<CargoType, 5> kinds{CargoType::Crate, CargoType::Animal, CargoType::FrozenGoods,
                                             CargoType::SuperHeavyLoad, CargoType::Liquid};
    for (CargoType kind : kinds) {
        auto& item = capacities.AddChild<Engine::Node>(ExtensionMethods::GetCargoTypeName(kind));
        item.Rect().sizeDelta = {33, LINE};
        Label(item, "Glyph", ExtensionMethods::ToSpriteGlyph(kind), assets, "snow").Rect().Place({0, 0.5f}, {}, {9, LINE});
        Engine::Text& count = Label(item, "Count", "", assets, "snow");
        count.Rect().Place({0, 0.5f}, {9, 0}, {26, LINE});
        // Ties the kind to its read-out. The handle to the item covers glyph and count together,
        // so one node shows or hides both.
        screen.cargoComponents.push_back({kind, Engine::Weak<Engine::Node>(&item), Engine::Weak<Engine::Text>(&count)});
    }

    Picture(side, "Clock", &assets.GetSprite("ui/jobs/clock")).Rect().Place({0, 1}, {0, -LINE - 4}, {8, 8});
    Engine::Text& duration = Label(side, "Duration", "", assets, "snow");
    duration.Rect().Place({0, 1}, {10, -LINE - 4}, {SIDE_WIDTH - 2 * EDGE - 10, LINE});
    screen.durationText = Engine::Weak<Engine::Text>(&duration);
    Engine::Text& profit = Label(side, "Profit", "", assets, "snow");
    profit.Rect().Place({0, 1}, {0, -2 * LINE - 6}, {SIDE_WIDTH - 2 * EDGE, LINE});
    screen.profitText = Engine::Weak<Engine::Text>(&profit);

    Engine::Button& undo = Engine::AddButton(side, "Undo", "UNDO", Engine::WidgetColor::Grey, assets);
    // Undo takes 38 and drive off 60 of the column's 100 units, which leaves a gap of 2 between
    // them.
    undo.Rect().Place({0, 0}, {0, 0}, {38, 16});
    Bind<&JobSelectionMap::OnUndoClick>(undo, screen);
    screen.undoButton = Engine::Weak<Engine::Button>(&undo);
    Engine::Button& drive = Engine::AddButton(side, "DriveOff", "DRIVE OFF", Engine::WidgetColor::Green, assets);
    drive.Rect().Place({1, 0}, {0, 0}, {60, 16});
    Bind<&JobSelectionMap::OnDriveOffClick>(drive, screen);
    screen.confirmButton = Engine::Weak<Engine::Button>(&drive);
    // Over the drive-off button while it cannot be pressed: says why.
    auto& hint = side.AddChild<Engine::Button>("HiddenHint");
    // Must have the same place and size as the drive-off button and be added after it, so that
    // while active it covers that button exactly.
    hint.Rect().Place({1, 0}, {0, 0}, {60, 16});
    hint.SetColor(Engine::Color::Clear()); // it takes the press; the button below it shows
    Bind<&JobSelectionMap::OnHiddenHintClick>(hint, screen);
    screen.hiddenHintButton = Engine::Weak<Engine::Button>(&hint);
}

} // namespace Kivvy
