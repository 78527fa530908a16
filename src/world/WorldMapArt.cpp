/*
 * Builds the node trees of the world map, the starting-city selector and the legend, and hands
 * their parts to the screen objects. Both maps go through one template that adds the same foot
 * strip. The legend stacks five pages on one sheet and gives its side tabs the MapInfo methods
 * that switch between them. Screens receive weak references to labels and containers, while
 * sprites are passed as plain pointers into the assets, which therefore have to outlive the nodes.
 */
#include "world/WorldMapArt.h"

#include <span>
#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "shell/Game.h"
#include "ui/MenuButton.h"
#include "ui/TopPanel.h"
#include "ui/WidgetArt.h"
#include "world/MapInfo.h"
#include "world/StartingCitySelectorMap.h"
#include "world/WorldMap.h"

namespace Kivvy {
namespace {

constexpr float MARGIN = 3;
constexpr float TOP_BAR = 24; // kept clear for the top bar
constexpr float STRIP = 13;   // the foot strip's height
constexpr float MENU_WIDTH = 60;
constexpr float TAB_HEIGHT = 15;
constexpr float TAB_SPACING = 3;
// 3 + 60 + 4 = 67, which leaves a gap of four between the tab menu and the page.
constexpr float PAGE_LEFT = MARGIN + MENU_WIDTH + 4;
// 180 - 24 - 3 = 153, the height between the top bar and the bottom margin. The tab menu uses the
// same height.
constexpr float PAGE_HEIGHT = 180 - TOP_BAR - MARGIN;
// Six rows below the title take 14 + 6 * 21 = 140 of the page's 153. A seventh would end at 161,
// beyond the paper.
constexpr float ROW_HEIGHT = 21;
constexpr float ICON_COLUMN = 22; // the marks are centred in it
constexpr float TITLE_HEIGHT = 14;

Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color) {
    return AddLabel(parent, name, assets, color);
}

Engine::Image& Panel(Engine::Node& parent, const char* name, const char* sprite, const Engine::Assets& assets) {
    auto& panel = parent.AddChild<Engine::Image>(name, &assets.GetSprite(sprite));
    panel.SetType(Engine::ImageType::Sliced);
    return panel;
}

// Switched off as soon as it is placed, so a screen stays hidden while the rest of its parts are
// added.
template <class T> void Place(Game& game, T& screen) {
    PlaceFullScreen(screen, game);
    screen.SetActive(false);
}

// The foot strip over the map: the unlocked-city count, the keys in hand, and the button to the legend.
void BuildStrip(WorldMap& map, const Engine::Assets& assets) {
    auto& ui = map.AddChild<Engine::Node>("SafeArea");
    ui.Rect().Stretch();
    map.safeArea = Engine::Weak<Engine::Node>(&ui);

    auto& cities = Panel(ui, "UnlockedCities", "ui/panel_dark", assets);
    cities.Rect().Place({0, 0}, {MARGIN, MARGIN}, {122, STRIP});
    auto& count = Label(cities, "Label", assets, "snow");
    count.Rect().Stretch(4, 1, 4, 1);
    count.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    // The label gets no text here; WorldMap::UpdateLabels writes the count through this reference,
    // as it does for the keys below.
    map.unlockedCitiesLabel = Engine::Weak<Engine::Text>(&count);

    auto& keys = Panel(ui, "CityKeys", "ui/panel_dark", assets);
    // The count panel runs from 3 to 125, so a start of 128 leaves a gap of three, and this panel
    // ends at 172.
    keys.Rect().Place({0, 0}, {MARGIN + 125, MARGIN}, {44, STRIP});
    auto& key = keys.AddChild<Engine::Image>("Icon", &assets.GetSprite("text_sprites/city_key"));
    key.Rect().Place({0, 0.5f}, {3, 0}, {8, 8});
    key.SetRaycastTarget(false);
    auto& amount = Label(keys, "Label", assets, "gold_light");
    // The left inset of 13 clears the icon, which covers 3 to 11.
    amount.Rect().Stretch(13, 1, 3, 1);
    amount.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    map.availableCityKeysLabel = Engine::Weak<Engine::Text>(&amount);

    auto& legend = ui.AddChild<Engine::Button>("Legend");
    legend.SetSprites({&assets.GetSprite("ui/buttons/gray"), &assets.GetSprite("ui/buttons/gray_pressed"),
                       &assets.GetSprite("ui/buttons/disabled")});
    legend.SetType(Engine::ImageType::Sliced);
    // Anchored to the right corner, hence the negative offset: it keeps the margin from the right
    // edge whatever the strip's width.
    legend.Rect().Place({1, 0}, {-MARGIN, MARGIN}, {52, 17});
    Engine::Text& label = legend.SetLabel("LEGEND");
    label.SetFont(&assets.DefaultFont());
    label.SetColor(assets.Colors().Get("ink"));
    (void)legend.onClick.Add([weak = Engine::Weak<WorldMap>(&map)] {
        // The handler holds the map weakly, so a click that comes after the map has gone does
        // nothing.
        if (WorldMap* shown = weak.Get()) {
            shown->OpenMapInfo();
        }
    });
}

// T has to be usable as a WorldMap, because BuildStrip takes one and fills its label fields. The
// new screen belongs to the game's node tree; the caller gets just a reference.
template <class T> T& MapScreen(Game& game, const Engine::Assets& assets, const char* name) {
    auto& screen = game.AddChild<T>(name);
    Place(game, screen);
    BuildStrip(screen, assets);
    screen.unlockDialogHeader = &assets.GetSprite("ui/world_map/unlock_header");
    return screen;
}

// One legend page: its title, then a row per mark, the mark centred in the left column.
class Page {
public:
    // Keeps references to the container and the assets, so a Page is a short-lived helper for the
    // function that fills it. The title spans 4 to 13 below the top edge, inside the 14 reserved
    // for it.
    Page(Engine::Node& container, const Engine::Assets& assets, const char* title)
        : container(container), assets(assets) {
        auto& heading = Label(container, "Title", assets, "ink");
        heading.SetText(title);
        heading.Rect().Place({0, 1}, {6, -4}, {240, 9});
    }

    // A row and the slot of its mark.
    Engine::Node& Row(const std::string& text) {
        // Rows hang down from the top: row 0 starts at -14, row 1 at -35, row 5 at -119. The
        // counter also names the node and is raised at the end, once both uses are done.
        const float y = -TITLE_HEIGHT - static_cast<float>(rows) * ROW_HEIGHT;
        auto& row = container.AddChild<Engine::Node>("Row" + std::to_string(rows));
        row.Rect().Place({0, 1}, {4, y}, {244, ROW_HEIGHT});
        auto& mark = row.AddChild<Engine::Node>("Mark");
        mark.Rect().Place({0, 0.5f}, {0, 0}, {ICON_COLUMN, ROW_HEIGHT});
        auto& words = Label(row, "Text", assets, "ink");
        words.SetText(text);
        words.SetWrapping(Engine::TextWrapping::Wrap);
        // The text starts at 26 and is 244 - 22 - 6 = 216 wide, so it ends at 242, two short of
        // the row's right edge. Longer texts wrap within the row.
        words.Rect().Place({0, 0.5f}, {ICON_COLUMN + 4, 0}, {244 - ICON_COLUMN - 6, ROW_HEIGHT});
        words.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
        ++rows;
        return mark;
    }

    // Draws the sprite at its own size in the middle of the slot. Repeated calls on one mark add
    // pictures on the same centre, which is how the compound marks are made. Without a tint the
    // image keeps its own colour.
    Engine::Image& Picture(Engine::Node& mark, const std::string& sprite, const char* tint = nullptr) {
        const Engine::Sprite& shown = assets.GetSprite(sprite);
        auto& image = mark.AddChild<Engine::Image>("Picture", &shown);
        image.Rect().Place({0.5f, 0.5f}, {0, 0}, shown.Size());
        image.SetRaycastTarget(false);
        if (tint != nullptr) {
            image.SetColor(assets.Colors().Get(tint));
        }
        return image;
    }

    // A road as the map draws it: a two-pixel line in its colour.
    void Road(const std::string& text, const char* color) {
        Engine::Node& mark = Row(text);
        auto& line = mark.AddChild<Engine::Image>("Line"); // no sprite: a solid fill
        // 18 of the slot's 22 units, which leaves two free on either side.
        line.Rect().Place({0.5f, 0.5f}, {0, 0}, {18, 2});
        line.SetColor(assets.Colors().Get(color));
        line.SetRaycastTarget(false);
    }

private:
    Engine::Node& container;
    const Engine::Assets& assets;
    int rows = 0;
};

Engine::Node& Container(Engine::Node& paper, const char* name) {
    auto& container = paper.AddChild<Engine::Node>(name);
    // Every page container covers the whole paper, so the five lie on top of one another and the
    // tabs have to pick the one to see.
    container.Rect().Stretch();
    return container;
}

void BuildCitiesPage(Engine::Node& container, const Engine::Assets& assets) {
    Page page(container, assets, "CITIES");
    page.Picture(page.Row("Locked city: unlock it with city keys"), "map/icons/dot_normal", "asphalt_light");
    // One sample colour stands for the regions here; the rows below reuse it for open cities, so
    // the shape of the mark is what differs.
    page.Picture(page.Row("Open city: its colour shows its region"), "map/icons/dot_normal", "sky");
    // The slot is kept in a variable because this mark takes two pictures: the highlight, then the
    // dot.
    Engine::Node& selected = page.Row("Selected city: on the route you plan");
    page.Picture(selected, "map/icons/highlight");
    page.Picture(selected, "map/icons/dot_normal_selected", "sky");
    page.Picture(page.Row("Star city: more jobs, faster refills"), "map/icons/dot_star", "sky");
    page.Picture(page.Row("Problematic city: fewer jobs"), "map/icons/dot_problematic", "sky");
    Engine::Node& trucks = page.Row("Trucks standing in the city");
    page.Picture(trucks, "map/icons/badge");
    auto& number = Label(trucks, "Count", assets, "ink");
    // A fixed sample number, not a count taken from the game.
    number.SetText("2");
    number.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    number.Rect().Place({0.5f, 0.5f}, {0, 0}, {8, 9});
}

void BuildRoadsPage(Engine::Node& container, const Engine::Assets& assets) {
    // No sprites are needed for this page: Page::Road draws each mark as a plain line, and the
    // colour name is what sets the rows apart.
    Page page(container, assets, "ROADS");
    page.Road("Open road between two open cities", "asphalt");
    page.Road("Locked road: a city at its end is locked", "concrete");
    page.Road("Selected road: on the route you plan", "teal");
    page.Road("Road with a mild incident", "sunflower_dark");
    page.Road("Road with a severe incident", "brick");
}

// A legend page of pictures, one row each: what the mark means and the sprite it is drawn with.
struct PictureRow {
    // Pointers to string literals let the tables below be constexpr and need no copies.
    const char* text;
    const char* sprite;
};

// The order of the entries is the order of the rows on the page. Six entries are as many as the
// paper holds.
constexpr PictureRow CARGO_ROWS[] = {
    {"Where a job's cargo is going", "map/icons/destination"},
    {"Crates", "text_sprites/crate"},
    {"Animals", "text_sprites/animal"},
    {"Liquids", "text_sprites/liquid"},
    {"Frozen goods", "text_sprites/frozen_goods"},
    {"Super heavy loads", "text_sprites/super_heavy_load"},
};
// The factors of each incident, mild and severe, as the trip engine applies them.
constexpr PictureRow INCIDENT_ROWS[] = {
    {"Iced road: uses 2x / 5x the fuel", "map/icons/incident_iced_road"},
    {"Traffic jam: top speed 30 / 10 mph", "map/icons/incident_traffic_jam"},
    {"Steep hill: slower and more fuel", "map/icons/incident_steep_hill"},
    {"Taxes: jobs pay 80% / 60% coins", "map/icons/incident_taxes"},
};
// Reads left to right, then down: Zindo is the first row, Coins the second, the city key the
// third.
constexpr PictureRow REWARD_ROWS[] = {
    {"Zindo", "ui/road_rewards/zindo"},         {"Coins", "ui/road_rewards/coins"},
    {"A city key", "ui/road_rewards/city_key"}, {"A vehicle part", "ui/road_rewards/part"},
    {"Scrap", "ui/road_rewards/scrap"},         {"Experience", "ui/road_rewards/xp"},
};

void BuildPicturePage(Engine::Node& container, const Engine::Assets& assets, const char* title,
                      std::span<const PictureRow> rows) {
    // The span lets tables of different lengths share this builder: six rows for cargo and
    // rewards, four for incidents.
    Page page(container, assets, title);
    for (const PictureRow& row : rows) {
        page.Picture(page.Row(row.text), row.sprite);
    }
}

MapInfo& BuildMapInfo(Game& game, const Engine::Assets& assets) {
    auto& info = game.AddChild<MapInfo>("MapInfo");
    Place(game, info);
    // The backdrop is a child of the screen and not of SafeArea, so narrowing the safe area would
    // still leave the whole screen covered.
    auto& backdrop = info.AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    backdrop.SetColor(assets.Colors().Get("sand"));
    auto& ui = info.AddChild<Engine::Node>("SafeArea");
    ui.Rect().Stretch();
    info.safeArea = Engine::Weak<Engine::Node>(&ui);

    auto& paper = Panel(ui, "Page", "ui/widgets/table_panel", assets);
    // 320 - 67 - 3 = 250 wide. The rows start at 4 and are 244 wide, so they end at 248, just
    // inside the paper.
    paper.Rect().Place({0, 1}, {PAGE_LEFT, -TOP_BAR}, {320 - PAGE_LEFT - MARGIN, PAGE_HEIGHT});
    Engine::Node& cities = Container(paper, "Cities");
    Engine::Node& roads = Container(paper, "Roads");
    Engine::Node& cargo = Container(paper, "Cargo");
    Engine::Node& modifiers = Container(paper, "Modifiers");
    Engine::Node& rewards = Container(paper, "Rewards");
    BuildCitiesPage(cities, assets);
    BuildRoadsPage(roads, assets);
    BuildPicturePage(cargo, assets, "CARGO", CARGO_ROWS);
    BuildPicturePage(modifiers, assets, "ROAD INCIDENTS (MILD / SEVERE)", INCIDENT_ROWS);
    BuildPicturePage(rewards, assets, "ROAD REWARDS: THE NEXT TRUCK GETS IT", REWARD_ROWS);
    info.citiesContainer = Engine::Weak<Engine::Node>(&cities);
    info.roadsContainer = Engine::Weak<Engine::Node>(&roads);
    info.cargoContainer = Engine::Weak<Engine::Node>(&cargo);
    info.modifiersContainer = Engine::Weak<Engine::Node>(&modifiers);
    info.rewardsContainer = Engine::Weak<Engine::Node>(&rewards);

    auto& tabs = ui.AddChild<Engine::ToggleGroup>("Tabs");
    tabs.Rect().Place({0, 1}, {MARGIN, -TOP_BAR}, {MENU_WIDTH, PAGE_HEIGHT});
    struct Tab {
        const char* name;
        const char* text;
        // A pointer to a member function lets one loop wire the five tabs, each to its own page.
        void (MapInfo::*show)();
    };
    const Tab entries[] = {{"CitiesTab", "CITIES", &MapInfo::ShowCitiesInfo},
                           {"RoadsTab", "ROADS", &MapInfo::ShowRoadsInfo},
                           {"CargoTab", "CARGO", &MapInfo::ShowCargoInfo},
                           {"ModifiersTab", "INCIDENTS", &MapInfo::ShowModifiersInfo},
                           {"RewardsTab", "REWARDS", &MapInfo::ShowRewardsInfo}};
    // Tabs step down by 15 + 3 = 18: 0, -18, -36, -54, -72. The last one ends at 87 of the menu's
    // 153.
    float y = 0;
    for (const Tab& entry : entries) {
        MenuButton& button = AddMenuButton(tabs, entry.name, entry.text, assets);
        button.Rect().Place({0, 1}, {0, y}, {MENU_WIDTH, TAB_HEIGHT});
        // Both offsets equal the placed position, so a tab has the same height whether selected or
        // not.
        button.unselectedYOffset = y;
        button.selectedYOffset = y;
        if (Engine::Toggle* toggle = button.toggle.Get()) {
            toggle->SetGroup(&tabs);
            (void)toggle->onValueChanged.Add([weak = Engine::Weak<MapInfo>(&info), show = entry.show](bool isOn) {
                // The event also comes with false when a tab is switched off. Without the isOn
                // test the tab being left would show its page as well.
                if (MapInfo* shown = weak.Get(); shown != nullptr && isOn) {
                    (shown->*show)();
                }
            });
        }
        info.menuButtons.push_back(Engine::Weak<MenuButton>(&button));
        y -= TAB_HEIGHT + TAB_SPACING;
    }
    // Comes last because the containers and the menu buttons have to be set on the screen first.
    // WorldMap::OpenMapInfo calls Load again whenever the legend is opened.
    info.Load();
    return info;
}

} // namespace

WorldMapScreens BuildWorldMapScreens(Game& game, const Engine::Assets& assets, const std::string& tutorialCity) {
    WorldMap& worldMap = MapScreen<WorldMap>(game, assets, "WorldMap");
    StartingCitySelectorMap& selector = MapScreen<StartingCitySelectorMap>(game, assets, "StartingCitySelectorMap");
    // Both maps keep their own copy of the name, so both have to be set; an empty one leaves their
    // defaults in place.
    if (!tutorialCity.empty()) {
        worldMap.unlockCityTutorialCity = tutorialCity;
        selector.unlockCityTutorialCity = tutorialCity;
    }
    selector.deployDialogHeader = &assets.GetSprite("ui/world_map/deploy_header");
    MapInfo& info = BuildMapInfo(game, assets);
    // The result holds references to nodes that belong to the game, so it must not be used after
    // the game has gone.
    return {worldMap, selector, info};
}

} // namespace Kivvy
