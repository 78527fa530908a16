/*
 * Builds the tasks screen and the completion banner as node trees under the game and wires them to
 * their classes. The screen gets a page with three lists in the same place, a column of tabs and a
 * hidden row template that Tasks clones later; the tabs call back into its Open handlers. The
 * banner is parked above the top edge, and its animator slides it in when TaskNotification sets
 * the trigger. Without assets the screen remains a bare hidden node, while the banner still gets
 * its animator and a button.
 */
#include "ui/TasksArt.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "shell/Game.h"
#include "ui/MenuButton.h"
#include "ui/ProgressBar.h"
#include "ui/SimpleNotification.h"
#include "ui/TaskItem.h"
#include "ui/TaskNotification.h"
#include "ui/Tasks.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

// In art pixels of the 320 x 180 reference.
constexpr float TOP_BAR = 24; // kept clear for the top bar
constexpr float EDGE = 4;
constexpr float MENU_WIDTH = 54;
constexpr float TAB_HEIGHT = 15;
constexpr float TAB_SPACING = 3;
// 4 + 54 + 4 = 62: the margin, the tab column and a gap.
constexpr float PAGE_LEFT = EDGE + MENU_WIDTH + 4;
// 320 - 62 - 4 = 254.
constexpr float PAGE_WIDTH = 320 - PAGE_LEFT - EDGE;
// 180 - 24 - 4 = 152, so a page standing 4 above the bottom ends right under the top bar.
constexpr float PAGE_HEIGHT = 180 - TOP_BAR - EDGE;
constexpr float PAGE_PADDING = 4;
constexpr float TITLE_HEIGHT = 13;
// Four rows and their three gaps take 4 * 32 + 3 * 2 = 134, which is what List leaves of the page:
// 152 - 14 - 4. A change to either height or to the spacing breaks this fit.
constexpr float ROW_HEIGHT = 32;
constexpr float ROW_SPACING = 2;
constexpr float ROW_INSET = 5;
constexpr float CLAIM_WIDTH = 40;
constexpr float BANNER_WIDTH = 160;
constexpr float BANNER_HEIGHT = 20;
constexpr float BANNER_PARKED_Y = BANNER_HEIGHT + 2; // wholly above the top edge
// Measured from the top edge like the parked height, so the shown banner hangs 3 below it.
constexpr float BANNER_SHOWN_Y = -3;

// Adds the alignment to AddLabel's text: always the middle of the box vertically, so the boxes
// below can be placed by their edges.
Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color,
                    Engine::HorizontalAlignment alignment = Engine::HorizontalAlignment::Left) {
    Engine::Text& label = AddLabel(parent, name, assets, color);
    label.SetAlignment(alignment, Engine::VerticalAlignment::Middle);
    return label;
}

// The row template: title and rewards on the first line, the task's text on the second, the bar with its
// count on the third, the claim button in the lower right corner and the badge dot on the upper right one.
TaskItem& RowTemplate(Engine::Node& parent, const Engine::Assets& assets) {
    auto& row = parent.AddChild<TaskItem>("TaskItem");
    row.Element().preferredHeight = ROW_HEIGHT;
    row.openLook = &assets.GetSprite("ui/tasks/row");
    row.completeLook = &assets.GetSprite("ui/tasks/row_complete");
    auto& paper = row.AddChild<Engine::Image>("Background", row.openLook);
    paper.SetType(Engine::ImageType::Sliced);
    paper.Rect().Stretch();
    // Decoration takes no raycasts here and below, so it does not catch a press meant for
    // something else.
    paper.SetRaycastTarget(false);

    auto& check = row.AddChild<Engine::Image>("Check", &assets.GetSprite("ui/tasks/check"));
    check.Rect().Place({0, 1}, {ROW_INSET, -3}, {8, 8});
    check.SetRaycastTarget(false);
    Engine::Text& header = Label(row, "Header", assets, "ink");
    header.Rect().Place({0, 1}, {ROW_INSET + 10, -2}, {110, 10});
    Engine::Text& rewards = Label(row, "Rewards", assets, "asphalt_dark", Engine::HorizontalAlignment::Right);
    rewards.Rect().Place({1, 1}, {-ROW_INSET - 4, -2}, {120, 10}); // clear of the badge dot
    Engine::Text& body = Label(row, "Body", assets, "asphalt");
    // 254 - 8 - 10 = 236: the page less its padding on both sides and the row's inset on both
    // sides.
    body.Rect().Place({0, 1}, {ROW_INSET, -11}, {PAGE_WIDTH - 2 * PAGE_PADDING - 2 * ROW_INSET, 10});

    ProgressBar& bar = AddProgressBar(row, "ProgressBar", assets);
    bar.Rect().Place({0, 0}, {ROW_INSET, 4}, {90, 5});
    Engine::Text& progress = Label(row, "Progress", assets, "ink");
    // The bar ends at 5 + 90 = 95 and the count starts at 99. It reaches 11 above the bottom of
    // the 32 high row, just where the body text ends, 21 below the top.
    progress.Rect().Place({0, 0}, {ROW_INSET + 94, 2}, {60, 9});

    auto& claim = row.AddChild<Engine::Button>("Claim");
    claim.SetSprites({&assets.GetSprite("ui/buttons/yellow"), &assets.GetSprite("ui/buttons/yellow_pressed"),
                      &assets.GetSprite("ui/buttons/disabled")});
    claim.SetType(Engine::ImageType::Sliced);
    claim.Rect().Place({1, 0}, {-ROW_INSET + 1, 2}, {CLAIM_WIDTH, 13});
    Engine::Text& claimText = Label(claim, "Label", assets, "ink", Engine::HorizontalAlignment::Center);
    claimText.SetText("CLAIM");
    claimText.Rect().Stretch(0, 2, 0, 0);

    auto& badge = row.AddChild<SimpleNotification>("Notification");
    badge.Rect().Place({1, 1}, {-1, -1}, {5, 5}); // inside the row: the list's mask would cut a corner off
    auto& dot = badge.AddChild<Engine::Image>("Dot", &assets.GetSprite("ui/shop/dot"));
    dot.Rect().Stretch();
    dot.SetRaycastTarget(false);
    badge.SetIcon(dot);
    badge.SetNotification(false);

    // Wiring the template is enough: each clone copies these handles and has them remapped to its
    // own parts.
    row.headerLabel = Engine::Weak<Engine::Text>(&header);
    row.bodyLabel = Engine::Weak<Engine::Text>(&body);
    row.progressLabel = Engine::Weak<Engine::Text>(&progress);
    row.rewardsLabel = Engine::Weak<Engine::Text>(&rewards);
    row.claimButton = Engine::Weak<Engine::Button>(&claim);
    row.progressBar = Engine::Weak<ProgressBar>(&bar);
    row.checkIcon = Engine::Weak<Engine::Node>(&check);
    row.notification = Engine::Weak<SimpleNotification>(&badge);
    row.background = Engine::Weak<Engine::Image>(&paper);
    // Hidden as a template; LoadTaskItems activates each clone it fills.
    row.SetActive(false);
    return row;
}

// One tab's list: a vertical scroll view over a column of rows.
Engine::ScrollView& List(Engine::Node& page, const char* name) {
    Engine::ScrollView& list = AddVerticalList(page, name, ROW_SPACING);
    // The title strip of 13 and one more pixel stay free above the list. The three lists fill the
    // same area, so just one should be active at a time.
    list.Rect().Stretch(PAGE_PADDING, PAGE_PADDING, PAGE_PADDING, TITLE_HEIGHT + 1);
    return list;
}

std::shared_ptr<const Engine::AnimatorController> BannerSlide() {
    auto controller = std::make_shared<Engine::AnimatorController>();
    Engine::AnimationClip parked;
    parked.loop = false;
    // The same height at which BuildTaskNotification places the banner, so this state does not
    // move it.
    parked.positionY = Engine::AnimationCurve::Constant(0, 0.1f, BANNER_PARKED_Y);
    controller->AddState("Parked", parked);
    // Down in a quarter second, three seconds to read, back up.
    Engine::AnimationClip slide;
    slide.loop = false;
    // The curve starts and ends at the parked height, so passing from and to the Parked state
    // makes no jump. It travels from 22 to -3 and back, 25 pixels each way.
    slide.positionY = Engine::AnimationCurve::Linear(
        {{0, BANNER_PARKED_Y}, {0.25f, BANNER_SHOWN_Y}, {3.25f, BANNER_SHOWN_Y}, {3.5f, BANNER_PARKED_Y}});
    controller->AddState("SlideDown", slide);
    // Starting from any state, the slide does not depend on which one is current. The trigger name
    // is the constant that ShowCompletionNotification sets, so the two cannot drift apart.
    controller->AddTransition(std::string(Engine::AnimatorController::ANY_STATE), "SlideDown")
        .WhenTriggered(TaskNotification::SLIDE_DOWN_TRIGGER);
    // No trigger is needed for the way back; the end of the slide leads to Parked.
    controller->AddTransition("SlideDown", "Parked").AfterExitTime(1);
    return controller;
}

} // namespace

Tasks& BuildTasksScreen(Game& game, const Engine::Assets* assets) {
    auto& tasks = game.AddChild<Tasks>("Tasks");
    PlaceFullScreen(tasks, game);
    tasks.SetActive(false);
    // Tasks checks its handles before use, so a screen without any of its parts can still be
    // loaded and ticked.
    if (assets == nullptr) {
        return tasks;
    }
    auto& backdrop = tasks.AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    backdrop.SetColor(assets->Colors().Get("sand"));

    auto& page = tasks.AddChild<Engine::Image>("Page", &assets->GetSprite("ui/shop/section"));
    page.SetType(Engine::ImageType::Sliced);
    // Covers 62 to 316 across and 4 to 156 up, which leaves the upper 24 of 180 free.
    page.Rect().Place({0, 0}, {PAGE_LEFT, EDGE}, {PAGE_WIDTH, PAGE_HEIGHT});
    page.SetRaycastTarget(false);
    Engine::Text& title = Label(page, "TaskType", *assets, "cream");
    title.Rect().Place({0, 1}, {PAGE_PADDING + 2, -3}, {80, 10});
    Engine::Text& reset = Label(page, "Reset", *assets, "cream", Engine::HorizontalAlignment::Right);
    reset.Rect().Place({1, 1}, {-PAGE_PADDING - 2, -3}, {150, 10});

    auto& templates = tasks.AddChild<Engine::Node>("Templates");
    // The parent is inactive as well, so the template stays out of sight whatever its own state.
    // Clones are put into the lists' containers and are not affected.
    templates.SetActive(false);
    TaskItem& row = RowTemplate(templates, *assets);

    Engine::ScrollView& campaign = List(page, "CampaignTasks");
    Engine::ScrollView& daily = List(page, "DailyTasks");
    Engine::ScrollView& weekly = List(page, "WeeklyTasks");

    auto& menu = tasks.AddChild<Engine::Node>("Menu");
    // Starts 24 below the top and is as high as the page, so both end 4 above the bottom.
    menu.Rect().Place({0, 1}, {EDGE, -TOP_BAR}, {MENU_WIDTH, PAGE_HEIGHT});
    auto& group = menu.AddChild<Engine::ToggleGroup>("Tabs");
    group.Rect().Stretch();
    int tabIndex = 0;
    // tabIndex counts up with each call, so the order of the three calls below sets the order of
    // the tabs. The references captured here last only while this function runs.
    auto tab = [&](const char* name, const char* text, void (Tasks::*open)(bool)) -> MenuButton& {
        return AddSideMenuTab(group, name, text, tabIndex++, MENU_WIDTH, TAB_HEIGHT, TAB_SPACING,
                              [target = Engine::Weak<Tasks>(&tasks), open](bool isOn) {
                                  if (Tasks* shown = target.Get()) {
                                      (shown->*open)(isOn);
                                  }
                              },
                              *assets);
    };
    MenuButton& campaignTab = tab("CampaignTab", "CAMPAIGN", &Tasks::OpenCampaignTasks);
    MenuButton& dailyTab = tab("DailyTab", "DAILY", &Tasks::OpenDailyTasks);
    MenuButton& weeklyTab = tab("WeeklyTab", "WEEKLY", &Tasks::OpenWeeklyTasks);
    // Each badge has the same node type that the tab's handler passes to OpenTab, which clears it
    // when the tab is used.
    AddBadge(campaignTab, NotifiableNodeType::CampaignTasks, *assets);
    AddBadge(dailyTab, NotifiableNodeType::DailyTasks, *assets);
    AddBadge(weeklyTab, NotifiableNodeType::WeeklyTasks, *assets);

    tasks.taskItem = Engine::Weak<TaskItem>(&row);
    tasks.campaignTasksScrollView = Engine::Weak<Engine::ScrollView>(&campaign);
    tasks.dailyTasksScrollView = Engine::Weak<Engine::ScrollView>(&daily);
    tasks.weeklyTasksScrollView = Engine::Weak<Engine::ScrollView>(&weekly);
    // Rows are created in the view's content node, while the view itself is what a tab shows or
    // hides.
    tasks.campaignTasksContainer = Engine::Weak<Engine::Node>(&campaign.Content());
    tasks.dailyTasksContainer = Engine::Weak<Engine::Node>(&daily.Content());
    tasks.weeklyTasksContainer = Engine::Weak<Engine::Node>(&weekly.Content());
    tasks.taskTypeLabel = Engine::Weak<Engine::Text>(&title);
    tasks.resetLabel = Engine::Weak<Engine::Text>(&reset);
    tasks.campaignButtonLabel = campaignTab.label;
    tasks.dailyButtonLabel = dailyTab.label;
    tasks.weeklyButtonLabel = weeklyTab.label;
    // The campaign tab's two colours serve for all three captions.
    tasks.selectedButtonLabelColor = campaignTab.selectedLabelColor;
    tasks.unselectedButtonLabelColor = campaignTab.unselectedLabelColor;
    tasks.campaginToggle = campaignTab.toggle;
    tasks.dailyToggle = dailyTab.toggle;
    tasks.weeklyToggle = weeklyTab.toggle;

    // The daily tab is open at first, the one that changes every day; no badge is touched before the game runs.
    if (Engine::Toggle* toggle = dailyTab.toggle.Get()) {
        // A notification would run OpenDailyTasks, which clears the badge and evaluates the
        // notifications. What it would show is therefore set by hand below: the selected tab, the
        // title and the one visible list.
        toggle->SetIsOnWithoutNotify(true);
    }
    dailyTab.SetSelected(true);
    title.SetText("Daily");
    campaign.SetActive(false);
    weekly.SetActive(false);
    return tasks;
}

TaskNotification& BuildTaskNotification(Game& game, const Engine::Assets* assets) {
    auto& banner = game.AddChild<TaskNotification>("TaskNotification");
    // Centred on the top edge. At a height of 20 and an offset of 22, its lower side is 2 above
    // the edge.
    banner.Rect().Place({0.5f, 1}, {0, BANNER_PARKED_Y}, {BANNER_WIDTH, BANNER_HEIGHT});
    banner.game = Engine::Weak<Game>(&game);
    auto& slide = banner.AddChild<Engine::Animator>("Animator", BannerSlide());
    banner.animator = Engine::Weak<Engine::Animator>(&slide);
    auto& button = banner.AddChild<Engine::Button>("Button");
    button.Rect().Stretch();
    (void)button.onClick.Add([target = Engine::Weak<TaskNotification>(&banner)] {
        // The banner is looked up at each press, and a press after its end does nothing.
        if (TaskNotification* shown = target.Get()) {
            shown->OpenTasks();
        }
    });
    // The button is made clear but stays in place, so a press still opens the tasks.
    // notificationLabel remains empty, and ShowCompletionNotification then skips the text.
    if (assets == nullptr) {
        button.SetColor(Engine::Color::Clear());
        return banner;
    }
    // One sprite for all three button states, so the banner looks the same while pressed.
    button.SetSprites({&assets->GetSprite("ui/tasks/banner"), &assets->GetSprite("ui/tasks/banner"),
                       &assets->GetSprite("ui/tasks/banner")});
    button.SetType(Engine::ImageType::Sliced);
    auto& icon = button.AddChild<Engine::Image>("Icon", &assets->GetSprite("ui/menu/tasks"));
    icon.Rect().Place({0, 0.5f}, {3, 0}, {16, 16});
    icon.SetRaycastTarget(false);
    Engine::Text& label = Label(button, "Label", *assets, "cream", Engine::HorizontalAlignment::Center);
    // 21 on the left clears the icon, which ends at 3 + 16 = 19, by 2.
    label.Rect().Stretch(21, 1, 3, 0);
    banner.notificationLabel = Engine::Weak<Engine::Text>(&label);
    return banner;
}

} // namespace Kivvy
