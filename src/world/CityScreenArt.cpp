/*
 * Builds the node trees of the city screen and the city level popup, and hands weak handles to
 * their parts to the objects that fill them in later. BuildCityScreen creates the City first, then
 * its picture layers, then a stretched safe-area node that BuildSign, BuildFuel and BuildButtons
 * fill. Texts that depend on the game stay empty here and are written through those handles.
 * Clicks run back into City or the popup through weak handles as well. Children are looked up,
 * laid out and layered by name and order, so both matter when a part is moved.
 */
#include "world/CityScreenArt.h"

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/Button.h"
#include "fleet/FuelBar.h"
#include "shell/Game.h"
#include "ui/GameMenu.h"
#include "ui/GameMenuArt.h"
#include "ui/TopPanel.h"
#include "ui/WidgetArt.h"
#include "world/City.h"
#include "world/CityDetails.h"
#include "world/CitySign.h"

namespace Kivvy {
namespace {

// Offsets from an upper anchor are negative because y grows upwards, and offsets from a right
// anchor are negative because x grows to the right.
constexpr float MARGIN = 3;
constexpr float TOP_BAR = 24; // the top bar's rows and their margin
constexpr float STREET = 30;  // the kerb line of the foreground, where the trucks stand
// The board's least width as well as the sign's. BuildSign places the sign again with 124 written
// out, so a new width has to be set there too.
constexpr float SIGN_WIDTH = 124;
// The button is 24 wide and stands 1 in from the edge, which takes 25; the 26th unit keeps the
// name off it.
constexpr float LEVEL_BUTTON_ROOM = 26; // the city board's end, where its level button sits

Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color) {
    return AddLabel(parent, name, assets, color);
}

// Sliced drawing keeps the sprite's border at its own size, so one small sprite serves panels of
// different sizes without stretched corners.
Engine::Image& Panel(Engine::Node& parent, const char* name, const char* sprite, const Engine::Assets& assets) {
    auto& panel = parent.AddChild<Engine::Image>(name, &assets.GetSprite(sprite));
    panel.SetType(Engine::ImageType::Sliced);
    return panel;
}

// A push button in one of the dialog colours, with a dark label; it sinks while held.
Engine::Button& PushButton(Engine::Node& parent, const char* name, const char* colour, const std::string& text,
                           const Engine::Assets& assets) {
    auto& button = parent.AddChild<Engine::Button>(name);
    // The colour is part of the sprite path: "yellow" reads "ui/buttons/yellow" and
    // "ui/buttons/yellow_pressed". The disabled face is shared by the colours, so a new colour
    // needs two sprites.
    const std::string face = std::string("ui/buttons/") + colour;
    button.SetSprites(
        {&assets.GetSprite(face), &assets.GetSprite(face + "_pressed"), &assets.GetSprite("ui/buttons/disabled")});
    button.SetType(Engine::ImageType::Sliced);
    // The label is made and styled even for an empty text, so that a button such as Refill or
    // Upgrade has one ready when its text arrives later.
    Engine::Text& label = button.SetLabel(text);
    label.SetFont(&assets.DefaultFont());
    label.SetTextSprites(assets.TextSprites());
    label.SetColor(assets.Colors().Get("ink"));
    return button;
}

// T is deduced from both the target and the method, so the two must name the same class. For an
// inherited method the target has to be cast to the base first, as the popup's close button does.
template <class T> void OnClick(Engine::Button& button, T& target, void (T::*action)()) {
    (void)button.onClick.Add([weak = Engine::Weak<T>(&target), action] {
        // The handler holds no ownership: when the target has been destroyed the handle gives null
        // and the click does nothing.
        if (T* shown = weak.Get()) {
            (shown->*action)();
        }
    });
}

} // namespace

CitySign& BuildCitySign(Engine::Node& parent, const Engine::Assets& assets) {
    auto& sign = parent.AddChild<CitySign>("CitySign");
    sign.Rect().Place({0, 1}, {0, 0}, {SIGN_WIDTH, 30});
    // On the road the board reads "2h 5m to" and then the destination, growing to the right when that is long.
    auto& board = Panel(sign, "Board", "city/sign", assets);
    // The sign node keeps its size while the board inside it may grow past it.
    board.Rect().Place({0, 1}, {0, 0}, {SIGN_WIDTH, 15});
    auto& row = board.SetLayoutGroup<Engine::HorizontalLayout>();
    row.padding = {4, 4, 2, 3};
    row.spacing = 4;
    row.childAlignment = Engine::Alignment::MiddleLeft;
    // The row gives its labels their preferred widths and the fitter then sizes the board to the
    // row, with the minimum width as the floor. Labels of 50 and 90 need 4 + 50 + 4 + 90 + 4 =
    // 152, so the board grows to 152; a lone name of 60 needs 68, so it stays at 124.
    row.controlChildWidth = true;
    row.controlChildHeight = true;
    row.forceExpandHeight = true;
    board.Element().minWidth = SIGN_WIDTH;
    board.Fitter().horizontalFit = Engine::FitMode::PreferredSize;
    // Added before the name because the row lays its children out in order, and the time has to
    // read before the destination.
    auto& remaining = Label(board, "RemainingTime", assets, "sunflower_light");
    remaining.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    // Hidden until CitySign::UpdateLabels finds the truck on the road.
    remaining.SetActive(false);
    auto& name = Label(board, "CityName", assets, "snow");
    name.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    auto& plate = Panel(sign, "TruckNameBackground", "ui/panel_dark", assets);
    // Hangs directly under the board, which is 15 high. The height of 11 is CitySign's short
    // background; SetTruckInfoLabel changes it when the text needs more.
    plate.Rect().Place({0, 1}, {4, -15}, {116, 11});
    auto& info = Label(plate, "TruckInfo", assets, "cream");
    info.Rect().Stretch(3, 1, 3, 1);
    info.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    // Wrapping is what makes the preferred height rise for a long text, and SetTruckInfoLabel
    // picks the plate's height from that.
    info.SetWrapping(Engine::TextWrapping::Wrap);
    // The nodes belong to the tree; the sign holds weak handles and checks them before use.
    sign.cityNameLabel = Engine::Weak<Engine::Text>(&name);
    sign.truckInfoLabel = Engine::Weak<Engine::Text>(&info);
    sign.truckNameBackground = Engine::Weak<Engine::Image>(&plate);
    sign.remainingTimeLabel = Engine::Weak<Engine::Text>(&remaining);
    return sign;
}

// Like the sign, the bar is placed at its parent's upper left here, and a caller that wants it
// elsewhere places it again, as BuildFuel does.
FuelBar& BuildFuelBar(Engine::Node& parent, const Engine::Assets& assets) {
    auto& bar = parent.AddChild<FuelBar>("FuelBar");
    bar.Rect().Place({0, 1}, {0, 0}, {96, 22});
    auto& frame = Panel(bar, "Frame", "city/fuel_frame", assets);
    frame.Rect().Place({0, 1}, {0, 0}, {96, 10});
    auto& can = frame.AddChild<Engine::Image>("Can", &assets.GetSprite("city/fuel_can"));
    can.Rect().Place({0, 0.5f}, {1, 0}, {8, 8});
    can.SetRaycastTarget(false);
    auto& fill = frame.AddChild<Engine::Image>("Fill", &assets.GetSprite("city/fuel_fill"));
    // A filled image shows a part of its sprite, so the gauge changes by its fill amount while its
    // rectangle stays the same.
    fill.SetType(Engine::ImageType::Filled);
    fill.SetFillMethod(Engine::FillMethod::Horizontal);
    // The left inset of 10 clears the can, which covers 1 to 9 of the frame.
    fill.Rect().Stretch(10, 2, 2, 2);
    fill.SetRaycastTarget(false);
    // The range shares its row with the refuelling label and the clock, all at 11 below the top,
    // so the bar has to show either the range or the other two.
    auto& range = Label(bar, "Range", assets, "snow");
    range.Rect().Place({1, 1}, {0, -11}, {96, 9});
    range.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
    auto& refueling = Label(bar, "Refueling", assets, "sunflower_light");
    refueling.SetText("REFUEL"); // with the clock after it, both fit the bar's width
    refueling.Rect().Place({0, 1}, {0, -11}, {40, 9});
    // With 40 for the label on the left and 54 for the clock on the right, 94 of the bar's 96
    // units are used and the two do not touch.
    auto& countdown = bar.AddChild<Engine::Node>("Countdown");
    countdown.Rect().Place({1, 1}, {0, -11}, {54, 9});
    auto& clock = Label(countdown, "Label", assets, "snow");
    clock.Rect().Stretch();
    clock.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
    bar.progressBar = Engine::Weak<Engine::Image>(&fill);
    bar.rangeLabel = Engine::Weak<Engine::Text>(&range);
    bar.refuelingLabel = Engine::Weak<Engine::Text>(&refueling);
    bar.refuelCountdownContainer = Engine::Weak<Engine::Node>(&countdown);
    bar.refuelCountdownLabel = Engine::Weak<Engine::Text>(&clock);
    bar.normalColor = Engine::Color::White();
    bar.refuelingColor = assets.Colors().Get("sunflower_light");
    return bar;
}

namespace {

void BuildSign(City& city, Engine::Node& screen, const Engine::Assets& assets) {
    CitySign& sign = BuildCitySign(screen, assets);
    // Moves the sign from the parent's corner, where BuildCitySign put it, to below the top bar.
    sign.Rect().Place({0, 1}, {MARGIN, -TOP_BAR}, {124, 30});
    city.citySign = Engine::Weak<CitySign>(&sign);
    // Found by the name that BuildCitySign gives the panel, so the two names must stay equal.
    Engine::Node& board = *sign.FindChild("Board");

    // The city level popup opens from a button on the board's end.
    auto& details = PushButton(board, "CityDetails", "yellow", "LVL", assets);
    details.Rect().Place({1, 0.5f}, {-1, 0}, {24, 13});
    // The button is a child of the board, whose row would otherwise line it up after the name.
    // Left out of the layout, it keeps its anchor on the right edge and moves along when the board
    // grows.
    details.Element().ignoreLayout = true;
    if (Engine::LayoutGroup* row = board.GetLayoutGroup()) {
        // Widens the right padding from 4 to 26, so the name ends before the button. At the least
        // width this leaves 124 - 4 - 26 = 94 for the name.
        row->padding.right = LEVEL_BUTTON_ROOM;
    }
    OnClick(details, city, &City::ShowCityDetails);

    auto& layovers = screen.AddChild<Engine::Node>("Layovers");
    // The truck plate starts 4 inside the sign and its short form ends at -24 - 15 - 11 = -50, so
    // this row lines up with it and begins 2 lower, at -52.
    layovers.Rect().Place({0, 1}, {MARGIN + 4, -TOP_BAR - 28}, {116, 10});
    auto& icon = layovers.AddChild<Engine::Image>("Icon", &assets.GetSprite("city/layover"));
    icon.Rect().Place({0, 0.5f}, {0, 0}, {8, 8});
    icon.SetRaycastTarget(false);
    auto& text = Label(layovers, "Label", assets, "snow");
    text.Rect().Place({0, 0.5f}, {10, 0}, {106, 9});
    city.layoversIconObject = Engine::Weak<Engine::Image>(&icon);
    // Both sprites are handed over by address, so the assets have to outlive the city.
    city.layoversIcon = &assets.GetSprite("city/layover");
    city.layoversIconFull = &assets.GetSprite("city/layover_full");
    city.layoversLabel = Engine::Weak<Engine::Text>(&text);
}

void BuildFuel(City& city, Engine::Node& screen, const Engine::Assets& assets) {
    FuelBar& bar = BuildFuelBar(screen, assets);
    bar.Rect().Place({1, 1}, {-MARGIN, -TOP_BAR}, {96, 22});
    city.fuelBar = Engine::Weak<FuelBar>(&bar);

    // Instant refill for Zindo, under the bar.
    auto& refill = PushButton(screen, "Refill", "green", "", assets);
    // The bar is 22 high, so the button's top meets its lower edge at -46.
    refill.Rect().Place({1, 1}, {-MARGIN, -TOP_BAR - 22}, {44, 15});
    if (Engine::Text* label = refill.Label()) {
        // The left inset of 12 leaves room for the currency icon, which covers 3 to 11.
        label->Rect().Stretch(12, 3, 2, 2);
    }
    auto& zindo = refill.AddChild<Engine::Image>("Zindo", &assets.GetSprite("text_sprites/zindo"));
    zindo.Rect().Place({0, 0.5f}, {3, 1}, {8, 8});
    // The icon lies over the button; with raycasts off it does not take the clicks meant for the
    // button.
    zindo.SetRaycastTarget(false);
    city.refillPriceLabel = Engine::Weak<Engine::Text>(refill.Label());
    city.refillButton = Engine::Weak<Engine::Button>(&refill);
    OnClick(refill, city, &City::RefillTruck);
}

void BuildButtons(City& city, Engine::Node& screen, const Engine::Assets& assets) {
    auto& jobs = PushButton(screen, "Jobs", "yellow", "JOBS", assets);
    jobs.Rect().Place({1, 0}, {-MARGIN, MARGIN}, {56, 20});
    OnClick(jobs, city, &City::OpenJobSelection);
    city.jobsButton = Engine::Weak<Engine::Button>(&jobs);

    auto& detail = PushButton(screen, "TruckDetails", "gray", "TRUCK", assets);
    detail.Rect().Place({0, 0}, {MARGIN, MARGIN}, {44, 17});
    OnClick(detail, city, &City::OpenTruckDetail);
    city.truckDetailsButton = Engine::Weak<Engine::Button>(&detail);
    AddBadge(detail, NotifiableNodeType::TruckDetail, assets);

    auto& cargo = PushButton(screen, "ToggleCargo", "gray", "CARGO", assets);
    // The truck button is 44 wide, so 47 leaves a gap of 3 between the two.
    cargo.Rect().Place({0, 0}, {MARGIN + 47, MARGIN}, {44, 17});
    OnClick(cargo, city, &City::ShowCargo);
    city.toggleCargoButton = Engine::Weak<Engine::Button>(&cargo);

    // Shown once the shop and the rewarded-ad screens are set.
    auto& shop = PushButton(screen, "Shop", "green", "SHOP", assets);
    // The right-hand column goes on below the refill button, which ends at -24 - 22 - 15 = -61.
    // This one starts at -64, and the next two follow in steps of 18: a height of 15 and a gap of
    // 3.
    shop.Rect().Place({1, 1}, {-MARGIN, -TOP_BAR - 40}, {44, 15});
    OnClick(shop, city, &City::OpenShop);
    city.shopButton = Engine::Weak<Engine::Button>(&shop);
    auto& ads = PushButton(screen, "WatchAds", "blue", "FREE", assets);
    ads.Rect().Place({1, 1}, {-MARGIN, -TOP_BAR - 58}, {44, 15});
    OnClick(ads, city, &City::OpenWatchAds);
    city.adsButton = Engine::Weak<Engine::Button>(&ads);
    auto& event = PushButton(screen, "Event", "gray", "EVENT", assets);
    event.Rect().Place({1, 1}, {-MARGIN, -TOP_BAR - 76}, {44, 15});
    OnClick(event, city, &City::OpenEvent);

    // The truck arrows either side of the street.
    for (const int direction : {-1, 1}) {
        auto& arrow = screen.AddChild<Engine::Button>(direction < 0 ? "PreviousTruck" : "NextTruck");
        // The arrows have no sprite for the disabled state.
        arrow.SetSprites({&assets.GetSprite("city/arrow"), &assets.GetSprite("city/arrow_pressed"), nullptr});
        arrow.Rect().Place({direction < 0 ? 0.0f : 1.0f, 0}, {direction < 0 ? MARGIN : -MARGIN, STREET + 10}, {14, 16});
        // One sprite serves both sides: the right arrow uses it as drawn and the left one mirrors
        // it.
        if (direction < 0) {
            arrow.SetFlip(Engine::Flip::Horizontal);
        }
        (void)arrow.onClick.Add([weak = Engine::Weak<City>(&city), direction] {
            if (City* shown = weak.Get()) {
                // Passes -1 from the left arrow and 1 from the right one. OnClick takes methods
                // without arguments, which is why the arrows bind their own handler.
                shown->NextTruck(direction);
            }
        });
    }
}

} // namespace

City& BuildCityScreen(Game& game, const Engine::Assets& assets) {
    auto& city = game.AddChild<City>("City");
    PlaceFullScreen(city, game);
    auto& back = city.AddChild<Engine::Image>("Background");
    // Anchored along the whole upper edge: the width difference of 0 makes the picture as wide as
    // the screen, while the height stays at 144 whatever the screen's height.
    back.Rect().anchorMin = {0, 1};
    back.Rect().anchorMax = {1, 1};
    back.Rect().pivot = {0.5f, 1};
    back.Rect().sizeDelta = {0, 144}; // the sky and buildings down to behind the street
    back.SetRaycastTarget(false);
    auto& truckHolder = city.AddChild<Engine::Node>("TruckHolder");
    // A point without size, centred 2 below the kerb line, from which a truck's position is
    // measured.
    truckHolder.Rect().Place({0.5f, 0}, {0, STREET - 2}, {0, 0});
    auto& front = city.AddChild<Engine::Image>("Foreground");
    front.Rect().anchorMin = {0, 0};
    front.Rect().anchorMax = {1, 0};
    front.Rect().pivot = {0.5f, 0};
    front.Rect().sizeDelta = {0, 60};
    front.SetRaycastTarget(false);
    // The street's front kerb and lamps stand before the truck's wheels.
    front.MoveBelow(truckHolder);
    auto& hidden = city.AddChild<Engine::Node>("HiddenTrucks");
    // Anything put under this node is hidden with it, without changing its own active state.
    hidden.SetActive(false);
    city.background = Engine::Weak<Engine::Image>(&back);
    city.foreground = Engine::Weak<Engine::Image>(&front);
    city.truckHolder = Engine::Weak<Engine::Node>(&truckHolder);
    city.hiddenObjectsTruckHolder = Engine::Weak<Engine::Node>(&hidden);

    // Comes after the picture layers so that the controls lie over them. The builders below
    // measure from this node's edges, not from the screen's.
    auto& ui = city.AddChild<Engine::Node>("SafeArea");
    ui.Rect().Stretch();
    city.safeArea = Engine::Weak<Engine::Node>(&ui);
    BuildSign(city, ui, assets);
    BuildFuel(city, ui, assets);
    BuildButtons(city, ui, assets);
    auto& menu = ui.AddChild<GameMenu>("GameMenu");
    menu.Rect().Stretch();
    BuildGameMenuArt(menu, assets);
    city.gameMenu = Engine::Weak<GameMenu>(&menu);
    return city;
}

CityDetails& BuildCityDetails(Game& game, const Engine::Assets& assets) {
    Engine::Node* popups = game.popups.Get();
    // Without a popup layer the popup becomes a direct child of the game, so the function still
    // returns a usable object.
    Engine::Node& parent = popups != nullptr ? *popups : static_cast<Engine::Node&>(game);
    auto& details = parent.AddChild<CityDetails>("CityDetails");
    details.Rect().Stretch();
    // Stays hidden after building until it is switched on.
    details.SetActive(false);
    auto& panel = Panel(details, "Panel", "ui/panel", assets);
    panel.Rect().Place({0.5f, 0.5f}, {0, -6}, {196, 116});

    auto& title = Panel(panel, "Title", "city/sign", assets);
    title.Rect().Place({0.5f, 1}, {0, -4}, {150, 15});
    auto& name = Label(title, "CityName", assets, "snow");
    name.Rect().Stretch(4, 3, 4, 2);
    name.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    details.cityNameLabel = Engine::Weak<Engine::Text>(&name);

    auto& closePopup = PushButton(panel, "ClosePopup", "gray", "X", assets);
    closePopup.Rect().Place({1, 1}, {-4, -4}, {16, 15});
    // The method belongs to Screen, so the cast makes both arguments of OnClick agree on the
    // class.
    OnClick(closePopup, static_cast<Screen&>(details), &Screen::OnBackButtonClick);

    constexpr float ROW = 11;
    constexpr float FIRST_ROW = -24;
    const char* rows[] = {"JOBS", "LAYOVERS", "REFILL BOOST"};
    // This list, the next-level list and the row names share one index, so a new row needs an
    // entry at the same place in the three of them and a higher loop count.
    Engine::Weak<Engine::Text>* now[] = {&details.numberOfJobsLabel, &details.layoversLabel, &details.refillBoostLabel};
    auto& nextColumn = panel.AddChild<Engine::Node>("NextLevel");
    // Covers the whole panel, so its children use the same coordinates as the current values
    // beside them. Hiding this one node hides the arrows and the next-level values together.
    nextColumn.Rect().Stretch();
    Engine::Weak<Engine::Text>* next[] = {&details.numberOfJobsNextLevelLabel, &details.layoversNextLevelLabel,
                                          &details.refillNextLevelBoostLabel};
    for (int i = 0; i < 3; ++i) {
        // The rows stand at -24, -35 and -46. Across, the name takes 10 to 94, the current value
        // 96 to 136, the arrow 140 to 146 and the next value 148 to 188, which leaves 8 of the
        // panel's 196.
        const float y = FIRST_ROW - static_cast<float>(i) * ROW;
        auto& key = Label(panel, rows[i], assets, "ink");
        key.SetText(rows[i]);
        key.Rect().Place({0, 1}, {10, y}, {84, 9});
        auto& value = Label(panel, "Now", assets, "ink");
        value.Rect().Place({0, 1}, {96, y}, {40, 9});
        value.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
        *now[i] = Engine::Weak<Engine::Text>(&value);
        auto& arrow = nextColumn.AddChild<Engine::Image>("Arrow", &assets.GetSprite("city/next"));
        arrow.Rect().Place({0, 1}, {140, y - 1}, {6, 7});
        arrow.SetRaycastTarget(false);
        auto& upgraded = Label(nextColumn, "Next", assets, "ink");
        upgraded.Rect().Place({0, 1}, {148, y}, {40, 9});
        *next[i] = Engine::Weak<Engine::Text>(&upgraded);
    }
    details.nextLevelContainer = Engine::Weak<Engine::Node>(&nextColumn);

    auto& upgrade = PushButton(panel, "Upgrade", "yellow", "", assets);
    // The two buttons stand 44 either side of the middle and are 80 wide, which leaves a gap of 8
    // between them.
    upgrade.Rect().Place({0.5f, 0}, {-44, 6}, {80, 26});
    details.upgradeButton = Engine::Weak<Engine::Button>(&upgrade);
    details.upgradeButtonText = Engine::Weak<Engine::Text>(upgrade.Label());
    if (Engine::Text* label = upgrade.Label()) {
        label->SetWrapping(Engine::TextWrapping::NoWrap);
    }
    auto& close = PushButton(panel, "CloseCity", "gray", "CLOSE CITY", assets);
    close.Rect().Place({0.5f, 0}, {44, 6}, {80, 26});
    details.closeCityButton = Engine::Weak<Engine::Button>(&close);
    return details;
}

} // namespace Kivvy
