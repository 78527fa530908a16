/*
 * Builds the special offers' tiles and the three places that lead to them: the shop's carousel,
 * the popup and the menu button. OfferTile makes the shared tile and wires its handles, leaving
 * the texts and the picture empty. The carousel makes one tile for each offer, while the popup has
 * a single tile. All three builders leave their result hidden or its tiles hidden, and store
 * handles on the shop, popup or menu for later use.
 */
#include "ui/SpecialOfferArt.h"

#include <string>

#include "economy/SpecialOfferData.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "ui/DialogLook.h"
#include "ui/GameMenu.h"
#include "ui/PopupArt.h"
#include "ui/Shop.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/SpecialOfferPopup.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

// In art pixels of the 320 x 180 reference.
constexpr float TILE_WIDTH = 160;
// Matches the height of the shop's ordinary tiles, 128.
constexpr float TILE_HEIGHT = 128;
constexpr float RIBBON_HEIGHT = 11;
constexpr float PRICE_HEIGHT = 16;
constexpr float PICTURE = 32; // a 16-pixel icon at twice its size
constexpr float POPUP_WIDTH = 176;
constexpr float POPUP_HEIGHT = 150;

// One offer: its ribbon across the top, the time left, the picture, the title, what it grants and the price
// button at the foot. The tile hangs from its parent's top.
ShopCurrencyButton& OfferTile(Engine::Node& parent, const char* name, const Engine::Assets& assets) {
    auto& tile = parent.AddChild<ShopCurrencyButton>(name);
    tile.Rect().Place({0.5f, 1}, {0, 0}, {TILE_WIDTH, TILE_HEIGHT});
    // With the pivot at the top, a position of 0 puts the tile's top edge on its parent's, and a
    // negative y moves it down.
    tile.Rect().pivot = {0.5f, 1};
    auto& paper = tile.AddChild<Engine::Image>("Background", &assets.GetSprite("ui/shop/tile"));
    paper.SetType(Engine::ImageType::Sliced);
    paper.Rect().Stretch();
    paper.SetRaycastTarget(false);

    auto& ribbon = tile.AddChild<Engine::Image>("Ribbon", &assets.GetSprite("ui/shop/ribbon"));
    ribbon.SetType(Engine::ImageType::Sliced);
    ribbon.Rect().Place({0.5f, 1}, {0, -3}, {TILE_WIDTH - 4, RIBBON_HEIGHT});
    ribbon.SetRaycastTarget(false);
    Engine::Text& ribbonText = AddCentredLabel(ribbon, "Text", assets, "snow");
    ribbonText.Rect().Stretch(1, 1, 1, 0);

    // Two lines: the words, then the countdown.
    Engine::Text& time = AddLabel(tile, "TimeLeft", assets, "asphalt_dark");
    time.Rect().Place({0.5f, 1}, {0, -16}, {TILE_WIDTH - 8, 18});
    time.SetWrapping(Engine::TextWrapping::Wrap);
    time.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Top);

    // Has no sprite yet, but unlike the icon of an ordinary shop tile it is not hidden, so
    // SetImage is enough to give it a picture.
    auto& icon = tile.AddChild<Engine::Image>("Icon");
    icon.Rect().Place({0.5f, 1}, {0, -36}, {PICTURE, PICTURE});
    icon.Rect().pivot = {0.5f, 1};
    icon.SetRaycastTarget(false);

    Engine::Text& title = AddCentredLabel(tile, "Title", assets, "ink");
    title.Rect().Place({0.5f, 0}, {0, PRICE_HEIGHT + 24}, {TILE_WIDTH - 6, 10});
    Engine::Text& rewards = AddCentredLabel(tile, "Rewards", assets, "brick_dark");
    rewards.Rect().Place({0.5f, 0}, {0, PRICE_HEIGHT + 11}, {TILE_WIDTH - 6, 10});

    Engine::Button& price = AddFaceButton(tile, "Price", "yellow", assets);
    price.Rect().Place({0.5f, 0}, {0, 5}, {TILE_WIDTH - 40, PRICE_HEIGHT});
    Engine::Text& priceText = AddCentredLabel(price, "Label", assets, "ink");
    priceText.Rect().Stretch(0, 2, 0, 0);

    // The tile reuses the shop tile's fields for other texts: SetAmount writes the title here, and
    // SetTruckLabel writes what the offer grants. There is no badge dot, so notification stays
    // unset and SetNotification does nothing.
    tile.amountLabel = Engine::Weak<Engine::Text>(&title);
    tile.truckLabel = Engine::Weak<Engine::Text>(&rewards);
    tile.priceLabel = Engine::Weak<Engine::Text>(&priceText);
    tile.ribbonLabel = Engine::Weak<Engine::Text>(&ribbonText);
    tile.offerTime = Engine::Weak<Engine::Text>(&time);
    tile.iconImage = Engine::Weak<Engine::Image>(&icon);
    tile.button = Engine::Weak<Engine::Button>(&price);
    return tile;
}

} // namespace

void BuildSpecialOffersCarousel(Shop& shop, Engine::Node& section, std::span<const SpecialOfferData> offers,
                                const Engine::Assets& assets) {
    auto& view = section.AddChild<Engine::ScrollView>("Carousel");
    view.Rect().Place({0.5f, 0}, {0, 5}, {TILE_WIDTH, TILE_HEIGHT});
    view.SetAxes(false, true);
    view.SetMovement(Engine::ScrollMovement::Clamped);
    Engine::Node& content = view.Content();
    // The content spans the view's width and hangs from its top, so it grows downwards as its
    // height is raised.
    content.Rect().anchorMin = {0, 1};
    content.Rect().anchorMax = {1, 1};
    content.Rect().pivot = {0.5f, 1};
    content.Rect().anchoredPosition = {};
    // Room for one tile, the same 128 as the view, so there is nothing to scroll until the content
    // is made taller.
    content.Rect().sizeDelta = {0, TILE_HEIGHT};
    for (const SpecialOfferData& offer : offers) {
        ShopCurrencyButton& tile = OfferTile(content, "Offer", assets);
        // The tiles are all made at the same spot at the top and hidden. Showing more than one
        // means giving them positions and the content more height.
        tile.SetActive(false);
        // Keeps the id beside the handle, so a tile can be matched to its offer without relying on
        // the order of the data.
        shop.specialOffers.push_back({Engine::Weak<ShopCurrencyButton>(&tile), offer.offerId});
    }
    shop.specialOffersScrollView = Engine::Weak<Engine::ScrollView>(&view);
}

SpecialOfferPopup& BuildSpecialOfferPopup(Engine::Node& popups, const Engine::Assets* assets) {
    auto& popup = popups.AddChild<SpecialOfferPopup>();
    popup.assets = assets;
    popup.Rect().Stretch();
    // Without assets the popup still exists and is returned hidden, but specialOfferButton stays
    // unset.
    if (assets != nullptr) {
        // Clear of the top bar.
        Engine::Image& window = AddHeaderWindow(popup, {0, -12}, {POPUP_WIDTH, POPUP_HEIGHT}, "SPECIAL OFFER", *assets);

        ShopCurrencyButton& tile = OfferTile(window, "Offer", *assets);
        // OfferTile places the tile at its parent's very top; this moves it down past the window's
        // header with 7 to spare.
        tile.Rect().anchoredPosition = {0, -(DialogLook::HEADER_HEIGHT + 7)};
        popup.specialOfferButton = Engine::Weak<ShopCurrencyButton>(&tile);

        AddCloseButton(window, popup, *assets);
    }
    popup.SetActive(false);
    return popup;
}

void BuildSpecialOfferMenuButton(GameMenu& menu, const Engine::Assets& assets) {
    auto& button = AddFaceButton(menu, "SpecialOffer", "yellow", assets);
    button.Rect().Place({0.5f, 0}, {88, 1}, {38, 22});
    auto& icon = button.AddChild<Engine::Image>("Icon", &assets.GetSprite("ui/shop/gift"));
    icon.Rect().Place({0, 0.5f}, {3, 1}, {16, 16});
    icon.SetRaycastTarget(false);
    Engine::Text& label = AddLabel(button, "Label", assets, "ink");
    label.SetText("!");
    label.Rect().Place({1, 0.5f}, {-4, 1}, {14, 10});
    label.Rect().pivot = {1, 0.5f};
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    (void)button.onClick.Add([target = Engine::Weak<GameMenu>(&menu)] {
        if (GameMenu* shown = target.Get()) {
            shown->ShowCurrentSpecialOffer();
        }
    });
    menu.specialOfferObject = Engine::Weak<Engine::Node>(&button);
    // Stays hidden until something shows it through specialOfferObject.
    button.SetActive(false);
}

} // namespace Kivvy
