/*
 * Builds the node trees and pictures of the parts screen, the scrap screen and the part reveal
 * popup. BuildPartsScreens adds the three screens and passes each to its own builder, which places
 * nodes in fixed 320 x 180 coordinates and stores weak references to them in the screen's fields,
 * so the screen's logic can reach them later. Entries and reward cards are not built up front: the
 * builders leave factories in makeSelector and makeCard. Those factories and several screen fields
 * keep the assets by reference or address, so the assets must outlive the screens.
 */
#include "fleet/PartsScreensArt.h"

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/TiledImage.h"
#include "engine/scene/GridLayout.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "fleet/PartDetailsCard.h"
#include "fleet/PartSelector.h"
#include "fleet/PartSlot.h"
#include "fleet/Parts.h"
#include "fleet/PartsChestPopup.h"
#include "fleet/ScrapScreen.h"
#include "fleet/TruckScreensArt.h"
#include "shell/Game.h"
#include "ui/DialogLook.h"
#include "ui/NotifiableNodeNotification.h"
#include "ui/TopPanel.h"
#include "ui/ProgressBar.h"
#include "ui/RewardView.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

using namespace TruckScreenArt;

// Reference pixels of the 320 x 180 layout; the rest are the truck screens' shared ones.
constexpr float BUTTON_HEIGHT = DialogLook::BUTTON_HEIGHT;
// Three entries and the two gaps between them take 3 * 40 + 2 * 4 = 128 pixels, which is the width
// a three-column grid of default entries needs inside its panel. The slots under the stage use the
// same entry size but stand 8 pixels apart.
constexpr float ENTRY_WIDTH = 40;
constexpr float ENTRY_HEIGHT = 44;
constexpr float ENTRY_SPACING = 4;
constexpr float CARD_WIDTH = 36;
constexpr float CARD_HEIGHT = 30;
constexpr float DETAILS_WIDTH = 132;
constexpr float DETAILS_HEIGHT = 120;
// Frames per second for the crate. The four idle frames take 4 / 6, about 0.67 seconds a round,
// and the four opening frames run at twice this rate, so the opening lasts about 0.33 seconds.
constexpr float CRATE_FRAME_RATE = 6;

// Looks a sprite up under the parts folder, so "entry" becomes "ui/parts/entry". It hands back a
// reference, and callers keep the address of the result in buttons, clips and screen fields.
// Sprites from other folders go through GetSprite with their full path instead.
const Engine::Sprite& Art(const Engine::Assets& assets, const char* name) {
    return assets.GetSprite(std::string("ui/parts/") + name);
}

// The picture is made transparent to presses because icons are laid over toggles and buttons; as a
// raycast target it would take the press meant for the control beneath. A null sprite is passed
// where the picture depends on the part, and the caller then keeps a reference so that the sprite
// can be set later.
Engine::Image& Icon(Engine::Node& parent, const char* name, const Engine::Sprite* sprite, Engine::Vector2 anchor,
                    Engine::Vector2 position, Engine::Vector2 size) {
    auto& icon = parent.AddChild<Engine::Image>(name, sprite);
    icon.Rect().Place(anchor, position, size);
    icon.SetRaycastTarget(false);
    return icon;
}

// A paper panel at a place of the layout, from its top-left corner.
Engine::Image& Panel(Engine::Node& parent, const char* name, Engine::Vector2 topLeft, Engine::Vector2 size,
                     const Engine::Assets& assets) {
    Engine::Image& panel = Sliced(parent, name, assets.GetSprite("ui/dialog/window"));
    panel.Rect().Place({0, 1}, topLeft, size);
    return panel;
}

// One entry of a parts list: the well with the part's icon, its level and its duplicates.
void BuildEntryArt(PartSelector& entry, const Engine::Assets& assets, float width = ENTRY_WIDTH) {
    // The same art serves the list entries and the selector inside each slot. Counted from the
    // bottom of the 44 pixel entry, the duplicates take 3 to 12, the level 12 to 21 and the icon
    // 24 to 40, so a change to one height has to be checked against its neighbours.
    entry.assets = &assets;
    entry.Toggle().SetSprites(&Art(assets, "entry"), &Art(assets, "entry_on"));
    entry.Toggle().SetType(Engine::ImageType::Sliced);
    // Both tints are white so that the sprites keep their own colours, and the difference between
    // chosen and not chosen comes from the "entry" and "entry_on" frames.
    entry.onTint = Engine::Color::White();
    entry.offTint = Engine::Color::White();
    Engine::Image& icon = Icon(entry, "Icon", nullptr, {0.5f, 1}, {0, -4}, {16, 16});
    entry.icon = Engine::Weak<Engine::Image>(&icon);
    // The empty mark shares its centre with the part icon: 7 + 10 / 2 and 4 + 16 / 2 are both 12
    // pixels below the top. Moving or resizing one means adjusting the other.
    Engine::Image& none = Icon(entry, "Unselect", &Art(assets, "empty"), {0.5f, 1}, {0, -7}, {10, 10});
    entry.unselectIcon = Engine::Weak<Engine::Node>(&none);
    Engine::Image& check = Icon(entry, "Check", &Art(assets, "check"), {1, 1}, {-3, -3}, {8, 6});
    entry.checkIcon = Engine::Weak<Engine::Node>(&check);
    Engine::Text& level = Label(entry, "Level", assets, "sunflower_light", Engine::HorizontalAlignment::Center);
    level.Rect().Place({0.5f, 0}, {0, 12}, {width, 9});
    entry.levelLabel = Engine::Weak<Engine::Text>(&level);
    Engine::Text& parts = Label(entry, "Parts", assets, "snow", Engine::HorizontalAlignment::Center);
    parts.Rect().Place({0.5f, 0}, {0, 3}, {width, 9});
    entry.partsLabel = Engine::Weak<Engine::Text>(&parts);
}

// Returns a function that adds one finished entry to the list it is given. The width is captured
// by value, but the assets are captured by reference, as the function is stored in a screen and
// called after this one has returned.
Parts::SelectorFactory EntryFactory(const Engine::Assets& assets, float width = ENTRY_WIDTH) {
    return [&assets, width](Engine::Node& list) -> PartSelector& {
        auto& entry = list.AddChild<PartSelector>();
        // The position is left at zero because the list's grid layout sets the places. The width
        // has to match the cellWidth given to EntryGrid, since the labels inside the entry are
        // sized from it.
        entry.Rect().Place({0, 1}, {}, {width, ENTRY_HEIGHT});
        BuildEntryArt(entry, assets, width);
        return entry;
    };
}

// A row of entries from the left, wrapping after `columns`.
Engine::Node& EntryGrid(Engine::Node& parent, const char* name, Engine::Vector2 topLeft, Engine::Vector2 size,
                        int columns, float cellWidth = ENTRY_WIDTH) {
    // The caller's size must already hold the columns and their gaps. With 44 pixel cells and
    // three columns that is 3 * 44 + 2 * 4 = 140. The column count is fixed, so a fourth entry
    // starts a second row, 44 + 4 = 48 pixels below the first.
    auto& grid = parent.AddChild<Engine::Node>(name);
    grid.Rect().Place({0, 1}, topLeft, size);
    auto& layout = grid.SetLayoutGroup<Engine::GridLayout>();
    layout.cellSize = {cellWidth, ENTRY_HEIGHT};
    layout.spacing = {ENTRY_SPACING, ENTRY_SPACING};
    layout.constraint = Engine::GridLayout::Constraint::FixedColumnCount;
    layout.constraintCount = columns;
    return grid;
}

// The slot is lit while it is the one being chosen for: its "select" flag swaps the slot's frame.
std::shared_ptr<const Engine::AnimatorController> SlotController(const Engine::Assets& assets) {
    // Two single-frame states with a transition each way, so the frame follows the flag in both
    // directions. The flag's name comes from PartSlot, which keeps the controller and the slot on
    // the same string.
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->AddState("Normal", Engine::AnimationClip::Frames({&Art(assets, "entry")}));
    controller->AddState("Selected", Engine::AnimationClip::Frames({&Art(assets, "entry_on")}));
    const std::string flag(PartSlot::SELECT_FLAG);
    controller->AddTransition("Normal", "Selected").When(flag, true);
    controller->AddTransition("Selected", "Normal").When(flag, false);
    return controller;
}

void BuildPartsArt(Parts& screen, const Engine::Assets& assets) {
    Backdrop(screen, assets);
    // Stage returns the node that holds the truck, not the stage's outer node. The scrap button
    // further down relies on this when it asks for the holder's parent.
    Engine::Node& holder = Stage(screen, {MARGIN, -TOP}, {STAGE_WIDTH, STAGE_HEIGHT}, assets);
    screen.truckHolder = Engine::Weak<Engine::Node>(&holder);

    // The slots under the stage, each with its kind written above it.
    const char* kinds[] = {"WHEELS", "SHIELD", "CARGO"};
    // The slots start 4 pixels under the stage, and a further 9 are left for the line that names
    // the slot's kind. The kinds are read by slot number, so the array needs an entry for every
    // index below Parts::MAX_SLOTS.
    const float slotsTop = TOP + STAGE_HEIGHT + 4;
    for (int i = 0; i < Parts::MAX_SLOTS; ++i) {
        auto& slot = screen.AddChild<PartSlot>("Slot" + std::to_string(i));
        // One step is the entry's 40 pixels plus a gap of 8, so the slots begin 8, 56 and 104
        // pixels right of the margin. The kind label is 48 wide for the same reason: it fills the
        // step without reaching into the next slot's label.
        slot.Rect().Place({0, 1}, {MARGIN + static_cast<float>(i) * (ENTRY_WIDTH + 8) + 8, -(slotsTop + 9)},
                          {ENTRY_WIDTH, ENTRY_HEIGHT});
        BuildEntryArt(slot.Selector(), assets);
        Engine::Text& kind = Label(slot, "Kind", assets, "snow", Engine::HorizontalAlignment::Center);
        kind.SetText(kinds[i]);
        kind.Rect().Place({0.5f, 1}, {0, 9}, {ENTRY_WIDTH + 8, 9});
        auto& animator = slot.AddChild<Engine::Animator>("Animator", SlotController(assets));
        // The animator is a child of the slot, but the frame it changes belongs to the selector's
        // toggle, so the target has to be named. The crusher's and the crate's animators sit
        // directly under the image they animate and set no target.
        animator.SetTarget(&slot.Selector().Toggle());
        slot.animator = Engine::Weak<Engine::Animator>(&animator);
        Engine::Image& arrow = Icon(slot, "Upgrade", &Art(assets, "upgrade_arrow"), {0, 1}, {3, -3}, {7, 8});
        slot.upgradeIcon = Engine::Weak<Engine::Node>(&arrow);
        // A pixel further out than usual, clear of the selector's check mark.
        AddBadge(slot, Parts::SlotBadge(i), assets).Rect().anchoredPosition = {2, 2};
        // The position in partSlots is the slot's number, the same one used for its badge, so
        // slots must be added in rising order.
        screen.partSlots.emplace_back(&slot);
    }

    // The parts that fit the chosen slot, with the empty entry first.
    Engine::Image& listPanel = Panel(screen, "List", {COLUMN_LEFT, -TOP}, {COLUMN_WIDTH, ENTRY_HEIGHT + 8}, assets);
    // The panel is 8 pixels larger than the grid both ways, which leaves a 4 pixel border of paper
    // around the entries. The scrap screen's list is inset in the same way.
    Engine::Node& grid = EntryGrid(listPanel, "Entries", {4, -4}, {COLUMN_WIDTH - 8, ENTRY_HEIGHT}, 3);
    screen.listContent = Engine::Weak<Engine::Node>(&grid);
    screen.makeSelector = EntryFactory(assets);

    // The equipped part: its name, its effect and its upgrade.
    const float infoTop = TOP + ENTRY_HEIGHT + 12;
    // The list panel ends at TOP + ENTRY_HEIGHT + 8, so this one starts 4 pixels below it and
    // takes the height that remains above the bottom margin of the 180 pixel layout.
    Engine::Image& info =
        Panel(screen, "Info", {COLUMN_LEFT, -infoTop}, {COLUMN_WIDTH, 180 - infoTop - MARGIN}, assets);
    Engine::Text& name = Label(info, "Name", assets, "ink");
    name.Rect().Place({0, 1}, {6, -5}, {COLUMN_WIDTH - 12, 9});
    screen.partNameLabel = Engine::Weak<Engine::Text>(&name);
    Engine::Text& effect = Label(info, "Effect", assets, "pine");
    effect.SetWrapping(Engine::TextWrapping::Wrap);
    // Room for four lines of 9 pixels, from 16 to 52 below the panel's top. The text wraps, so a
    // long effect grows downwards towards the hint and the button, which are measured from the
    // panel's bottom.
    effect.Rect().Place({0, 1}, {6, -16}, {COLUMN_WIDTH - 12, 36});
    screen.effectLabel = Engine::Weak<Engine::Text>(&effect);
    Engine::Text& hint = Label(info, "Hint", assets, "asphalt");
    hint.SetText("Next level:");
    hint.Rect().Place({0, 0}, {6, BUTTON_HEIGHT + 8}, {COLUMN_WIDTH - 12, 9});
    screen.upgradeHint = Engine::Weak<Engine::Node>(&hint);
    Engine::Button& upgrade = PushButton(
        info, "Upgrade", "yellow", screen, [](Parts& s) { s.OnUpgradeButtonClick(); }, assets);
    upgrade.Rect().Place({0, 0}, {5, 5}, {COLUMN_WIDTH - 10, BUTTON_HEIGHT});
    // The label starts empty and is kept in upgradePriceLabel, so the price is the screen's to
    // write. The arrow beside it is fixed art and needs no reference.
    Engine::Text& price = ButtonLabel(upgrade, "", assets);
    screen.upgradePriceLabel = Engine::Weak<Engine::Text>(&price);
    Icon(upgrade, "Arrow", &Art(assets, "upgrade_arrow"), {0, 0.5f}, {5, 0}, {7, 8});
    screen.upgradeButton = Engine::Weak<Engine::Node>(&upgrade);

    // The scrap yard's door, in the stage's corner.
    Engine::Button& scrap = PushButton(
        *holder.Parent(), "Scrap", "blue", screen, [](Parts& s) { s.OpenScrapScreen(); }, assets);
    scrap.Rect().Place({1, 1}, {-3, -3}, {44, BUTTON_HEIGHT});
    ButtonLabel(scrap, "SCRAP", assets).SetColor(assets.Colors().Get("snow"));
}

// The idle picture is also the first frame of the crushing clip, so the machine starts each stroke
// from the position it rests in. Two frames at 3 per second make a stroke of about 0.67 seconds,
// repeated while ScrapScreen's flag is set.
std::shared_ptr<const Engine::AnimatorController> CrusherController(const Engine::Assets& assets) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->AddState("Still", Engine::AnimationClip::Frames({&Art(assets, "crusher_idle")}));
    controller->AddState(
        "Crushing", Engine::AnimationClip::Frames({&Art(assets, "crusher_idle"), &Art(assets, "crusher_down")}, 3));
    const std::string flag(ScrapScreen::CRUSHING_FLAG);
    controller->AddTransition("Still", "Crushing").When(flag, true);
    controller->AddTransition("Crushing", "Still").When(flag, false);
    return controller;
}

void BuildScrapArt(ScrapScreen& screen, const Engine::Assets& assets) {
    Backdrop(screen, assets);
    screen.assets = &assets;
    // Wider entries than the parts screen's: "12/2171" needs 42 pixels.
    constexpr float entryWidth = ENTRY_WIDTH + 4;
    // Three entries of 44, two gaps of 4 and a 4 pixel border on both sides: 132 + 8 + 8 = 148.
    // The list, the choice panel and the cover share this width, and the crusher gets what
    // remains.
    constexpr float leftWidth = 3 * entryWidth + 2 * ENTRY_SPACING + 8;

    // The truck's parts, three to a row.
    Engine::Image& listPanel = Panel(screen, "List", {MARGIN, -TOP}, {leftWidth, 2 * ENTRY_HEIGHT + 12}, assets);
    // Two rows fit: 2 * 44 + 4 = 92 pixels, inside a panel of 100. The factory below is given the
    // same entryWidth as the cells here; the two have to change together.
    Engine::Node& grid = EntryGrid(listPanel, "Entries", {4, -4}, {leftWidth - 8, 2 * ENTRY_HEIGHT + 4}, 3, entryWidth);
    screen.listContent = Engine::Weak<Engine::Node>(&grid);
    screen.makeSelector = EntryFactory(assets, entryWidth);

    // The chosen part and how many of its duplicates go in.
    const float chooseTop = TOP + 2 * ENTRY_HEIGHT + 16;
    Engine::Image& choose =
        Panel(screen, "Choice", {MARGIN, -chooseTop}, {leftWidth, 180 - chooseTop - MARGIN}, assets);
    // The part's icon and the empty mark are both centred 13 pixels in from the panel's corner (5
    // + 8 and 8 + 5), so one can replace the other without a shift. The screen holds a reference
    // to each to switch between them.
    Engine::Image& icon = Icon(choose, "PartIcon", nullptr, {0, 1}, {5, -5}, {16, 16});
    screen.partIcon = Engine::Weak<Engine::Image>(&icon);
    Engine::Image& none = Icon(choose, "NoPartIcon", &Art(assets, "empty"), {0, 1}, {8, -8}, {10, 10});
    screen.noPartIcon = Engine::Weak<Engine::Node>(&none);
    Engine::Text& name = Label(choose, "Name", assets, "ink");
    name.Rect().Place({0, 1}, {25, -5}, {leftWidth - 30, 9});
    screen.partNameLabel = Engine::Weak<Engine::Text>(&name);
    Engine::Text& amount = Label(choose, "Amount", assets, "asphalt");
    amount.Rect().Place({0, 1}, {25, -14}, {30, 9});
    screen.amountLabel = Engine::Weak<Engine::Text>(&amount);
    Engine::Text& reward = Label(choose, "Reward", assets, "rust", Engine::HorizontalAlignment::Right);
    // The number is right-aligned and ends 16 pixels from the panel's edge, while the scrap icon
    // covers 15 to 5. The figure therefore grows to the left and stays one pixel clear of the icon
    // however many digits it has, up to its width of 50.
    reward.Rect().Place({1, 1}, {-16, -14}, {50, 9});
    screen.rewardLabel = Engine::Weak<Engine::Text>(&reward);
    Engine::Text& scrapIcon = Label(choose, "ScrapIcon", assets, "rust");
    scrapIcon.SetText("<sprite=11>");
    scrapIcon.Rect().Place({1, 1}, {-5, -14}, {10, 9});
    auto& slider = choose.AddChild<Engine::Slider>("Slider");
    slider.SetSprites(&Art(assets, "slider_track"), &Art(assets, "slider_fill"), &Art(assets, "slider_handle"));
    slider.Rect().Place({0.5f, 0}, {0, 6}, {leftWidth - 16, 9});
    screen.slider = Engine::Weak<Engine::Slider>(&slider);

    // The in-progress cover: the choice waits while the crusher works.
    auto& cover = screen.AddChild<Engine::Image>("InProgress");
    // Spans the list as well as the choice, from the top of the first panel to the bottom margin,
    // so neither the part nor the amount can be changed by a press while it is shown. The
    // crusher's own buttons lie to its right and stay usable.
    cover.Rect().Place({0, 1}, {MARGIN, -TOP}, {leftWidth, 180 - TOP - MARGIN});
    cover.SetColor(assets.Colors().Get("ink").WithAlpha(0.55f));
    cover.SetRaycastTarget(true); // the choice takes no presses meanwhile
    Engine::Text& busy =
        Label(cover, "Text", assets, "snow", Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    busy.SetText("CRUSHER IN USE");
    busy.Rect().Stretch();
    screen.inProgressOverlay = Engine::Weak<Engine::Node>(&cover);

    // The crusher and its controls.
    constexpr float right = MARGIN + leftWidth + 6;
    // What is left of the 320 pixels after both margins, the 148 pixel left column and the gap of
    // 6, that is 166 minus twice MARGIN. Widening the entries narrows the crusher's texts and
    // buttons by three times as much.
    constexpr float rightWidth = 320 - right - MARGIN;
    Engine::Image& yard = Sliced(screen, "Crusher", assets.GetSprite("ui/truck_screens/stats_panel"));
    yard.Rect().Place({0, 1}, {right, -TOP}, {rightWidth, 180 - TOP - MARGIN});
    Engine::Text& title = Label(yard, "Title", assets, "sunflower_light", Engine::HorizontalAlignment::Center);
    title.SetText("CRUSHER");
    title.Rect().Place({0.5f, 1}, {0, -4}, {rightWidth, 9});
    const Engine::Sprite& still = Art(assets, "crusher_idle");
    // Drawn at the sprite's own size, so a taller crusher picture reaches further down towards the
    // status text, which starts 46 pixels below the panel's top.
    Engine::Image& machine = Icon(yard, "Machine", &still, {0.5f, 1}, {0, -15}, still.Size());
    auto& animator = machine.AddChild<Engine::Animator>("Animator", CrusherController(assets));
    screen.crusherAnimator = Engine::Weak<Engine::Animator>(&animator);
    Engine::Text& status = Label(yard, "Status", assets, "snow", Engine::HorizontalAlignment::Center);
    status.SetWrapping(Engine::TextWrapping::Wrap);
    status.Rect().Place({0.5f, 1}, {0, -46}, {rightWidth - 8, 18});
    screen.crusherStatusLabel = Engine::Weak<Engine::Text>(&status);
    Engine::Text& crusherReward = Label(yard, "Reward", assets, "rust_light", Engine::HorizontalAlignment::Right);
    crusherReward.Rect().Place({0.5f, 1}, {-8, -70}, {40, 9});
    screen.crusherRewardLabel = Engine::Weak<Engine::Text>(&crusherReward);
    Engine::Text& crusherIcon = Label(yard, "ScrapIcon", assets, "rust");
    crusherIcon.SetText("<sprite=11>");
    crusherIcon.Rect().Place({0.5f, 1}, {18, -70}, {10, 9});

    // PARTS stands 5 pixels above the panel's bottom, so this is its top edge plus a gap of 3.
    // CRUSH, COLLECT and the finish button all use this height and the same size: they are one
    // place for three stages of the work, and the screen keeps a reference to each so that it can
    // show the one that applies.
    const float buttonsY = 5 + BUTTON_HEIGHT + 3;
    Engine::Button& start = PushButton(
        yard, "ScrapButton", "yellow", screen, [](ScrapScreen& s) { s.StartScraping(); }, assets);
    start.Rect().Place({0.5f, 0}, {0, buttonsY}, {rightWidth - 12, BUTTON_HEIGHT + 7});
    ButtonLabel(start, "CRUSH", assets);
    screen.scrapButton = Engine::Weak<Engine::Node>(&start);
    Engine::Button& collect = PushButton(
        yard, "CollectButton", "green", screen, [](ScrapScreen& s) { s.CollectReward(); }, assets);
    collect.Rect().Place({0.5f, 0}, {0, buttonsY}, {rightWidth - 12, BUTTON_HEIGHT + 7});
    ButtonLabel(collect, "COLLECT", assets);
    screen.collectButton = Engine::Weak<Engine::Node>(&collect);
    Engine::Button& finish = PushButton(
        yard, "FinishButton", "yellow", screen, [](ScrapScreen& s) { s.InstantFinishScraping(); }, assets);
    finish.Rect().Place({0.5f, 0}, {0, buttonsY}, {rightWidth - 12, BUTTON_HEIGHT + 7});
    // The text is filled in by the screen through finishButtonLabel. Wrapping and middle alignment
    // let it run to more than one line within the button, which is 7 pixels taller than the usual
    // one.
    Engine::Text& finishLabel = ButtonLabel(finish, "", assets);
    finishLabel.SetWrapping(Engine::TextWrapping::Wrap);
    finishLabel.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    screen.finishButtonLabel = Engine::Weak<Engine::Text>(&finishLabel);
    screen.finishButton = Engine::Weak<Engine::Node>(&finish);
    Engine::Button& parts = PushButton(
        yard, "PartsButton", "blue", screen, [](ScrapScreen& s) { s.OpenPartsScreen(); }, assets);
    parts.Rect().Place({0.5f, 0}, {0, 5}, {rightWidth - 12, BUTTON_HEIGHT});
    ButtonLabel(parts, "PARTS", assets).SetColor(assets.Colors().Get("snow"));
}

// No transitions are added, so these states do not lead on to one another by themselves. The
// popup's PlayCrate takes a state by name, and a state renamed here has to be renamed where the
// popup asks for it.
std::shared_ptr<const Engine::AnimatorController> CrateController(const Engine::Assets& assets) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    Engine::AnimationClip appear =
        Engine::AnimationClip::Frames({&Art(assets, "crate_closed")}, CRATE_FRAME_RATE, false);
    // The crate grows from a quarter of its size to full size in 0.3 seconds. Both axes use the
    // same curve, as different ones would stretch the picture on the way.
    appear.scaleX = Engine::AnimationCurve::EaseInOut(0, 0.25f, 0.3f, 1);
    appear.scaleY = Engine::AnimationCurve::EaseInOut(0, 0.25f, 0.3f, 1);
    controller->AddState("RewardCrateAppear", appear);
    // Three of the four frames are the closed crate, so it twitches for a sixth of a second and
    // then rests for half a second before the next shake.
    controller->AddState("RewardCrateIdle",
                         Engine::AnimationClip::Frames({&Art(assets, "crate_closed"), &Art(assets, "crate_closed"),
                                                        &Art(assets, "crate_shake"), &Art(assets, "crate_closed")},
                                                       CRATE_FRAME_RATE));
    controller->AddState("RewardCrateOpen",
                         Engine::AnimationClip::Frames({&Art(assets, "crate_shake"), &Art(assets, "crate_closed"),
                                                        &Art(assets, "crate_shake"), &Art(assets, "crate_lifting")},
                                                       CRATE_FRAME_RATE * 2, false));
    controller->AddState("RewardCrateOpened", Engine::AnimationClip::Frames({&Art(assets, "crate_open")}));
    return controller;
}

void BuildDetailsCardArt(PartDetailsCard& card, const Engine::Assets& assets) {
    card.assets = &assets;
    // Each rarity is a set of backlight, frame and two colours, given in the order of the struct's
    // members. The card gets all three sets here and can change rarity without asking for sprites
    // again.
    card.common = {&Art(assets, "backlight"), &Art(assets, "card_common"), assets.Colors().Get("sand_dark"),
                   assets.Colors().Get("wood")};
    card.rare = {&Art(assets, "backlight"), &Art(assets, "card_rare"), assets.Colors().Get("sky"),
                 assets.Colors().Get("sky_dark")};
    card.epic = {&Art(assets, "backlight"), &Art(assets, "card_epic"), assets.Colors().Get("plum"),
                 assets.Colors().Get("plum")};
    card.Rect().Place({0.5f, 0.5f}, {0, 4}, {DETAILS_WIDTH, DETAILS_HEIGHT});
    auto& face = card.AddChild<Engine::Button>("Face");
    // The common frame is a starting picture. A Button is also an Image, so the face is stored
    // below as the card's background, whose sprite can be exchanged for the rare or epic one. Both
    // button sprites are the same, so the frame does not differ between them.
    face.SetSprites({&Art(assets, "card_common"), &Art(assets, "card_common"), nullptr});
    face.SetType(Engine::ImageType::Sliced);
    face.Rect().Stretch();
    (void)face.onClick.Add([target = Engine::Weak<PartDetailsCard>(&card)] {
        // The handler holds a weak reference and looks the card up at each press, so a press after
        // the card is gone does nothing. The crate's handler does the same with the popup.
        if (PartDetailsCard* shown = target.Get()) {
            shown->OnClick();
        }
    });
    card.background = Engine::Weak<Engine::Image>(&face);
    // Paper inside the rarity's frame, so every line reads on any of them.
    Engine::Image& paper = Sliced(face, "Paper", assets.GetSprite("ui/dialog/window"));
    paper.Rect().Stretch(5, 5, 5, 19);
    Engine::Image& ribbon = Sliced(face, "Ribbon", Art(assets, "ribbon"));
    ribbon.Rect().Place({0.5f, 1}, {0, -4}, {DETAILS_WIDTH - 8, 13});
    card.ribbon = Engine::Weak<Engine::Image>(&ribbon);
    Engine::Text& name =
        Label(ribbon, "Name", assets, "snow", Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    name.Rect().Stretch(0, 1, 0, 0);
    card.partName = Engine::Weak<Engine::Text>(&name);
    Engine::Text& truck = Label(face, "Truck", assets, "ink", Engine::HorizontalAlignment::Center);
    truck.Rect().Place({0.5f, 1}, {0, -21}, {DETAILS_WIDTH - 8, 18});
    card.truckText = Engine::Weak<Engine::Text>(&truck);
    Engine::Image& glow = Sliced(face, "Backlight", Art(assets, "backlight"));
    glow.Rect().Place({0.5f, 1}, {0, -39}, {28, 28});
    card.backlight = Engine::Weak<Engine::Image>(&glow);
    // A child of the backlight, not of the face, so the part stays centred in its glow wherever
    // the glow is moved.
    Engine::Image& image = Icon(glow, "Part", nullptr, {0.5f, 0.5f}, {}, {16, 16});
    card.partImage = Engine::Weak<Engine::Image>(&image);
    Engine::Text& count = Label(face, "Count", assets, "ink", Engine::HorizontalAlignment::Left);
    count.Rect().Place({0.5f, 1}, {34, -49}, {30, 9});
    card.countLabel = Engine::Weak<Engine::Text>(&count);
    Engine::Text& levelTitle = Label(face, "LevelTitle", assets, "asphalt");
    levelTitle.SetText("LVL");
    levelTitle.Rect().Place({0, 0}, {8, 26}, {20, 9});
    Engine::Text& level = Label(face, "Level", assets, "ink");
    level.Rect().Place({0, 0}, {28, 26}, {20, 9});
    card.levelLabel = Engine::Weak<Engine::Text>(&level);
    Engine::Text& progress = Label(face, "Progress", assets, "ink", Engine::HorizontalAlignment::Right);
    progress.Rect().Place({1, 0}, {-8, 26}, {60, 9});
    card.progressText = Engine::Weak<Engine::Text>(&progress);
    ProgressBar& bar = AddProgressBar(face, "Bar", assets);
    bar.Rect().Place({0.5f, 0}, {0, 18}, {DETAILS_WIDTH - 16, 5});
    card.progressBar = Engine::Weak<ProgressBar>(&bar);
    Engine::Image& arrow = Icon(face, "Arrow", &Art(assets, "upgrade_arrow"), {1, 0}, {-8, 38}, {7, 8});
    card.upgradeArrow = Engine::Weak<Engine::Node>(&arrow);
    Engine::Text& tap = Label(face, "Tap", assets, "asphalt", Engine::HorizontalAlignment::Center);
    tap.SetText("tap to continue");
    tap.Rect().Place({0.5f, 0}, {0, 5}, {DETAILS_WIDTH - 8, 9});
}

// Makes one small card for the popup's row. The caller supplies the click action, which is moved
// into the button, so this function needs to know nothing of the popup or of which reward the card
// stands for.
RewardView& BuildGridCard(Engine::Node& grid, std::function<void()> onClick, const Engine::Assets& assets) {
    auto& card = grid.AddChild<RewardView>("Card");
    card.Rect().Place({0, 1}, {}, {CARD_WIDTH, CARD_HEIGHT});
    auto& face = card.AddChild<Engine::Button>("Face");
    face.SetSprites({&Art(assets, "card_common"), &Art(assets, "card_common"), nullptr});
    face.SetType(Engine::ImageType::Sliced);
    face.Rect().Stretch();
    (void)face.onClick.Add(std::move(onClick));
    // The references handed to RewardView are what let the card be filled in afterwards: the
    // background for the rarity, the icon for the part and the label for the count. Until then it
    // shows the common frame.
    card.backgroundImage = Engine::Weak<Engine::Image>(&face);
    Engine::Image& icon = Icon(face, "Icon", nullptr, {0.5f, 1}, {0, -3}, {16, 16});
    card.icon = Engine::Weak<Engine::Image>(&icon);
    Engine::Text& count = Label(face, "Count", assets, "snow", Engine::HorizontalAlignment::Center);
    count.Rect().Place({0.5f, 0}, {0, 2}, {CARD_WIDTH, 9});
    card.descriptionLabel = Engine::Weak<Engine::Text>(&count);
    return card;
}

void BuildChestArt(PartsChestPopup& popup, const Engine::Assets& assets) {
    popup.Rect().Stretch();
    popup.assets = &assets;
    popup.commonCardBackground = &Art(assets, "card_common");
    popup.rareCardBackground = &Art(assets, "card_rare");
    popup.epicCardBackground = &Art(assets, "card_epic");

    Engine::Image& board = Sliced(popup, "Board", assets.GetSprite("ui/truck_screens/stats_panel"));
    board.SetRaycastTarget(true); // presses that miss the crate and the cards stop here
    // On a popup 180 pixels high the board covers 14 to 154 from the bottom. The crate, the cards
    // (40 to 70) and the OK button (from 21) are children of the popup, not of the board, so
    // moving the board does not move them.
    board.Rect().Place({0.5f, 0.5f}, {0, -6}, {236, 140});
    Engine::Text& heading = Label(board, "Title", assets, "sunflower_light", Engine::HorizontalAlignment::Center);
    heading.SetText("NEW PARTS!");
    heading.Rect().Place({0.5f, 1}, {0, -5}, {120, 9});

    const Engine::Sprite& closed = Art(assets, "crate_closed");
    auto& crate = popup.AddChild<Engine::Button>("Crate");
    crate.SetSprites({&closed, &closed, nullptr});
    // The crate takes the closed sprite's own size as its press area, and the animation's frames
    // are shown in that same rectangle.
    crate.Rect().Place({0.5f, 0.5f}, {0, 14}, closed.Size());
    (void)crate.onClick.Add([target = Engine::Weak<PartsChestPopup>(&popup)] {
        if (PartsChestPopup* shown = target.Get()) {
            shown->OnCrateClick();
        }
    });
    auto& animator = crate.AddChild<Engine::Animator>("Animator", CrateController(assets));
    popup.crateAnimator = Engine::Weak<Engine::Animator>(&animator);

    auto& grid = popup.AddChild<Engine::Node>("Cards");
    // Cards sit in one centred row: five take 5 * 36 + 4 * 3 = 192 of the 228 pixels. Because the
    // row is centred, the cards already placed shift to the left as new ones join.
    grid.Rect().Place({0.5f, 0}, {0, 40}, {228, CARD_HEIGHT});
    auto& row = grid.SetLayoutGroup<Engine::HorizontalLayout>();
    row.spacing = 3;
    row.childAlignment = Engine::Alignment::MiddleCenter;
    popup.cardParent = Engine::Weak<Engine::Node>(&grid);
    // The popup calls this when it needs another card, so the row starts empty. It passes the row
    // in as the parent, and the lambda captures nothing but the assets.
    popup.makeCard = [&assets](Engine::Node& parent, std::function<void()> onClick) -> RewardView& {
        return BuildGridCard(parent, std::move(onClick), assets);
    };

    // OK goes through the same OnBackButtonClick as the back button, so closing the popup has one
    // path and whatever that path does applies to both.
    Engine::Button& ok = PushButton(
        popup, "OK", "yellow", popup, [](PartsChestPopup& s) { s.OnBackButtonClick(); }, assets);
    ok.Rect().Place({0.5f, 0}, {0, 21}, {72, BUTTON_HEIGHT});
    ButtonLabel(ok, "OK", assets);
    popup.okButton = Engine::Weak<Engine::Node>(&ok);

    auto& details = popup.AddChild<PartDetailsCard>();
    BuildDetailsCardArt(details, assets);
    popup.detailsCard = Engine::Weak<PartDetailsCard>(&details);
}

} // namespace

// Must be called once the game and the popups node exist, since both become parents here. The
// screens are hidden last, after both branches have finished adding children.
void BuildPartsScreens(Game& game, Engine::Node& popups, const Engine::Assets* assets) {
    auto& parts = game.AddChild<Parts>();
    auto& scrap = game.AddChild<ScrapScreen>();
    auto& chest = popups.AddChild<PartsChestPopup>();
    PlaceFullScreen(parts, game);
    PlaceFullScreen(scrap, game);
    if (assets != nullptr) {
        BuildPartsArt(parts, *assets);
        BuildScrapArt(scrap, *assets);
        BuildChestArt(chest, *assets);
    } else {
        // Without assets only the nodes the logic needs are made: the lists, the slots, the card
        // row and the details card. Labels, icons, animators and buttons are not set here, nor are
        // the makeSelector and makeCard factories, so the screens' code has to cope with empty
        // references.
        auto& list = parts.AddChild<Engine::Node>("Entries");
        parts.listContent = Engine::Weak<Engine::Node>(&list);
        // The slots are numbered and named as in BuildPartsArt, so a slot index means the same
        // with and without pictures.
        for (int i = 0; i < Parts::MAX_SLOTS; ++i) {
            parts.partSlots.emplace_back(&parts.AddChild<PartSlot>("Slot" + std::to_string(i)));
        }
        auto& scrapList = scrap.AddChild<Engine::Node>("Entries");
        scrap.listContent = Engine::Weak<Engine::Node>(&scrapList);
        // BuildChestArt stretches the popup itself, so this branch has to do it too.
        chest.Rect().Stretch();
        auto& cards = chest.AddChild<Engine::Node>("Cards");
        chest.cardParent = Engine::Weak<Engine::Node>(&cards);
        chest.detailsCard = Engine::Weak<PartDetailsCard>(&chest.AddChild<PartDetailsCard>());
    }
    parts.SetActive(false);
    scrap.SetActive(false);
    chest.SetActive(false);
}

} // namespace Kivvy
