/*
 * Builds the node tree of the fleet and collection screen under the game: a backdrop, two sections
 * with scrolling grids and their small buttons, and the two tabs. Cards aren't built up front;
 * each section gets a template function and calls it when its pool is short. The builders create
 * nodes and hand weak references to the cards and sections, which change them later. Without
 * assets the same tree is made, but with no sprites, fonts or palette colours. The templates keep
 * the assets pointer, so the assets must outlive the screen.
 */
#include "fleet/FleetCollectionArt.h"

#include <string>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/TiledImage.h"
#include "engine/scene/GridLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "fleet/FleetCollection.h"
#include "shell/Game.h"
#include "ui/ProgressBar.h"
#include "ui/TopPanel.h"
#include "ui/WidgetArt.h"
#include "world/EnRouteBackgroundSetter.h"

namespace Kivvy {
namespace {

// Reference pixels of the 320 x 180 layout.
constexpr float TOP = 26; // below the top bar
constexpr float TAB_HEIGHT = 14;
constexpr float TAB_WIDTH = 64;
// The tabs run from 26 to 40 below the top edge; two more pixels put the grid at 42.
constexpr float GRID_TOP = TOP + TAB_HEIGHT + 2;
// Two columns need 2 * 148 + 4 = 300 of the 320 pixels, which leaves 10 on each side, just over
// the sections' minimum padding of 9. A wider card could cost a column.
constexpr Engine::Vector2 CARD{148, 60}; // a truck with its longest trailer fits
constexpr Engine::Vector2 SPACING{4, 4};
// The ribbon starts at 3 and is 11 high, so it ends at 14, three pixels below the wheels.
constexpr float TRUCK_FLOOR = 17; // the wheels stand here, above the ribbon
// The order must match the values of CargoType from 0 to 4, because CargoRow casts the index to
// the type.
constexpr const char* CARGO_ICONS[] = {"crate", "animal", "frozen_goods", "super_heavy_load", "liquid"};

// Returns a pointer to a sprite the assets keep, or null without assets. The name is the path
// under "ui/fleet/".
const Engine::Sprite* Art(const Engine::Assets* assets, const std::string& name) {
    return assets != nullptr ? &assets->GetSprite("ui/fleet/" + name) : nullptr;
}

Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets* assets, const char* color,
                    Engine::HorizontalAlignment horizontal = Engine::HorizontalAlignment::Center) {
    auto& label = parent.AddChild<Engine::Text>(name);
    if (assets != nullptr) {
        label.SetFont(&assets->DefaultFont());
        label.SetTextSprites(assets->TextSprites());
        label.SetColor(assets->Colors().Get(color));
    }
    // Labels lie over the card's button; as raycast targets they would take its clicks.
    label.SetRaycastTarget(false);
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetAlignment(horizontal, Engine::VerticalAlignment::Middle);
    return label;
}

Engine::Image& Sliced(Engine::Node& parent, const char* name, const Engine::Sprite* sprite) {
    auto& image = parent.AddChild<Engine::Image>(name, sprite);
    image.SetType(Engine::ImageType::Sliced);
    // Faces and ribbons are decoration, so clicks must pass them too.
    image.SetRaycastTarget(false);
    return image;
}

// A band at the card's foot with a centred text.
Engine::Text& Ribbon(Engine::Node& card, const char* name, const char* sprite, const Engine::Assets* assets,
                     Engine::Weak<Engine::Node>& ribbon) {
    // The band goes out through the reference parameter, so that a card can show or hide the
    // ribbon as a whole, and the text is returned so that it can be filled in.
    Engine::Image& band = Sliced(card, name, Art(assets, sprite));
    band.Rect().Place({0.5f, 0}, {0, 3}, {CARD.x - 8, 11});
    ribbon = Engine::Weak<Engine::Node>(&band);
    // Compares the sprite's name, so renaming the price ribbon's sprite would also change its text
    // colour.
    Engine::Text& text = Label(band, "Text", assets, std::string(sprite) == "ribbon_price" ? "ink" : "snow");
    text.Rect().Stretch(2, 1, 2, 0);
    return text;
}

// The kinds the truck carries, as icons with their capacities, in a row under the name.
template <class Pairs> void CargoRow(Engine::Node& card, Pairs& pairs, const Engine::Assets* assets) {
    // Appends one entry per cargo kind, in the order of CargoType, each with its slot and its
    // amount text. The list should start empty, so that entry k belongs to kind k. The row itself
    // isn't returned; it can be reached as the parent of a slot.
    auto& row = card.AddChild<Engine::Node>("Cargo");
    row.Rect().Place({1, 1}, {-5, -4}, {70, 8});
    auto& layout = row.SetLayoutGroup<Engine::HorizontalLayout>();
    layout.childAlignment = Engine::Alignment::UpperRight;
    layout.spacing = 2;
    for (int kind = 0; kind < 5; ++kind) {
        auto& slot = row.AddChild<Engine::Node>(CARGO_ICONS[kind]);
        slot.Rect().sizeDelta = {18, 8};
        auto& icon = slot.AddChild<Engine::Image>("Icon", assets != nullptr
                                                               ? &assets->GetSprite(std::string("text_sprites/") +
                                                                                    CARGO_ICONS[kind])
                                                               : nullptr);
        icon.Rect().Place({0, 0.5f}, {}, {8, 8});
        icon.SetRaycastTarget(false);
        Engine::Text& amount = Label(slot, "Amount", assets, "ink", Engine::HorizontalAlignment::Left);
        // The icon is 8 wide, so the number starts at 9 with a pixel between them.
        amount.Rect().Place({0, 0.5f}, {9, 0}, {10, 9});
        pairs.push_back({static_cast<CargoType>(kind), Engine::Weak<Engine::Node>(&slot),
                         Engine::Weak<Engine::Text>(&amount)});
    }
    return;
}

// Covers the whole card, so a click anywhere on it counts. The button's own image is the card's
// frame, which is why the cards keep it as frameImage too. The same sprite fills all three places,
// so the frame doesn't change between the button's states.
Engine::Button& CardButton(Engine::Node& card, const Engine::Assets* assets) {
    auto& button = card.AddChild<Engine::Button>("Button");
    button.Rect().Stretch();
    const Engine::Sprite* frame = Art(assets, "frame_common");
    button.SetSprites({frame, frame, frame});
    button.SetType(Engine::ImageType::Sliced);
    return button;
}

// Builds one owned truck's card. Children are added from back to front: face, road, frame, then
// name, cargo, truck and the strip at the foot. The frame starts as the common one, and the
// section replaces it by rarity at each load.
FleetTruckCard& BuildFleetCard(Engine::Node& grid, Game& game, const Engine::Assets* assets) {
    auto& card = grid.AddChild<FleetTruckCard>("TruckCard");
    card.Rect().sizeDelta = CARD;
    Engine::Image& face = Sliced(card, "Face", Art(assets, "face_owned"));
    face.Rect().Stretch(2, 2, 2, 2);

    // The road behind a travelling truck, the road screen's own layers.
    auto& backdrop = card.AddChild<EnRouteBackgroundSetter>("Background");
    // The top inset of 12 keeps the road clear of the name, which starts 3 below the edge and is 9
    // high.
    backdrop.Rect().Stretch(3, 3, 3, 12);
    for (const char* layer : {"BackgroundLayer", "VisualsLayer", "ForegroundLayer"}) {
        auto& image = backdrop.AddChild<Engine::TiledImage>(layer);
        image.Rect().Stretch();
        (std::string(layer) == "BackgroundLayer"   ? backdrop.backgroundImage
         : std::string(layer) == "VisualsLayer" ? backdrop.visualsImage
                                                   : backdrop.foregroundImage) = &image;
    }
    // Raises the foot of the middle layer by 14; the other two fill the backdrop.
    backdrop.visualsImage.Get()->Rect().Stretch(0, 14, 0, 0);
    // Starts hidden, as does the progress strip further down, so a new card shows no trip.
    backdrop.SetActive(false);
    card.enRouteBackground = &backdrop;

    Engine::Button& button = CardButton(card, assets);
    card.frameImage = Engine::Weak<Engine::Image>(&button);
    (void)button.onClick.Add([target = Engine::Weak<FleetTruckCard>(&card)] {
        // The handler holds the card weakly, so a click that comes after the card is destroyed
        // does nothing.
        if (FleetTruckCard* clicked = target.Get()) {
            clicked->OnCardClick();
        }
    });

    Engine::Text& name = Label(card, "Name", assets, "ink", Engine::HorizontalAlignment::Left);
    name.Rect().Place({0, 1}, {5, -3}, {70, 9});
    card.truckNameText = &name;
    CargoRow(card, card.cargoPairs, assets);
    // Finds the row through its first slot, so CargoRow must have added at least one entry before
    // this.
    card.cargoParent = Engine::Weak<Engine::Node>(card.cargoPairs.front().cargoParentObject.Get()->Parent());

    auto& slot = card.AddChild<Engine::Node>("TruckParent");
    // Spans 17 to 47 from the foot, just under the name, whose lower edge is at 60 - 3 - 9 = 48.
    slot.Rect().Place({0.5f, 0}, {0, TRUCK_FLOOR}, {CARD.x - 6, 30});
    card.truckParent = &slot;

    card.cityNameText = &Ribbon(card, "CityRibbon", "ribbon_city", assets, card.cityNameRibbonObject);

    // The trip: a bar with its shine over the countdown.
    auto& progress = card.AddChild<Engine::Node>("Progress");
    // Runs from 2 to 17, right up to the truck's floor, and so over the city ribbon: the two are
    // meant to be shown in turn. The bar takes the upper 5 pixels and the countdown the lower 9,
    // leaving one between them.
    progress.Rect().Place({0.5f, 0}, {0, 2}, {CARD.x - 8, 15});
    ProgressBar* bar = nullptr;
    if (assets != nullptr) {
        bar = &AddProgressBar(progress, "Bar", *assets);
    } else {
        // A plain bar stands in without assets, so the card's progress references are set either
        // way.
        bar = &progress.AddChild<ProgressBar>("Bar");
    }
    bar->Rect().Place({0.5f, 1}, {}, {CARD.x - 8, 5});
    auto& shine = bar->AddChild<Engine::Image>("Shine", Art(assets, "shine"));
    shine.Rect().Place({0, 0.5f}, {}, {3, 2});
    shine.SetRaycastTarget(false);
    Engine::Text& countdown = Label(progress, "Text", assets, "snow");
    countdown.Rect().Place({0.5f, 0}, {0, 0}, {CARD.x - 8, 9});
    card.progressBar.progressParent = &progress;
    card.progressBar.progressRect = Engine::Weak<ProgressBar>(bar);
    card.progressBar.progressText = &countdown;
    card.progressBar.effectImage = &shine;
    // Takes a length despite its name: the bar's width, 148 - 8 = 140. Change it together with the
    // bar.
    card.progressBar.loopDuration = CARD.x - 8;
    card.progressBar.startPosition = -12;
    progress.SetActive(false);

    // The name, the city ribbon and the progress strip are left out of this list.
    card.objectsWithImagesToGreyOut = {Engine::Weak<Engine::Node>(&face), Engine::Weak<Engine::Node>(&button),
                                       Engine::Weak<Engine::Node>(&slot),
                                       Engine::Weak<Engine::Node>(card.cargoParent.Get())};
    (void)game;
    return card;
}

// Builds one catalogue card. It has no road or progress strip, but three ribbons stacked on the
// same spot for owned, for sale and locked. Unlike the fleet card it carries its own frame and
// face sprites, because the collection section hands it only the truck and its state.
CollectionTruckCard& BuildCollectionCard(Engine::Node& grid, const Engine::Assets* assets) {
    auto& card = grid.AddChild<CollectionTruckCard>("CollectionCard");
    card.Rect().sizeDelta = CARD;
    Engine::Image& face = Sliced(card, "Face", Art(assets, "face_owned"));
    face.Rect().Stretch(2, 2, 2, 2);
    card.cardBackgroundImage = &face;
    Engine::Button& button = CardButton(card, assets);
    card.frameImage = Engine::Weak<Engine::Image>(&button);
    // The same node as frameImage, kept here as a button.
    card.button = &button;
    (void)button.onClick.Add([target = Engine::Weak<CollectionTruckCard>(&card)] {
        if (CollectionTruckCard* clicked = target.Get()) {
            clicked->OnCardClick();
        }
    });
    Engine::Text& name = Label(card, "Name", assets, "ink", Engine::HorizontalAlignment::Left);
    name.Rect().Place({0, 1}, {5, -3}, {70, 9});
    card.truckNameText = &name;
    CargoRow(card, card.cargoPairs, assets);
    auto& slot = card.AddChild<Engine::Node>("TruckParent");
    slot.Rect().Place({0.5f, 0}, {0, TRUCK_FLOOR}, {CARD.x - 6, 30});
    card.truckParent = &slot;

    // A locked truck sits behind a grey veil.
    Engine::Image& veil = card.AddChild<Engine::Image>("LockedOverlay");
    veil.Rect().Stretch(2, 2, 2, 2);
    veil.SetColor(Engine::Color{0.2f, 0.2f, 0.25f, 0.45f});
    // The veil lies over the button and must let clicks through, since a locked card still opens
    // the truck's stats. The ribbons are added after it so that it doesn't cover them.
    veil.SetRaycastTarget(false);
    card.lockedOverlay = &veil;

    // A local reference is enough for the band, and the text isn't kept, because "OWNED" never
    // changes.
    Engine::Weak<Engine::Node> ownedRibbon;
    Ribbon(card, "OwnedRibbon", "ribbon_owned", assets, ownedRibbon).SetText("OWNED");
    card.ownedRibbonObject = ownedRibbon;
    card.priceRibbonText = &Ribbon(card, "PriceRibbon", "ribbon_price", assets, card.priceRibbonObject);
    Engine::Text& lockText = Ribbon(card, "LockedRibbon", "ribbon_locked", assets, card.lockedRibbonObject);
    // Replaces the inset Ribbon had set: the lock starts at 3 and is 7 wide, so the text begins at
    // 10.
    lockText.Rect().Stretch(10, 1, 2, 0);
    card.lockLvlText = &lockText;
    // Needs the band that Ribbon has just stored in lockedRibbonObject, so it can't move above
    // that call.
    auto& lock = card.lockedRibbonObject.Get()->AddChild<Engine::Image>("Lock", Art(assets, "lock"));
    lock.Rect().Place({0, 0.5f}, {3, 0}, {7, 8});
    lock.SetRaycastTarget(false);

    card.commonFrameSprite = Art(assets, "frame_common");
    card.rareFrameSprite = Art(assets, "frame_rare");
    card.epicFrameSprite = Art(assets, "frame_epic");
    card.ownedBackgroundSprite = Art(assets, "face_owned");
    card.availableBackgroundSprite = Art(assets, "face_available");
    card.lockedBackgroundSprite = Art(assets, "face_locked");
    return card;
}

// The scrolling grid of a section, under the tabs.
Engine::ScrollView& Grid(Engine::Node& section) {
    Engine::ScrollView& list = AddVerticalScroll(section, "Scroll");
    list.Rect().Stretch(0, 2, 0, GRID_TOP);
    Engine::Node& content = list.Content();
    auto& grid = content.SetLayoutGroup<Engine::GridLayout>();
    // The sections read this cell size and spacing back to count columns and rows, so a card's
    // size and its cell must stay equal.
    grid.cellSize = CARD;
    grid.spacing = SPACING;
    // Just the top and bottom are set here; the side paddings are worked out at each load from the
    // grid's width.
    grid.padding.top = 2;
    grid.padding.bottom = 2;
    return list;
}

// Ties a button to a member function of its owner that takes no arguments. The owner is held
// weakly, so the button does nothing once the owner is gone.
template <class Owner, class Action>
Engine::Button& SmallButton(Engine::Node& parent, const char* name, const char* color, std::string text,
                            Owner& owner, Action action, const Engine::Assets* assets) {
    Engine::Button& button = AddFaceButton(parent, name, color, assets);
    (void)button.onClick.Add([target = Engine::Weak<Owner>(&owner), action] {
        if (Owner* shown = target.Get()) {
            (shown->*action)();
        }
    });
    Engine::Text& label = button.SetLabel(std::move(text));
    if (assets != nullptr) {
        label.SetFont(&assets->DefaultFont());
        label.SetTextSprites(assets->TextSprites());
        label.SetColor(assets->Colors().Get("ink"));
    }
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    return button;
}

Engine::Image& Tab(FleetCollection& screen, const char* name, const char* text, float x, void (FleetCollection::*action)(),
                   const Engine::Assets* assets) {
    // Gray is only the starting look; ShowTab swaps the sprites of both tabs when one is chosen.
    Engine::Button& tab = SmallButton(screen, name, "gray", text, screen, action, assets);
    tab.Rect().Place({0, 1}, {x, -TOP}, {TAB_WIDTH, TAB_HEIGHT});
    return tab;
}

} // namespace

// Puts the whole screen together and returns it hidden, owned by the game. Init isn't run here,
// and until it is the sections have no Game and bind no cards.
FleetCollection& BuildFleetCollection(Game& game, const Engine::Assets* assets) {
    auto& screen = game.AddChild<FleetCollection>();
    PlaceFullScreen(screen, game);
    auto& wall = screen.AddChild<Engine::Image>("Backdrop");
    wall.Rect().Stretch();
    if (assets != nullptr) {
        wall.SetColor(assets->Colors().Get("sky_dark"));
    }

    auto& fleet = screen.AddChild<FleetSectionController>();
    fleet.Rect().Stretch();
    Engine::ScrollView& fleetScroll = Grid(fleet);
    fleet.scrollRect = &fleetScroll;
    // The content node carries the grid layout, so this has to be it and not the scroll view: the
    // padding and column sums find no grid on another node.
    fleet.gridParent = &fleetScroll.Content();
    Game* controller = &game;
    // Called later, whenever the pool is short, so it captures pointers and not the local
    // references. The section lies under the game, which therefore outlives it.
    fleet.truckCardTemplate = [controller, assets](Engine::Node& grid) -> FleetTruckCard& {
        return BuildFleetCard(grid, *controller, assets);
    };
    fleet.commonFrameSprite = Art(assets, "frame_common");
    fleet.rareFrameSprite = Art(assets, "frame_rare");
    fleet.epicFrameSprite = Art(assets, "frame_epic");
    // The first label must be the one for the section's starting rule: "BY NAME" goes with
    // TRUCK_NAME. Reordering sortTexts would make the button start with the wrong text.
    Engine::Button& sort =
        SmallButton(fleet, "SortButton", "yellow", fleet.sortTexts.front().label, fleet,
                    &FleetSectionController::OnSortButtonClick, assets);
    sort.Rect().Place({1, 1}, {-4, -TOP}, {TAB_WIDTH, TAB_HEIGHT});
    // OnSortButtonClick rewrites this text, so the label is looked up inside the finished button.
    fleet.sortButtonText = Engine::Weak<Engine::Text>(sort.FindInChildren<Engine::Text>());

    auto& collection = screen.AddChild<CollectionSectionController>();
    collection.Rect().Stretch();
    Engine::ScrollView& collectionScroll = Grid(collection);
    collection.scrollRect = &collectionScroll;
    collection.cardParent = &collectionScroll.Content();
    collection.cardTemplate = [assets](Engine::Node& grid) -> CollectionTruckCard& {
        return BuildCollectionCard(grid, assets);
    };
    // Lays the shortcuts out from the right edge leftwards, so they are listed in reverse and read
    // COMMON, RARE, EPIC. EPIC is 4 * 6 + 8 = 32 wide and starts at -4, RARE follows at -38 and
    // COMMON, 44 wide, at -72.
    float x = -4;
    for (auto [name, text, action] :
         {std::tuple{"EpicShortcut", "EPIC", &CollectionSectionController::EpicShortcutClick},
          std::tuple{"RareShortcut", "RARE", &CollectionSectionController::RareShortcutClick},
          std::tuple{"CommonShortcut", "COMMON", &CollectionSectionController::CommonShortcutClick}}) {
        Engine::Button& button = SmallButton(collection, name, "yellow", text, collection, action, assets);
        const float width = std::string(text).size() * 6.0f + 8;
        button.Rect().Place({1, 1}, {x, -TOP}, {width, TAB_HEIGHT});
        x -= width + 2;
    }

    // Both sections must be set before the screen's Init, which subscribes to their click events.
    screen.fleetSectionController = &fleet;
    screen.collectionSectionController = &collection;
    // The first tab spans 4 to 68 and the second starts at 4 + 64 + 2 = 70. Both are siblings of
    // the sections, which lets ShowTab reorder them together.
    screen.fleetTab = &Tab(screen, "FleetTab", "FLEET", 4, &FleetCollection::onFleetClick, assets);
    screen.collectionTab =
        &Tab(screen, "CollectionTab", "COLLECTION", 4 + TAB_WIDTH + 2, &FleetCollection::onCollectionClick, assets);
    // Without assets both sprites stay null and ShowTab leaves the tabs' look as it is.
    if (assets != nullptr) {
        screen.selectedTabSprite = &assets->GetSprite("ui/buttons/yellow");
        screen.deselectedTabSprite = &assets->GetSprite("ui/buttons/gray");
    }
    screen.SetActive(false);
    return screen;
}

} // namespace Kivvy
