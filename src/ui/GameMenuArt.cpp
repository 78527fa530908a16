/*
 * Assembles the menu's nodes and leaves the changing parts to GameMenu. The bar lays out five
 * equal buttons in a row, each a transparent click area with a picture on top, and the pass
 * picture also carries a level badge and a progress bar. The pass sprites, its picture and its
 * level parts are stored in the menu's fields, through which GameMenu::UpdateView later swaps the
 * face and shows or hides the level.
 */
#include "ui/GameMenuArt.h"

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/Button.h"
#include "ui/GameMenu.h"
#include "ui/ProgressBar.h"
#include "ui/SpecialOfferArt.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

constexpr float ICON = 16;
constexpr float SPACING = 8;
constexpr float PADDING = 4;
// Pass, map, tasks, collection and shop; the offer button is not counted. The bar's width follows
// from this, so it must change with the buttons added below.
constexpr int BUTTON_COUNT = 5;

// A picture that takes clicks and sinks one pixel while held; the button itself is only its hit area.
Engine::Image& MenuBarButton(Engine::Node& bar, const char* name, const Engine::Sprite& sprite, GameMenu& menu,
                             void (GameMenu::*open)()) {
    auto& button = bar.AddChild<Engine::Button>(name);
    button.SetColor(Engine::Color::Clear());
    button.Element().preferredWidth = ICON;
    button.Element().preferredHeight = ICON;
    (void)button.onClick.Add([target = Engine::Weak<GameMenu>(&menu), open] {
        if (GameMenu* shown = target.Get()) {
            (shown->*open)();
        }
    });
    auto& picture = button.AddChild<Engine::Image>("Icon", &sprite);
    picture.Rect().Stretch();
    // Keeps the picture out of hit testing, so presses land on the button beneath it.
    picture.SetRaycastTarget(false);
    return picture;
}

} // namespace

void BuildGameMenuArt(GameMenu& menu, const Engine::Assets& assets) {
    // 5 * 16 for the icons, 4 * 8 for the gaps and 2 * 4 for the ends: 120.
    constexpr float width = BUTTON_COUNT * ICON + (BUTTON_COUNT - 1) * SPACING + 2 * PADDING;
    auto& bar = menu.AddChild<Engine::Image>("Bar", &assets.GetSprite("ui/menu/bar"));
    bar.SetType(Engine::ImageType::Sliced);
    // The height is 22: the 16 of an icon plus the 3 above and below that the row's padding takes.
    bar.Rect().Place({0.5f, 0}, {0, 1}, {width, ICON + 2 * 3});
    auto& row = bar.SetLayoutGroup<Engine::HorizontalLayout>();
    row.padding = {PADDING, PADDING, 3, 3};
    row.spacing = SPACING;
    row.childAlignment = Engine::Alignment::MiddleCenter;
    row.controlChildWidth = true;
    row.controlChildHeight = true;

    // Set before the pass button is built, which dereferences the locked sprite as its first face.
    menu.kivvyPassLevelLocked = &assets.GetSprite("ui/menu/pass_locked");
    menu.kivvyPassDefault = &assets.GetSprite("ui/menu/pass_default");
    menu.kivvyPassDateUnavailable = &assets.GetSprite("ui/menu/pass_unavailable");
    auto& pass = MenuBarButton(bar, "KivvyPass", *menu.kivvyPassLevelLocked, menu, &GameMenu::OpenKivvyPass);
    menu.kivvyPass = Engine::Weak<Engine::Image>(&pass);

    // The pass level: a badge on the ticket's corner and a bar along its lower edge.
    auto& level = pass.AddChild<Engine::Node>("Level");
    level.Rect().Stretch();
    auto& badge = level.AddChild<Engine::Image>("Badge", &assets.GetSprite("ui/topbar/plate"));
    badge.SetType(Engine::ImageType::Sliced);
    badge.Rect().Place({1, 1}, {5, 3}, {11, 11});
    auto& label = badge.AddChild<Engine::Text>("Label");
    label.Rect().Stretch(0, 1, 0, 0);
    label.SetFont(&assets.DefaultFont());
    label.SetColor(assets.Colors().Get("cream"));
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    label.SetRaycastTarget(false);
    ProgressBar& progress =
        AddProgressBar(level, "Bar", assets.GetSprite("ui/menu/pass_bar"), assets.GetSprite("ui/menu/pass_bar_fill"));
    progress.Rect().Place({0.5f, 0}, {0, 0}, {14, 4});
    menu.kivvyPassLevelContainer = Engine::Weak<Engine::Node>(&level);
    menu.kivvyPassLevelLabel = Engine::Weak<Engine::Text>(&label);
    menu.kivvyPassProgressBar = Engine::Weak<ProgressBar>(&progress);
    // Hidden until UpdateView finds a running season and pass progress.
    level.SetActive(false);

    // The row places its children in the order they are added, so these calls set the order of the
    // buttons.
    MenuBarButton(bar, "Map", assets.GetSprite("ui/menu/map"), menu, &GameMenu::OpenMap);
    Engine::Image& tasks = MenuBarButton(bar, "Tasks", assets.GetSprite("ui/menu/tasks"), menu, &GameMenu::OpenTasks);
    // The badge goes on the picture, not the bar, so the row does not lay it out as another
    // button.
    AddBadge(tasks, NotifiableNodeType::Tasks, assets);
    MenuBarButton(bar, "Collection", assets.GetSprite("ui/menu/collection"), menu, &GameMenu::OpenCollection);
    Engine::Image& shop = MenuBarButton(bar, "Shop", assets.GetSprite("ui/menu/shop"), menu, &GameMenu::OpenShop);
    AddBadge(shop, NotifiableNodeType::Shop, assets);
    BuildSpecialOfferMenuButton(menu, assets);
}

} // namespace Kivvy
