/*
 * Builds the season pass screen out of sprites, labels and buttons and hands the parts the logic
 * needs to KivvyPass as weak pointers and factories. BuildKivvyPassScreen lays out the header, the
 * scrolling level track, the quest list and the two tabs, and returns with the track still empty.
 * The level columns come later, when KivvyPass calls the stored factory: LevelRow makes a column
 * with two empty containers, and its makeTile fills them through Tile. The factories keep hold of
 * the assets, which must therefore outlive the screen.
 */
#include "ui/KivvyPassArt.h"

#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"
#include "ui/KivvyPass.h"
#include "ui/KivvyPassLevelView.h"
#include "ui/KivvyPassRewardView.h"
#include "ui/KivvyPassTask.h"
#include "ui/MenuButton.h"
#include "ui/ProgressBar.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

// In art pixels of the 320 x 180 reference.
constexpr float TOP_BAR = 24;
constexpr float EDGE = 4;
constexpr float HEADER_HEIGHT = 24;
constexpr float MENU_WIDTH = 54;
constexpr float TAB_HEIGHT = 15;
constexpr float TAB_SPACING = 3;
// The page takes what the tabs, header and margins leave: it starts at x 4 + 54 + 4 = 62, is 320 -
// 62 - 4 = 254 wide and 180 - 24 - 24 - 8 = 124 high.
constexpr float PAGE_LEFT = EDGE + MENU_WIDTH + 4;
constexpr float PAGE_WIDTH = 320 - PAGE_LEFT - EDGE;
constexpr float PAGE_HEIGHT = 180 - TOP_BAR - HEADER_HEIGHT - 2 * EDGE;
constexpr float PAGE_PADDING = 4;
constexpr float COLUMN_WIDTH = 48;
// Narrower than the column by 4, which leaves 2 on either side and so 4 between neighbouring
// tiles.
constexpr float TILE_WIDTH = 44;
constexpr float TILE_HEIGHT = 36;
// Three rows take 114 of the list's 120 (124 less 2 at top and bottom), which leaves 6 for the
// gaps between them.
constexpr float QUEST_HEIGHT = 38;

// For text on one line, centred vertically in its box. Text that wraps or starts at the top, such
// as the quest description and the season timer, goes through AddLabel directly.
Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color,
                    Engine::HorizontalAlignment alignment = Engine::HorizontalAlignment::Left) {
    Engine::Text& label = AddLabel(parent, name, assets, color);
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetAlignment(alignment, Engine::VerticalAlignment::Middle);
    return label;
}

Engine::Image& Picture(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* sprite) {
    auto& image = parent.AddChild<Engine::Image>(name, &assets.GetSprite(sprite));
    // Pictures let pointer hits pass, so decoration lying over a control does not take its clicks.
    image.SetRaycastTarget(false);
    return image;
}

Engine::Button& YellowButton(Engine::Node& parent, const char* name, const Engine::Assets& assets) {
    auto& button = parent.AddChild<Engine::Button>(name);
    button.SetSprites({&assets.GetSprite("ui/buttons/yellow"), &assets.GetSprite("ui/buttons/yellow_pressed"),
                       &assets.GetSprite("ui/buttons/disabled")});
    button.SetType(Engine::ImageType::Sliced);
    return button;
}

const char* TileIcon(KivvyPassLevelView::TileKind kind) {
    using Kind = KivvyPassLevelView::TileKind;
    switch (kind) {
    case Kind::Zindo:
        return "ui/road_rewards/zindo";
    case Kind::Scrap:
        return "ui/road_rewards/scrap";
    case Kind::CityKeys:
        return "ui/road_rewards/city_key";
    case Kind::Xp:
        return "ui/road_rewards/xp";
    case Kind::VehiclePart:
        return "ui/road_rewards/part";
    case Kind::TruckTexture:
        return "ui/pass/texture";
    // Coins share the fallback below, which also covers a value outside the enum. A truck does not
    // get here from Tile, which shows the truck itself instead of an icon. With no default case, a
    // compiler that checks enum switches can point out a kind added later.
    case Kind::Coins:
    case Kind::Truck:
        break;
    }
    return "ui/road_rewards/coins";
}

// A reward tile: gold paper on the premium track, cream on the free one, the reward's picture above its text,
// and over it the dimming, the glow, the tick, the ribbon, the lock (premium only) and the button.
KivvyPassRewardView& Tile(Engine::Node& container, KivvyPassLevelView::TileKind kind, bool premium,
                          const Engine::Assets& assets) {
    auto& tile = container.AddChild<KivvyPassRewardView>(premium ? "PremiumReward" : "FreeReward");
    // Children are drawn in the order they are added, so the order below is also the stacking:
    // paper at the bottom, then picture and text, then the state overlays, and the button on top.
    tile.Rect().Stretch();
    auto& paper = Picture(tile, "Background", assets, premium ? "ui/shop/tile_vip" : "ui/shop/tile");
    paper.SetType(Engine::ImageType::Sliced);
    paper.Rect().Stretch();
    if (kind == KivvyPassLevelView::TileKind::Truck) {
        // The truck stands in the tile, cut to it: a truck is wider than a tile.
        auto& window = tile.AddChild<Engine::Mask>("TruckWindow");
        // The 11 left free at the bottom belong to the description, which starts at 2 and is 9
        // high.
        window.Rect().Stretch(1, 11, 1, 1);
        auto& holder = window.AddChild<Engine::Node>("Truck");
        holder.Rect().Place({0.5f, 0}, {0, 1}, {TILE_WIDTH - 2, TILE_HEIGHT - 13});
        // A tile has either truckHolder or icon and the other stays unset, so code that fills a
        // tile has to check which is there.
        tile.truckHolder = Engine::Weak<Engine::Node>(&holder);
    } else {
        Engine::Image& icon = Picture(tile, "Icon", assets, TileIcon(kind));
        icon.Rect().Place({0.5f, 1}, {0, -4}, {12, 12});
        icon.Rect().pivot = {0.5f, 1};
        tile.icon = Engine::Weak<Engine::Image>(&icon);
    }
    Engine::Text& description = Label(tile, "Description", assets, "ink", Engine::HorizontalAlignment::Center);
    description.Rect().Place({0.5f, 0}, {0, 2}, {TILE_WIDTH - 2, 9});
    description.Rect().pivot = {0.5f, 0};
    tile.descriptionLabel = Engine::Weak<Engine::Text>(&description);
    if (kind == KivvyPassLevelView::TileKind::TruckTexture) {
        // The trucks a texture is for do not fit the tile; the label keeps them for the tile's readers.
        Engine::Text& trucks = Label(tile, "Trucks", assets, "ink");
        trucks.SetActive(false);
        tile.trucksLabel = Engine::Weak<Engine::Text>(&trucks);
    }

    auto& tint = tile.AddChild<Engine::Image>("Tint");
    tint.Rect().Stretch(1, 1, 1, 1);
    tint.SetColor(assets.Colors().Get("ink").WithAlpha(0.45f));
    tint.SetRaycastTarget(false);
    auto& glow = Picture(tile, "Glow", assets, "ui/pass/glow");
    glow.SetType(Engine::ImageType::Sliced);
    // Negative margins make the glow stick out 1 past the tile on all sides, within the 2 left
    // free at its left and right.
    glow.Rect().Stretch(-1, -1, -1, -1);
    auto& ribbon = Picture(tile, "Ribbon", assets, "ui/shop/ribbon");
    ribbon.SetType(Engine::ImageType::Sliced);
    ribbon.Rect().Place({0.5f, 0.5f}, {0, 1}, {TILE_WIDTH, 11});
    Engine::Text& claimed = Label(ribbon, "Label", assets, "snow", Engine::HorizontalAlignment::Center);
    claimed.SetText("CLAIMED");
    claimed.Rect().Stretch(0, 1, 0, 0);
    auto& check = Picture(tile, "Check", assets, "ui/tasks/check");
    check.Rect().Place({1, 1}, {-2, -2}, {8, 8});
    check.Rect().pivot = {1, 1};
    tile.checkIcon = Engine::Weak<Engine::Node>(&check);
    tile.tint = Engine::Weak<Engine::Node>(&tint);
    tile.glow = Engine::Weak<Engine::Node>(&glow);
    tile.claimedRibbon = Engine::Weak<Engine::Node>(&ribbon);
    if (premium) {
        auto& lock = Picture(tile, "Lock", assets, "ui/fleet/lock");
        lock.Rect().Place({0, 1}, {2, -2}, {8, 8});
        lock.Rect().pivot = {0, 1};
        tile.lockIcon = Engine::Weak<Engine::Node>(&lock);
    }
    // Fully clear but stretched over the tile, so the whole tile is the click area while the
    // layers under it stay visible. It comes last to lie above them.
    auto& button = tile.AddChild<Engine::Button>("Button");
    button.Rect().Stretch();
    button.SetColor(Engine::Color::Clear());
    tile.rewardButton = Engine::Weak<Engine::Button>(&button);
    return tile;
}

// One level of the track, a column: the premium tile, the level badge on the bar, the free tile, the purchase.
KivvyPassLevelView& LevelRow(Engine::Node& content, const Engine::Assets& assets) {
    // The row's place is read from how many children the content has before it is added, so the
    // content must hold nothing but level rows. The third row gets index 2, the name Level3 and x
    // = 96.
    const int index = static_cast<int>(content.ChildCount());
    auto& row = content.AddChild<KivvyPassLevelView>("Level" + std::to_string(index + 1));
    // Down the column of 116: premium tile 2 to 38, badge 38 to 50, free tile 52 to 88, purchase
    // button 90 to 104. The offsets are negative because they count down from the top edge.
    row.Rect().Place({0, 1}, {static_cast<float>(index) * COLUMN_WIDTH, 0}, {COLUMN_WIDTH, PAGE_HEIGHT - 8});
    row.Rect().pivot = {0, 1};
    const float x = (COLUMN_WIDTH - TILE_WIDTH) / 2;
    auto& premium = row.AddChild<Engine::Node>("Premium");
    premium.Rect().Place({0, 1}, {x, -2}, {TILE_WIDTH, TILE_HEIGHT});
    premium.Rect().pivot = {0, 1};

    // The track: a bar from the previous badge to this one, and the badge.
    ProgressBar& bar = AddProgressBar(row, "Bar", assets);
    // From the previous badge's right edge to this badge's left edge, so it never covers a badge.
    bar.Rect().Place({0, 1}, {-COLUMN_WIDTH / 2 + 8, -TILE_HEIGHT - 6}, {COLUMN_WIDTH - 16, 5});
    // Measured from this column's left edge the bar runs from -16 to 16: the previous badge,
    // centred at -24 and 16 wide, ends at -16, and this one, centred at 24, begins at 16.
    bar.Rect().pivot = {0, 1};
    auto& ends = Picture(row, "EndFlag", assets, "ui/pass/end_flag");
    ends.Rect().Place({0, 1}, {4, -TILE_HEIGHT - 3}, {6, 8});
    ends.Rect().pivot = {0, 1};
    Engine::Image& badge = Picture(row, "LevelDisplay", assets, "ui/pass/level_off");
    badge.Rect().Place({0.5f, 1}, {0, -TILE_HEIGHT - 2}, {16, 12});
    badge.Rect().pivot = {0.5f, 1};
    Engine::Text& number = Label(badge, "Level", assets, "ink", Engine::HorizontalAlignment::Center);
    number.Rect().Stretch(-2, 1, -2, 0);

    auto& free = row.AddChild<Engine::Node>("Free");
    free.Rect().Place({0, 1}, {x, -TILE_HEIGHT - 16}, {TILE_WIDTH, TILE_HEIGHT});
    free.Rect().pivot = {0, 1};

    Engine::Button& buy = YellowButton(row, "LevelUp", assets);
    buy.Rect().Place({0, 1}, {x, -2 * TILE_HEIGHT - 18}, {TILE_WIDTH, 14});
    buy.Rect().pivot = {0, 1};
    Engine::Text& price = Label(buy, "Label", assets, "ink", Engine::HorizontalAlignment::Center);
    price.SetText(KivvyPass::KIVVY_PASS_LEVELUP_COST.ToString());
    price.Rect().Stretch(0, 2, 0, 0);

    row.premiumRewardContainer = Engine::Weak<Engine::Node>(&premium);
    row.freeRewardContainer = Engine::Weak<Engine::Node>(&free);
    row.progressBar = Engine::Weak<ProgressBar>(&bar);
    row.startEndProgressBar = Engine::Weak<Engine::Node>(&ends);
    row.levelDisplay = Engine::Weak<Engine::Image>(&badge);
    row.levelLabel = Engine::Weak<Engine::Text>(&number);
    row.levelDisplayBackgroundOn = &assets.GetSprite("ui/pass/level_on");
    row.levelDisplayBackgroundOff = &assets.GetSprite("ui/pass/level_off");
    row.levelUpButton = Engine::Weak<Engine::Button>(&buy);
    row.makeTile = [&assets](Engine::Node& container, KivvyPassLevelView::TileKind kind,
                             bool isPremium) -> KivvyPassRewardView& {
        return Tile(container, kind, isPremium, assets);
    };
    row.textureName = [](const std::string& uid) {
        std::string name = uid;
        // Only a leading a to z is raised: "desert" becomes "Desert", while a name starting with a
        // digit or capital, or an empty one, comes back unchanged. The empty check must come
        // before name[0] is compared.
        if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') {
            name[0] = static_cast<char>(name[0] - 'a' + 'A');
        }
        return name;
    };
    return row;
}

KivvyPassTask& QuestRow(Engine::Node& list, const char* name, const Engine::Assets& assets) {
    auto& row = list.AddChild<KivvyPassTask>(name);
    row.Element().preferredHeight = QUEST_HEIGHT;
    auto& paper = Picture(row, "Background", assets, "ui/tasks/row");
    paper.SetType(Engine::ImageType::Sliced);
    paper.Rect().Stretch();
    const float width = PAGE_WIDTH - 2 * PAGE_PADDING;
    Engine::Text& timer = Label(row, "Timer", assets, "ink");
    timer.Rect().Place({0, 1}, {5, -2}, {width - 50, 10});
    timer.Rect().pivot = {0, 1};
    Engine::Text& reward = Label(row, "Reward", assets, "asphalt_dark", Engine::HorizontalAlignment::Right);
    reward.Rect().Place({1, 1}, {-5, -2}, {44, 10});
    reward.Rect().pivot = {1, 1};
    // Added with AddLabel because Label would keep it on one line; this text wraps in a box 18
    // high.
    Engine::Text& body = AddLabel(row, "Description", assets, "asphalt");
    body.SetWrapping(Engine::TextWrapping::Wrap);
    body.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Top);
    body.Rect().Place({0, 1}, {5, -11}, {width - 10, 18});
    body.Rect().pivot = {0, 1};
    ProgressBar& bar = AddProgressBar(row, "ProgressBar", assets);
    bar.Rect().Place({0, 0}, {5, 2}, {90, 5});
    Engine::Text& progress = Label(row, "Progress", assets, "ink");
    progress.Rect().Place({0, 0}, {99, 0}, {50, 9});
    Engine::Button& claim = YellowButton(row, "Claim", assets);
    claim.Rect().Place({1, 0}, {-4, 2}, {56, 13});
    claim.Rect().pivot = {1, 0};
    Engine::Text& claimText = Label(claim, "Label", assets, "ink", Engine::HorizontalAlignment::Center);
    claimText.Rect().Stretch(0, 2, 0, 0);
    const Engine::Weak<KivvyPassTask> self(&row);
    (void)claim.onClick.Add([self] {
        if (KivvyPassTask* shown = self.Get()) {
            shown->OnRewardButtonClick();
        }
    });
    row.timerLabel = Engine::Weak<Engine::Text>(&timer);
    row.taskDescriptionLabel = Engine::Weak<Engine::Text>(&body);
    row.progressBar = Engine::Weak<ProgressBar>(&bar);
    row.progressBarLabel = Engine::Weak<Engine::Text>(&progress);
    row.rewardButton = Engine::Weak<Engine::Button>(&claim);
    row.rewardButtonLabel = Engine::Weak<Engine::Text>(&claimText);
    row.rewardLabel = Engine::Weak<Engine::Text>(&reward);
    return row;
}

void BuildHeader(KivvyPass& pass, const Engine::Assets& assets) {
    auto& header = Picture(pass, "Header", assets, "ui/shop/section");
    header.SetType(Engine::ImageType::Sliced);
    header.Rect().Place({0, 1}, {EDGE, -TOP_BAR}, {320 - 2 * EDGE, HEADER_HEIGHT});
    header.Rect().pivot = {0, 1};
    Engine::Text& caption = Label(header, "LevelCaption", assets, "cream");
    caption.SetText("LEVEL");
    caption.Rect().Place({0, 1}, {6, -2}, {36, 10});
    caption.Rect().pivot = {0, 1};
    Engine::Text& level = Label(header, "Level", assets, "sunflower_light");
    level.Rect().Place({0, 1}, {6, -12}, {36, 10});
    level.Rect().pivot = {0, 1};
    ProgressBar& bar = AddProgressBar(header, "ProgressBar", assets);
    bar.Rect().Place({0, 1}, {46, -5}, {100, 5});
    bar.Rect().pivot = {0, 1};
    Engine::Text& progress = Label(header, "Progress", assets, "cream");
    progress.Rect().Place({0, 1}, {46, -12}, {100, 10});
    progress.Rect().pivot = {0, 1};
    // Tick writes two lines here, split by a line break in the text, so the label is 20 high and
    // aligned to the top; NoWrap stops only automatic breaks.
    Engine::Text& timer = AddLabel(header, "Timer", assets, "cream");
    timer.SetWrapping(Engine::TextWrapping::NoWrap);
    timer.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Top);
    timer.Rect().Place({0, 1}, {152, -2}, {92, 20});
    timer.Rect().pivot = {0, 1};
    Engine::Button& offer = YellowButton(header, "Premium", assets);
    offer.Rect().Place({1, 0.5f}, {-4, 0}, {58, 16});
    offer.Rect().pivot = {1, 0.5f};
    Engine::Text& offerText = Label(offer, "Label", assets, "ink", Engine::HorizontalAlignment::Center);
    offerText.SetText("PREMIUM");
    offerText.Rect().Stretch(0, 2, 0, 0);
    (void)offer.onClick.Add([target = Engine::Weak<KivvyPass>(&pass)] {
        if (KivvyPass* shown = target.Get()) {
            shown->OpenKivvyPassDialog();
        }
    });
    // Ribbon and offer button share one spot, anchored to the right edge with the same offset and
    // width. UpdateView shows the button until the premium track is unlocked and the ribbon from
    // then on, so the two are not seen together.
    auto& ribbon = Picture(header, "PremiumRibbon", assets, "ui/shop/ribbon");
    ribbon.SetType(Engine::ImageType::Sliced);
    ribbon.Rect().Place({1, 0.5f}, {-4, 0}, {58, 13});
    ribbon.Rect().pivot = {1, 0.5f};
    Engine::Text& ribbonText = Label(ribbon, "Label", assets, "snow", Engine::HorizontalAlignment::Center);
    ribbonText.SetText("PREMIUM");
    ribbonText.Rect().Stretch(0, 1, 0, 0);

    pass.levelLabel = Engine::Weak<Engine::Text>(&level);
    pass.progressBar = Engine::Weak<ProgressBar>(&bar);
    pass.progressLabel = Engine::Weak<Engine::Text>(&progress);
    pass.timerLabel = Engine::Weak<Engine::Text>(&timer);
    pass.activateButton = Engine::Weak<Engine::Button>(&offer);
    pass.activeRibbon = Engine::Weak<Engine::Node>(&ribbon);
}

} // namespace

KivvyPass& BuildKivvyPassScreen(Game& game, const Engine::Assets* assets) {
    auto& pass = game.AddChild<KivvyPass>("KivvyPass");
    PlaceFullScreen(pass, game);
    pass.SetActive(false);
    game.kivvyPassScreen = Engine::Weak<Screen>(&pass);
    // Without assets the screen is still registered with the game but has no parts: the weak
    // pointers and factories stay unset, and the checks in KivvyPass turn the drawing steps into
    // nothing while state queries still work.
    if (assets == nullptr) {
        return pass;
    }
    auto& backdrop = pass.AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    backdrop.SetColor(assets->Colors().Get("sand"));
    BuildHeader(pass, *assets);

    auto& page = Picture(pass, "Page", *assets, "ui/shop/section");
    page.SetType(Engine::ImageType::Sliced);
    page.Rect().Place({0, 0}, {PAGE_LEFT, EDGE}, {PAGE_WIDTH, PAGE_HEIGHT});

    // The level track.
    auto& rewards = page.AddChild<Engine::Node>("Rewards");
    rewards.Rect().Stretch();
    auto& track = rewards.AddChild<Engine::ScrollView>("Track");
    track.SetAxes(true, false);
    track.SetMovement(Engine::ScrollMovement::Clamped);
    track.Rect().Place({0, 0}, {PAGE_PADDING, PAGE_PADDING}, {PAGE_WIDTH - 2 * PAGE_PADDING, PAGE_HEIGHT - 8});
    Engine::Node& content = track.Content();
    // Anchored to the left edge and stretched over the full height, so sizeDelta.x is the true
    // width and a sizeDelta.y of 0 means as high as the view. BuildLevels sets the width once rows
    // exist. With the pivot at the left, anchoredPosition.x runs from 0 at the first level to
    // negative values further along, which ScrollToLevel relies on.
    content.Rect().anchorMin = {0, 0};
    content.Rect().anchorMax = {0, 1};
    content.Rect().pivot = {0, 1};
    content.Rect().anchoredPosition = {};
    content.Rect().sizeDelta = {0, 0};

    // The quests.
    auto& quests = page.AddChild<Engine::Node>("Quests");
    quests.Rect().Stretch();
    Engine::ScrollView& list = AddVerticalList(quests, "List", 2);
    // Three rows in view; the fourth is a scroll away.
    list.Rect().Stretch(PAGE_PADDING, 2, PAGE_PADDING, 2);
    KivvyPassTask& daily1 = QuestRow(list.Content(), "DailyTask1", *assets);
    KivvyPassTask& daily2 = QuestRow(list.Content(), "DailyTask2", *assets);
    KivvyPassTask& region = QuestRow(list.Content(), "RegionExplorerTask", *assets);
    KivvyPassTask& truckRun = QuestRow(list.Content(), "TruckRunTask", *assets);
    // ToggleQuests shows it in place of the rows. As a child of the panel and not of the list, it
    // fills the panel and does not scroll.
    Engine::Text& maxLevel = Label(quests, "MaxLevelReached", *assets, "cream", Engine::HorizontalAlignment::Center);
    maxLevel.SetText("Top level reached! Enjoy your rewards.");
    maxLevel.Rect().Stretch();
    quests.SetActive(false);

    // The panel tabs.
    auto& menu = pass.AddChild<Engine::Node>("Menu");
    menu.Rect().Place({0, 1}, {EDGE, -TOP_BAR - HEADER_HEIGHT - EDGE}, {MENU_WIDTH, 2 * TAB_HEIGHT + TAB_SPACING});
    menu.Rect().pivot = {0, 1};
    auto& group = menu.AddChild<Engine::ToggleGroup>("Tabs");
    group.Rect().Stretch();
    int tabIndex = 0;
    // tabIndex goes up with each call, so the order of the calls below is the order of the tabs.
    // The outer lambda may capture by reference because it is used only inside this function; the
    // click handler it passes on lives longer and copies its weak pointer and method pointer.
    auto tab = [&](const char* name, const char* text, void (KivvyPass::*open)(bool)) -> MenuButton& {
        return AddSideMenuTab(
            group, name, text, tabIndex++, MENU_WIDTH, TAB_HEIGHT, TAB_SPACING,
            [target = Engine::Weak<KivvyPass>(&pass), open](bool isOn) {
                if (KivvyPass* shown = target.Get()) {
                    (shown->*open)(isOn);
                }
            },
            *assets);
    };
    MenuButton& rewardsTab = tab("RewardsTab", "REWARDS", &KivvyPass::ShowRewards);
    MenuButton& questsTab = tab("QuestsTab", "QUESTS", &KivvyPass::ShowQuests);
    // Set without notice, so ShowRewards does not run while the screen is half built; the panel
    // pointers are assigned only further down. The tab's selected look then has to be set by hand.
    if (Engine::Toggle* toggle = rewardsTab.toggle.Get()) {
        toggle->SetIsOnWithoutNotify(true);
    }
    rewardsTab.SetSelected(true);

    pass.rewardsToggle = rewardsTab.toggle;
    pass.questsToggle = questsTab.toggle;
    pass.rewardsPanel = Engine::Weak<Engine::Node>(&rewards);
    pass.questsPanel = Engine::Weak<Engine::Node>(&quests);
    pass.scrollView = Engine::Weak<Engine::ScrollView>(&track);
    pass.scrollViewContent = Engine::Weak<Engine::Node>(&content);
    // Must be the step LevelRow places its columns by, since KivvyPass computes the content width
    // and scroll position from it.
    pass.columnWidth = COLUMN_WIDTH;
    // Runs at the first opening, after this function has returned, so it copies the pointer to the
    // assets instead of referring to the parameter.
    pass.kivvyPassLevelView = [assets](Engine::Node& parent) -> KivvyPassLevelView& {
        return LevelRow(parent, *assets);
    };
    pass.dailyTask1 = Engine::Weak<KivvyPassTask>(&daily1);
    pass.dailyTask2 = Engine::Weak<KivvyPassTask>(&daily2);
    pass.dailyTruckRunTask = Engine::Weak<KivvyPassTask>(&truckRun);
    pass.regionExplorerTask = Engine::Weak<KivvyPassTask>(&region);
    pass.maxLevelReachedLabel = Engine::Weak<Engine::Node>(&maxLevel);
    pass.kivvyPassOfferTopDecoration = &assets->GetSprite("ui/pass/offer");
    // Makes a new node at each call, because the dialog takes ownership of the content it is
    // given.
    pass.dialogContent = [] {
        return std::unique_ptr<Engine::Node>(DialogSystem::TextContent(
            "Unlock the premium reward of every level this season, and jump 5 levels at once!"));
    };
    return pass;
}

} // namespace Kivvy
