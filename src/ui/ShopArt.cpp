/*
 * Builds the shop's node tree and leaves the shop weak handles to the parts that change later.
 * BuildShopScreen first copies the offers from the content into the shop's lists. Then, if it has
 * assets, it lays the sections out from left to right: Section makes a panel and moves a shared x
 * cursor on, Tile puts offer tiles in it, and Pile or ShowIcon adds their pictures. The tile
 * handles go back onto the same list entries, so the lists must be filled before the sections are
 * built. The menu tabs come after the sections because they are paired with them.
 */
#include "ui/ShopArt.h"

#include <algorithm>
#include <string>

#include "economy/DailyDealsMechanic.h"
#include "economy/ShopContent.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "shell/Game.h"
#include "ui/MenuButton.h"
#include "ui/Shop.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/SpecialOfferArt.h"
#include "ui/TimedRefreshOverlay.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

// In art pixels of the 320 x 180 reference.
constexpr float TOP_BAR = 24;    // kept clear for the top bar
constexpr float EDGE = 4;        // from the screen's edges
constexpr float MENU_WIDTH = 54; // the side menu's column
constexpr float TAB_HEIGHT = 15;
constexpr float TAB_SPACING = 3;
// 4 + 54 + 4 = 62, which leaves the page 320 - 62 - 4 = 254 wide.
constexpr float PAGE_LEFT = EDGE + MENU_WIDTH + 4;
// 180 - 24 - 4 = 152, shared by the side menu, the page and its sections.
constexpr float PAGE_HEIGHT = 180 - TOP_BAR - EDGE;
constexpr float SECTION_GAP = 6;
constexpr float SECTION_PADDING = 5;
constexpr float SECTION_TITLE = 14; // the title line over the tiles
constexpr float TILE_WIDTH = 78;
// 152 - 14 - 10 = 128. A tile starts 5 above the section's foot and so ends at 133, just under the
// title line.
constexpr float TILE_HEIGHT = PAGE_HEIGHT - SECTION_TITLE - 2 * SECTION_PADDING;
constexpr float TILE_GAP = 4;
constexpr float SHORT_TILE_HEIGHT = 90; // the pack copies in the shortage dialog
constexpr float PRICE_HEIGHT = 16;
constexpr float RIBBON_HEIGHT = 11;

// The text is moved on into the label. Callers leave it out when a setter or later code is to fill
// the label.
Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color,
                    std::string text = {}) {
    Engine::Text& label = AddCentredLabel(parent, name, assets, color);
    label.SetText(std::move(text));
    return label;
}

// Raycasts are switched off so that a picture does not take pointer input meant for the button or
// the scrolling page.
Engine::Image& Picture(Engine::Node& parent, const char* name, const Engine::Sprite& sprite, Engine::Vector2 anchor,
                       Engine::Vector2 position, Engine::Vector2 size) {
    auto& image = parent.AddChild<Engine::Image>(name, &sprite);
    image.Rect().Place(anchor, position, size);
    image.SetRaycastTarget(false);
    return image;
}

// A pile of 8 x 8 currency icons, one more row for each tier: it reads as "more" at a glance.
void Pile(Engine::Node& parent, const Engine::Sprite& icon, int tier) {
    auto& pile = parent.AddChild<Engine::Node>("Pile");
    pile.Rect().Place({0.5f, 0}, {0, PRICE_HEIGHT + 40}, {40, 32}); // from the foot, so a short copy keeps it
    // Tier 0 gives one row and tier 3 gives four. Four rows need 4 * 9 - 1 = 35 across and 3 * 7 +
    // 8 = 29 up, which still fits the 40 x 32 box, so higher tiers stay at four.
    const int rows = std::clamp(tier + 1, 1, 4);
    for (int row = 0; row < rows; ++row) {
        // Row 0 is the lowest and widest, and each row above it has one icon fewer: four rows hold
        // 4 + 3 + 2 + 1 = 10 icons.
        const int count = rows - row;
        // Icons step by 9, 8 for the icon and 1 for the gap, with no gap after the last: two icons
        // take 17.
        const float width = static_cast<float>(count) * 9 - 1;
        for (int i = 0; i < count; ++i) {
            // The row's left edge plus half an icon gives the first centre. For two icons that is
            // -8.5 + 4 = -4.5, and the second lands on 4.5.
            const float x = -width / 2 + static_cast<float>(i) * 9 + 4;
            // Rows rise by 7 while icons are 8 high, so neighbouring rows overlap by one pixel.
            Picture(pile, "Icon", icon, {0.5f, 0}, {x, static_cast<float>(row) * 7}, {8, 8});
        }
    }
}

// The defaults let a caller name just the field that differs, as the gray and green tiles do. The
// VIP tile gives all three by position, so the order of the fields matters.
struct TileLook {
    const char* background = "ui/shop/tile";
    const char* textColor = "ink";
    // The sprite name after "ui/buttons/". A face needs a second sprite with "_pressed" added to
    // its name.
    const char* priceFace = "yellow";
};

// One offer tile: ribbon, picture, amount, an optional truck line, the price button and the badge dot.
ShopCurrencyButton& Tile(Engine::Node& parent, const char* name, float x, const Engine::Assets& assets,
                         TileLook look = {}, float width = TILE_WIDTH) {
    auto& tile = parent.AddChild<ShopCurrencyButton>(name);
    tile.Rect().Place({0, 0}, {x, SECTION_PADDING}, {width, TILE_HEIGHT});
    auto& paper = tile.AddChild<Engine::Image>("Background", &assets.GetSprite(look.background));
    paper.SetType(Engine::ImageType::Sliced);
    paper.Rect().Stretch();
    paper.SetRaycastTarget(false);

    auto& ribbon = tile.AddChild<Engine::Image>("Ribbon", &assets.GetSprite("ui/shop/ribbon"));
    ribbon.SetType(Engine::ImageType::Sliced);
    ribbon.Rect().Place({0.5f, 1}, {0, -3}, {width - 4, RIBBON_HEIGHT});
    ribbon.SetRaycastTarget(false);
    // The text has to be a direct child of the ribbon, because SetRibbonText finds the ribbon to
    // show or hide through the label's parent.
    Engine::Text& ribbonText = Label(ribbon, "Text", assets, "snow");
    ribbonText.Rect().Stretch(1, 1, 1, 0);
    // Hidden until SetRibbonText is given some text, so a tile without a ribbon needs no call.
    ribbon.SetActive(false);

    // Starts hidden and without a sprite. ShowIcon supplies both, while tiles that get a Pile
    // leave it as it is.
    auto& icon = tile.AddChild<Engine::Image>("Icon");
    icon.Rect().Place({0.5f, 0}, {0, PRICE_HEIGHT + 42}, {16, 16});
    icon.SetRaycastTarget(false);
    icon.SetActive(false);

    Engine::Text& amount = Label(tile, "Amount", assets, look.textColor);
    amount.Rect().Place({0.5f, 0}, {0, PRICE_HEIGHT + 22}, {width - 6, 10});
    Engine::Text& truck = Label(tile, "Truck", assets, "asphalt");
    truck.Rect().Place({0.5f, 0}, {0, PRICE_HEIGHT + 10}, {width - 6, 10});

    auto& price = tile.AddChild<Engine::Button>("Price");
    // "yellow" becomes "ui/buttons/yellow" and "ui/buttons/yellow_pressed"; the disabled sprite is
    // the same for all faces.
    const std::string face = std::string("ui/buttons/") + look.priceFace;
    price.SetSprites(
        {&assets.GetSprite(face), &assets.GetSprite(face + "_pressed"), &assets.GetSprite("ui/buttons/disabled")});
    price.SetType(Engine::ImageType::Sliced);
    price.Rect().Place({0.5f, 0}, {0, 4}, {width - 10, PRICE_HEIGHT});
    Engine::Text& priceText = Label(price, "Label", assets, "ink");
    priceText.Rect().Stretch(0, 2, 0, 0);

    auto& dot = tile.AddChild<Engine::Image>("Badge", &assets.GetSprite("ui/shop/dot"));
    dot.Rect().Place({1, 1}, {1, 1}, {5, 5});
    dot.SetRaycastTarget(false);
    dot.SetActive(false);

    // The tile's setters reach its parts through these handles, and cloning remaps them. offerTime
    // is not set here because these tiles have no separate timer label, so SetTimeLeft changes
    // nothing on them.
    tile.amountLabel = Engine::Weak<Engine::Text>(&amount);
    tile.truckLabel = Engine::Weak<Engine::Text>(&truck);
    tile.priceLabel = Engine::Weak<Engine::Text>(&priceText);
    tile.ribbonLabel = Engine::Weak<Engine::Text>(&ribbonText);
    tile.iconImage = Engine::Weak<Engine::Image>(&icon);
    tile.button = Engine::Weak<Engine::Button>(&price);
    tile.notification = Engine::Weak<Engine::Node>(&dot);
    return tile;
}

// Sets sprite, size and visibility together. ShopCurrencyButton::SetImage changes just the sprite,
// so a tile whose picture is swapped later has to come through here first for its icon to show.
void ShowIcon(ShopCurrencyButton& tile, const Engine::Sprite& sprite, float size = 16) {
    if (Engine::Image* icon = tile.iconImage.Get()) {
        icon->SetSprite(&sprite);
        icon->Rect().sizeDelta = {size, size};
        icon->SetActive(true);
    }
}

// The wait over the free reward: a dark veil with its title and timer.
TimedRefreshOverlay& Overlay(ShopCurrencyButton& tile, const Engine::Assets& assets) {
    auto& overlay = tile.AddChild<TimedRefreshOverlay>("RefreshOverlay");
    // The last inset is 11 + 4 = 15 instead of 3, which keeps the ribbon clear of the veil.
    overlay.Rect().Stretch(3, 3, 3, RIBBON_HEIGHT + 4);
    // Keeps its default raycast setting, whereas the tile's own pictures switch theirs off.
    auto& veil = overlay.AddChild<Engine::Image>("Veil", &assets.GetSprite("ui/dialog/tint"));
    veil.Rect().Stretch();
    veil.SetColor(Engine::Color::White().WithAlpha(0.8f));
    Engine::Text& title = Label(overlay, "Title", assets, "snow", "NEXT IN");
    title.Rect().Place({0.5f, 0.5f}, {0, 6}, {TILE_WIDTH - 8, 10});
    Engine::Text& timer = Label(overlay, "Timer", assets, "sunflower_light");
    timer.Rect().Place({0.5f, 0.5f}, {0, -6}, {TILE_WIDTH - 8, 10});
    overlay.m_titleText = Engine::Weak<Engine::Text>(&title);
    overlay.m_timerText = Engine::Weak<Engine::Text>(&timer);
    overlay.SetActive(false);
    return overlay;
}

// A section of the page: a dark panel with its title, wide enough for its tiles.
Engine::Node& Section(Engine::Node& content, const char* name, const char* title, int tiles, float& x,
                      const Engine::Assets& assets, Engine::Text** titleLabel = nullptr) {
    // Two tiles give 10 + 156 + 4 = 170. The max stops a section without tiles from subtracting a
    // gap, so an empty list gives a bare panel 10 wide.
    const float width = 2 * SECTION_PADDING + static_cast<float>(tiles) * TILE_WIDTH +
                        static_cast<float>(std::max(tiles - 1, 0)) * TILE_GAP;
    auto& section = content.AddChild<Engine::Image>(name, &assets.GetSprite("ui/shop/section"));
    section.SetType(Engine::ImageType::Sliced);
    section.Rect().Place({0, 0}, {x, 0}, {width, PAGE_HEIGHT});
    section.SetRaycastTarget(false);
    Engine::Text& label = Label(section, "Title", assets, "cream", title);
    label.Rect().Place({0, 1}, {SECTION_PADDING + 1, -3}, {width - 2 * SECTION_PADDING, 10});
    label.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    // Lets a caller keep the title in order to change it later; the deals section does.
    if (titleLabel != nullptr) {
        *titleLabel = &label;
    }
    // x is both input and output: the caller passes the same variable to the next section. Three
    // tiles from 0 make a panel 252 wide, and the next one starts at 258.
    x += width + SECTION_GAP;
    return section;
}

// Uses the same step as the width in Section, so the two must change together. Index 2 gives 5 + 2
// * 82 = 169, and that tile ends at 247, 5 short of a three-tile panel's 252.
float TileX(int index) {
    return SECTION_PADDING + static_cast<float>(index) * (TILE_WIDTH + TILE_GAP);
}

} // namespace

Shop& BuildShopScreen(Game& game, const ShopContent& content, const Engine::Assets* assets) {
    auto& shop = game.AddChild<Shop>("Shop");
    PlaceFullScreen(shop, game);
    // The offer data is filled in before the test for assets, so a shop without a page still has
    // its rewards and costs.
    shop.zindoAdOffer.reward = content.adReward;
    shop.zindoRecurringOffer.reward = content.recurring.reward;
    for (const ShopContent::PaidPack& pack : content.zindoPacks) {
        Shop::ButtonRewardPair pair;
        pair.reward = pack.reward;
        shop.zindoOffers.push_back(pair);
    }
    for (const ShopContent::CoinPack& pack : content.coinPacks) {
        Shop::ButtonRewardCost offer;
        offer.reward = pack.reward;
        offer.cost = pack.cost;
        shop.coinOffers.push_back(offer);
    }
    for (const ShopContent::Deal& deal : content.deals) {
        Shop::ButtonRewardDuplicates offer;
        offer.cost = deal.cost;
        offer.duplicateAmount = deal.duplicateAmount;
        shop.vehiclePartsDailyDeals.push_back(offer);
    }
    // Without assets the shop ends here, hidden, with its offers loaded but no tile, tab or scroll
    // view behind its handles.
    if (assets == nullptr) {
        shop.SetActive(false);
        return shop;
    }
    shop.assets = assets;
    auto& backdrop = shop.AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    backdrop.SetColor(assets->Colors().Get("sand"));

    // The side menu.
    auto& menu = shop.AddChild<Engine::Node>("Menu");
    menu.Rect().Place({0, 1}, {EDGE, -TOP_BAR}, {MENU_WIDTH, PAGE_HEIGHT});
    auto& tabs = menu.AddChild<Engine::ToggleGroup>("Tabs");
    tabs.Rect().Stretch();
    int tabIndex = 0;
    // Counts tabIndex up through its reference capture, so the order of the calls is the order of
    // the tabs from the top.
    auto tab = [&](const char* name, const char* text) -> MenuButton& {
        MenuButton& button = AddMenuButton(tabs, name, text, *assets);
        button.Rect().Place({0, 1}, {0, -static_cast<float>(tabIndex) * (TAB_HEIGHT + TAB_SPACING)},
                            {MENU_WIDTH, TAB_HEIGHT});
        // Tabs step down by 15 + 3 = 18: the first is at 0, the second at -18 and the sixth at
        // -90. Both offsets are equal, so being selected does not change a tab's height in the
        // column.
        button.unselectedYOffset = -static_cast<float>(tabIndex) * (TAB_HEIGHT + TAB_SPACING);
        button.selectedYOffset = button.unselectedYOffset;
        button.Rect().anchoredPosition.y = button.unselectedYOffset;
        if (Engine::Toggle* toggle = button.toggle.Get()) {
            toggle->SetGroup(&tabs);
        }
        ++tabIndex;
        return button;
    };

    // The page.
    auto& page = shop.AddChild<Engine::ScrollView>("Page");
    page.Rect().Place({0, 0}, {PAGE_LEFT, EDGE}, {320 - PAGE_LEFT - EDGE, PAGE_HEIGHT});
    page.SetAxes(true, false);
    page.SetMovement(Engine::ScrollMovement::Clamped);
    Engine::Node& pageContent = page.Content();
    // The content is pinned to the left edge and stretches over the page's height. Its width is
    // set once the sections are placed.
    pageContent.Rect().anchorMin = {0, 0};
    pageContent.Rect().anchorMax = {0, 1};
    pageContent.Rect().pivot = {0, 0.5f};
    pageContent.Rect().anchoredPosition = {};
    shop.scrollView = Engine::Weak<Engine::ScrollView>(&page);

    // The running left edge of the next section, moved on by each Section call below.
    float x = 0;
    const Engine::Sprite& gem = assets->GetSprite("text_sprites/zindo");
    const Engine::Sprite& coin = assets->GetSprite("text_sprites/coin");

    Engine::Node& zindo =
        Section(pageContent, "ZindoSection", "ZINDO PACKS", static_cast<int>(shop.zindoOffers.size()), x, *assets);
    for (std::size_t i = 0; i < shop.zindoOffers.size(); ++i) {
        ShopCurrencyButton& tile = Tile(zindo, "ZindoPack", TileX(static_cast<int>(i)), *assets);
        Pile(tile, gem, static_cast<int>(i));
        // Comparing i + 1 marks the last pack in the list, so the ribbon relies on the content
        // listing its best pack last.
        if (i + 1 == shop.zindoOffers.size()) {
            tile.SetRibbonText("BEST VALUE");
        }
        shop.zindoOffers[i].button = Engine::Weak<ShopCurrencyButton>(&tile);
    }
    shop.zindoOffersParent = Engine::Weak<Engine::Node>(&zindo);

    Engine::Node& daily = Section(pageContent, "DailySection", "EVERY DAY", 2, x, *assets);
    // The three allowance tiles share slot 0 and stand for its states: on offer, waiting and ready
    // to claim. They cover the same spot, so one is meant to show at a time, and the shop gets a
    // handle to each. That is why the section counts two tiles although four are built.
    ShopCurrencyButton& allowance = Tile(daily, "Allowance", TileX(0), *assets);
    ShowIcon(allowance, assets->GetSprite("ui/shop/calendar"));
    ShopCurrencyButton& waiting = Tile(daily, "AllowanceWaiting", TileX(0), *assets, {.priceFace = "gray"});
    ShowIcon(waiting, assets->GetSprite("ui/shop/calendar"));
    ShopCurrencyButton& claim = Tile(daily, "AllowanceClaim", TileX(0), *assets, {.priceFace = "green"});
    ShowIcon(claim, assets->GetSprite("ui/shop/calendar"));
    claim.SetPrice("CLAIM");
    claim.SetRibbonText("READY");
    waiting.SetRibbonText("NEXT CLAIM");
    // The waiting tile's button cannot be pressed; its face serves as the place for the time left.
    if (Engine::Button* face = waiting.button.Get()) {
        face->SetInteractable(false);
        shop.zindoRecurringOfferTimeLeftLabel = Engine::Weak<Engine::Text>(face->Label());
    }
    shop.zindoRecurringOffer.button = Engine::Weak<ShopCurrencyButton>(&allowance);
    shop.zindoRecurringOfferUnavailable = Engine::Weak<ShopCurrencyButton>(&waiting);
    shop.zindoRecurringOfferClaimable = Engine::Weak<ShopCurrencyButton>(&claim);

    ShopCurrencyButton& free = Tile(daily, "FreeZindo", TileX(1), *assets, {.priceFace = "green"});
    ShowIcon(free, assets->GetSprite("ui/shop/gift"));
    free.SetRibbonText("FREE DAILY");
    free.SetPrice("WATCH");
    shop.zindoAdOffer.button = Engine::Weak<ShopCurrencyButton>(&free);
    shop.zindoAdOffer.refreshOverlay = Engine::Weak<TimedRefreshOverlay>(&Overlay(free, *assets));

    Engine::Node& coins =
        Section(pageContent, "CoinSection", "COINS", static_cast<int>(shop.coinOffers.size()), x, *assets);
    for (std::size_t i = 0; i < shop.coinOffers.size(); ++i) {
        ShopCurrencyButton& tile = Tile(coins, "CoinPack", TileX(static_cast<int>(i)), *assets);
        Pile(tile, coin, static_cast<int>(i));
        shop.coinOffers[i].button = Engine::Weak<ShopCurrencyButton>(&tile);
    }

    Engine::Node& vip = Section(pageContent, "VipSection", "VIP", 1, x, *assets);
    ShopCurrencyButton& vipTile = Tile(vip, "VipPack", TileX(0), *assets, {"ui/shop/tile_vip", "gold_light", "yellow"});
    ShowIcon(vipTile, assets->GetSprite("ui/shop/crown"));
    vipTile.SetAmount("2x REFILL");
    vipTile.SetTruckLabel("FREE ZINDO");
    vipTile.SetRibbonText("FOREVER");
    // One id serves as both the store id and the offer id, and the enabled time is a
    // default-constructed date.
    vipTile.SetPurchasableOffer(Shop::VIP_OFFER_ID, Shop::VIP_OFFER_ID, {});
    // TileLook covers the amount's colour but not the truck line's, which Tile always makes
    // "asphalt", so it is changed here.
    if (Engine::Text* truck = vipTile.truckLabel.Get()) {
        truck->SetColor(assets->Colors().Get("cream"));
    }
    shop.VIPPack = Engine::Weak<ShopCurrencyButton>(&vipTile);
    shop.VIPPackPriceLabel = vipTile.priceLabel;

    // Section fills this in through its last argument, so it is set by the time the header handle
    // is made from it.
    Engine::Text* dealsTitle = nullptr;
    Engine::Node& deals = Section(pageContent, "DealsSection", "DAILY DEALS",
                                  static_cast<int>(shop.vehiclePartsDailyDeals.size()), x, *assets, &dealsTitle);
    for (std::size_t i = 0; i < shop.vehiclePartsDailyDeals.size(); ++i) {
        ShopCurrencyButton& tile = Tile(deals, "Deal", TileX(static_cast<int>(i)), *assets);
        // All deals start with the same picture. Showing it also makes the icon visible, which a
        // later SetImage would not do.
        ShowIcon(tile, assets->GetSprite("parts/wheels"));
        shop.vehiclePartsDailyDeals[i].button = Engine::Weak<ShopCurrencyButton>(&tile);
    }
    shop.dailyDealsSection = Engine::Weak<Engine::Node>(&deals);
    shop.dailyDealsHeader = Engine::Weak<Engine::Text>(dealsTitle);

    // The offer carousel, hidden until it has offers.
    Engine::Node& offers = Section(pageContent, "SpecialOffersSection", "OFFERS", 2, x, *assets);
    BuildSpecialOffersCarousel(shop, offers, game.specialOffersData, *assets);
    offers.SetActive(false);
    shop.specialOffersSection = Engine::Weak<Engine::Node>(&offers);
    // Takes off the gap that the last Section call added after its panel, so this has to follow
    // all the sections.
    pageContent.Rect().sizeDelta = {x - SECTION_GAP, 0};

    // The tabs whose sections go into the shop's paired lists. Deals and offers are left out and
    // get handles of their own.
    const struct {
        const char* name;
        const char* text;
        Engine::Node* section;
    } entries[] = {{"ZindoTab", "ZINDO", &zindo},
                   {"DailyTab", "DAILY", &daily},
                   {"CoinTab", "COINS", &coins},
                   {"VipTab", "VIP", &vip}};
    // menuButtons and menuSections are parallel: the same index gives a tab and the section it
    // belongs to, so always add to both.
    for (const auto& entry : entries) {
        MenuButton& button = tab(entry.name, entry.text);
        shop.menuButtons.emplace_back(&button);
        shop.menuSections.emplace_back(entry.section);
    }
    MenuButton& dealsTab = tab("DealsTab", "DEALS");
    AddBadge(dealsTab, NotifiableNodeType::DailyDeals, *assets);
    shop.dailyDealsButton = Engine::Weak<MenuButton>(&dealsTab);
    shop.specialOffersButton = Engine::Weak<MenuButton>(&tab("OffersTab", "OFFERS"));
    // Hidden along with its section, which starts out hidden too.
    shop.specialOffersButton.Get()->SetActive(false);

    // The shortage dialog's content: two pack slots side by side.
    auto& shortContent = shop.AddChild<Engine::Node>("ZindoShortContent");
    // 2 * 78 + 4 = 160 wide and 90 high, with the slots at 0 and 82. The slots are empty nodes
    // that take copies of pack tiles, shorter than the 128 of the originals.
    shortContent.Rect().Place({0.5f, 0.5f}, {}, {2 * TILE_WIDTH + TILE_GAP, SHORT_TILE_HEIGHT});
    for (int i = 0; i < 2; ++i) {
        auto& slot = shortContent.AddChild<Engine::Node>("Pack" + std::to_string(i));
        slot.Rect().Place({0, 0}, {static_cast<float>(i) * (TILE_WIDTH + TILE_GAP), 0},
                          {TILE_WIDTH, SHORT_TILE_HEIGHT});
    }
    shortContent.SetActive(false);
    shop.zindoShortContent = Engine::Weak<Engine::Node>(&shortContent);

    shop.SetActive(false);
    return shop;
}

} // namespace Kivvy
