/*
 * Builds the lucky wheel's scene parts in code and connects them to the objects that drive them.
 * BuildLuckyWheel adds the controller and the view, and the Build helpers then create nodes under
 * the view and store weak references to them in its fields; at the end the controller receives the
 * view and the wheel button. Null assets still give the same nodes, without sprites, fonts and
 * colours, except for the two tints, which are left out. PlaceLuckyWheelButton orders the finished
 * button among the screens, and LoadTicketPackProducts reads the packs' store items from JSON
 * independently of the scene.
 */
#include "economy/LuckyWheelArt.h"

#include <cmath>
#include <filesystem>

#include "economy/HorizontalLuckyWheelView.h"
#include "economy/LuckyWheelViewController.h"
#include "economy/TicketOfferView.h"
#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "platform/StoreService.h"
#include "shell/Game.h"
#include "ui/DialogLook.h"
#include "ui/WidgetArt.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

// One spoke and one item view are made for each segment. A payload tier must list exactly as many
// rewards as the slot count given to LuckyWheelConfig, so changing this number also affects which
// payloads fit the wheel.
constexpr int SEGMENTS = 8;
// The pack tiles are placed at (i - 1) * 64, which is centred in the window only for three of
// them; another count needs another formula there.
constexpr int PACK_VIEWS = 3;
constexpr float WINDOW_WIDTH = 248;
constexpr float WINDOW_HEIGHT = 164;
constexpr float DISK_SIZE = 121;
// 8 + 60.5 = 68.5, so the disk covers 8 to 129 across and leaves 11 units before the side column
// at 140.
constexpr float WHEEL_X = 8 + DISK_SIZE / 2; // the disk's centre from the window's left edge
constexpr float WHEEL_Y = -8;                // and from the window's middle, downwards
constexpr float SIDE_X = 140;                // where the side column starts
// 248 - 140 - 8 = 100, which keeps the same margin of 8 on the right as the disk has on the left.
constexpr float SIDE_WIDTH = WINDOW_WIDTH - SIDE_X - 8;

// The view's icon keys: the text icons of the currencies and the ticket packs' pictures.
struct IconKey {
    const char* key;
    const char* sprite;
};
// BuildLuckyWheel copies these pairs to the view in this order. Without assets the keys are still
// added, with null sprites, so the set of known keys does not depend on the art.
constexpr IconKey ICONS[] = {
    {"icons16x9_0", "text_sprites/city_key"}, {"icons16x9_1", "text_sprites/zindo"},
    {"icons16x9_2", "text_sprites/coin"},     {"icons16x9_11", "text_sprites/scrap"},
    {"tickets_small", "ui/wheel/tickets_small"}, {"tickets_large", "ui/wheel/tickets_large"},
};

// Makes a centred one-line text. Callers that need another alignment or wrapping change it on the
// returned label afterwards, as the timer and the reward text do.
Engine::Text& Label(Engine::Node& parent, const char* name, std::string text, const Engine::Assets* assets,
                    const char* color) {
    auto& label = parent.AddChild<Engine::Text>(name, std::move(text));
    if (assets != nullptr) {
        label.SetFont(&assets->DefaultFont());
        label.SetColor(assets->Colors().Get(color));
        label.SetTextSprites(assets->TextSprites());
    }
    // Labels lie on top of buttons, such as the price on Buy; as raycast targets they could take
    // the press meant for the button below.
    label.SetRaycastTarget(false);
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    return label;
}

// Makes an image that ignores presses. Without assets the sprite name is not looked up and the
// image gets a null sprite.
Engine::Image& Picture(Engine::Node& parent, const char* name, const char* sprite, const Engine::Assets* assets) {
    auto& image = parent.AddChild<Engine::Image>(name, assets != nullptr ? &assets->GetSprite(sprite) : nullptr);
    image.SetRaycastTarget(false);
    return image;
}

Engine::Button& PushButton(Engine::Node& parent, const char* name, const char* color, std::string text,
                           const Engine::Assets* assets) {
    Engine::Button& button = AddFaceButton(parent, name, color, assets);
    // With an empty text no label is set here, so the caller can add its own content: Buy gets a
    // separate price text and the wheel button gets an icon.
    if (!text.empty()) {
        Engine::Text& label = button.SetLabel(std::move(text));
        if (assets != nullptr) {
            label.SetFont(&assets->DefaultFont());
            label.SetColor(assets->Colors().Get("ink"));
            label.SetTextSprites(assets->TextSprites());
        }
        label.SetWrapping(Engine::TextWrapping::NoWrap);
    }
    return button;
}

// A window of the dialog look with its header band.
Engine::Image& Window(Engine::Node& parent, const char* name, Engine::Vector2 size, std::string header,
                      const Engine::Assets* assets) {
    auto& window =
        parent.AddChild<Engine::Image>(name, assets != nullptr ? &assets->GetSprite("ui/dialog/window") : nullptr);
    window.SetType(Engine::ImageType::Sliced);
    window.Rect().Place({0.5f, 0.5f}, {}, size);
    auto& band =
        window.AddChild<Engine::Image>("Header", assets != nullptr ? &assets->GetSprite("ui/dialog/header") : nullptr);
    band.SetType(Engine::ImageType::Sliced);
    // For the main window, 248 wide, the band is 242 wide: 3 units stay free on each side,
    // matching the 3 units above it.
    band.Rect().Place({0.5f, 1}, {0, -3}, {size.x - 6, static_cast<float>(DialogLook::HEADER_HEIGHT)});
    band.SetRaycastTarget(false);
    Engine::Text& title = Label(band, "Title", std::move(header), assets, "snow");
    title.Rect().Stretch(0, 1, 0, 0);
    return window;
}

// The corner close button: a small red button with an X.
Engine::Button& CloseButton(Engine::Node& window, const char* name, const Engine::Assets* assets) {
    Engine::Button& close = PushButton(window, name, "gray", "X", assets);
    close.Rect().Place({1, 1}, {-4, -4}, {13, 11});
    return close;
}

// Fills view.spokes and view.itemViews in index order, so entry i of itemViews is the node
// "Segment" followed by i. The spokes get a loop of their own before the items, which makes them
// earlier siblings and keeps every line beneath every item.
void BuildSegments(HorizontalLuckyWheelView& view, Engine::Node& ring, const Engine::Assets* assets) {
    for (int i = 0; i < SEGMENTS; ++i) {
        auto& spoke = ring.AddChild<Engine::LineRenderer>("Spoke");
        spoke.SetWidth(1);
        if (assets != nullptr) {
            spoke.SetColors(assets->Colors().Get("sand_dark"), assets->Colors().Get("wood"));
        }
        view.spokes.emplace_back(&spoke);
    }
    for (int i = 0; i < SEGMENTS; ++i) {
        auto& item = ring.AddChild<LuckyWheelItemView>("Segment" + std::to_string(i));
        // All items start on the ring's centre; this function gives them no place on the circle,
        // only their size of 26 by 20. The radius goes to the view separately, as ringRadius.
        item.Rect().Place({0.5f, 0.5f}, {}, {26, 20});
        auto& plate = item.AddChild<Engine::Image>(
            "Plate", assets != nullptr ? &assets->GetSprite("ui/wheel/segment") : nullptr);
        plate.SetType(Engine::ImageType::Sliced);
        plate.Rect().Stretch();
        plate.SetRaycastTarget(false);
        // The coin here and the "0" below are only starting content; the item keeps references to
        // both so that they can be replaced.
        Engine::Image& icon = Picture(item, "Icon", "text_sprites/coin", assets);
        icon.Rect().Place({0.5f, 1}, {0, -2}, {8, 8});
        Engine::Text& amount = Label(item, "Amount", "0", assets, "ink");
        amount.Rect().Place({0.5f, 0}, {0, 1}, {26, 9});
        item.image = Engine::Weak<Engine::Image>(&icon);
        item.amountText = Engine::Weak<Engine::Text>(&amount);
        view.itemViews.emplace_back(&item);
    }
}

// Stacks the rows downwards from the column's top with fixed offsets. Spin starts at -20 and is 19
// high, so it ends at -39 and the ad button follows at -43; the last row starts at -89 and ends at
// -125, inside the column's 136. Making a row taller means moving those below it.
void BuildSideColumn(HorizontalLuckyWheelView& view, Engine::Node& window, const Engine::Assets* assets) {
    auto& side = window.AddChild<Engine::Node>("Side");
    side.Rect().Place({0, 1}, {SIDE_X, -20}, {SIDE_WIDTH, 136});
    side.Rect().pivot = {0, 1};

    // The countdown along the window's bottom right, where the disk leaves room for its longest text.
    Engine::Text& timer = Label(window, "Timer", "", assets, "ink");
    timer.Rect().Place({1, 0}, {-6, 5}, {124, 9});
    timer.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
    view.timerText = Engine::Weak<Engine::Text>(&timer);

    auto& tickets = side.AddChild<Engine::Node>("Tickets");
    tickets.Rect().Place({0.5f, 1}, {0, -4}, {SIDE_WIDTH, 12});
    Engine::Image& ticket = Picture(tickets, "Icon", "ui/wheel/ticket", assets);
    ticket.Rect().Place({0.5f, 0.5f}, {-14, 0}, {9, 6});
    Engine::Text& count = Label(tickets, "Count", "0", assets, "ink");
    count.Rect().Place({0.5f, 0.5f}, {10, 0}, {30, 9});
    count.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    view.TicketsText = Engine::Weak<Engine::Text>(&count);

    Engine::Button& spin = PushButton(side, "Spin", "yellow", "SPIN", assets);
    spin.Rect().Place({0.5f, 1}, {0, -20}, {72, 19});
    view.spinButton = Engine::Weak<Engine::Button>(&spin);

    Engine::Button& ad = PushButton(side, "WatchAd", "green", "+1 FREE", assets);
    ad.Rect().Place({0.5f, 1}, {0, -43}, {72, 15});
    if (Engine::Text* label = ad.Label()) {
        label->SetText("+1 FREE");
        label->Rect().Stretch(14, 1, 0, 0); // clear of the play sign
    }
    Engine::Image& play = Picture(ad, "Play", "ui/ads/play", assets);
    play.Rect().Place({0, 0.5f}, {3, 1}, {12, 12});
    view.watchAdButton = Engine::Weak<Engine::Button>(&ad);

    Engine::Text& tierLabel = Label(side, "TierLabel", "TIER BONUS", assets, "ink");
    tierLabel.Rect().Place({0.5f, 1}, {0, -66}, {SIDE_WIDTH, 9});
    auto& bonus = side.AddChild<Engine::Node>("Bonus");
    bonus.Rect().Place({0.5f, 1}, {0, -76}, {SIDE_WIDTH, 10});
    Engine::Image& bonusIcon = Picture(bonus, "Icon", "text_sprites/zindo", assets);
    bonusIcon.Rect().Place({0.5f, 0.5f}, {-12, 0}, {8, 8});
    Engine::Text& bonusAmount = Label(bonus, "Amount", "", assets, "ink");
    bonusAmount.Rect().Place({0.5f, 0.5f}, {12, 0}, {30, 9});
    bonusAmount.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    view.spinPointsRewardImage = Engine::Weak<Engine::Image>(&bonusIcon);
    view.spinPointsRewardText = Engine::Weak<Engine::Text>(&bonusAmount);

    auto& points = side.AddChild<Engine::Node>("SpinPoints");
    points.Rect().Place({0.5f, 1}, {0, -89}, {SIDE_WIDTH, 36});
    // The container gets no children here. The view receives the container together with the on
    // and off sprites set below.
    view.spinPointsContainer = Engine::Weak<Engine::Node>(&points);
    if (assets != nullptr) {
        // These are plain pointers into the assets, so the assets must outlive the view. Without
        // assets both fields keep their initial values.
        view.spinPointOnSprite = &assets->GetSprite("ui/wheel/spin_point_on");
        view.spinPointOffSprite = &assets->GetSprite("ui/wheel/spin_point_off");
    }
}

// Expects the wheel's window as the panel, so the popup stretches over that window only and its
// offsets are measured from there. The popup starts hidden.
void BuildRewardPopup(HorizontalLuckyWheelView& view, Engine::Node& panel, const Engine::Assets* assets) {
    auto& popup = panel.AddChild<Engine::Node>("RewardPopup");
    popup.Rect().Stretch();
    // Low in the panel, so that the marker and the segment it won stay in sight.
    Engine::Image& window = Window(popup, "Window", {176, 84}, "YOU WON", assets);
    // Replaces the centred position that Window gave it. The popup is 84 high, so it now reaches
    // from 6 above the middle down to -78, within the main window's -82. The item at the top of
    // the ring spans 22 to 42 and stays uncovered.
    window.Rect().anchoredPosition = {0, -36};
    Engine::Image& icon = Picture(window, "Icon", "text_sprites/coin", assets);
    icon.Rect().Place({0.5f, 1}, {0, -20}, {8, 8});
    // The 8 by 8 picture is shown at 16 by 16. The size stays as it is and only the scale changes,
    // so a replaced sprite is enlarged the same way.
    icon.Rect().scale = {2, 2};
    Engine::Text& text = Label(window, "Text", "", assets, "ink");
    text.Rect().Place({0.5f, 1}, {0, -41}, {164, 18});
    // Undoes the NoWrap that Label sets, as this text has room for two rows of 9 units.
    text.SetWrapping(Engine::TextWrapping::Wrap);
    Engine::Button& next = PushButton(window, "Continue", "yellow", "CONTINUE", assets);
    next.Rect().Place({0.5f, 0}, {0, 5}, {72, static_cast<float>(DialogLook::BUTTON_HEIGHT)});
    view.rewardPopup = Engine::Weak<Engine::Node>(&popup);
    view.rewardPopupText = Engine::Weak<Engine::Text>(&text);
    view.rewardPopupImage = Engine::Weak<Engine::Image>(&icon);
    view.continueButton = Engine::Weak<Engine::Button>(&next);
    popup.SetActive(false);
}

// Expects the whole view as the panel, not the window: the tint then also covers the wheel's own
// window while the packs are open. It is built after that window, so it lies above it.
void BuildTicketPacks(HorizontalLuckyWheelView& view, Engine::Node& panel, const Engine::Assets* assets) {
    auto& packs = panel.AddChild<Engine::Node>("TicketOffer");
    packs.Rect().Stretch();
    if (assets != nullptr) {
        auto& dim = packs.AddChild<Engine::Image>("Tint", &assets->GetSprite("ui/dialog/tint"));
        dim.Rect().Stretch();
        dim.SetColor(Engine::Color::White().WithAlpha(DialogLook::TINT_ALPHA));
    }
    Engine::Image& window = Window(packs, "Window", {204, 96}, "GET TICKETS", assets);
    view.ticketOfferCloseButton = Engine::Weak<Engine::Button>(&CloseButton(window, "Close", assets));
    for (int i = 0; i < PACK_VIEWS; ++i) {
        auto& pack = window.AddChild<TicketOfferView>("Pack" + std::to_string(i));
        // The three tiles sit at -64, 0 and 64. Being 58 wide they leave gaps of 6, and the outer
        // edges at 93 stay within the window's half width of 102.
        pack.Rect().Place({0.5f, 0}, {static_cast<float>(i - 1) * 64, 6}, {58, 70});
        auto& tile = pack.AddChild<Engine::Image>("Tile", assets != nullptr ? &assets->GetSprite("ui/shop/tile") : nullptr);
        tile.SetType(Engine::ImageType::Sliced);
        tile.Rect().Stretch();
        tile.SetRaycastTarget(false);
        Engine::Image& icon = Picture(pack, "Icon", "ui/wheel/tickets_small", assets);
        icon.Rect().Place({0.5f, 1}, {0, -6}, {16, 10});
        icon.Rect().scale = {2, 2};
        Engine::Text& count = Label(pack, "Count", "0", assets, "ink");
        count.Rect().Place({0.5f, 1}, {0, -29}, {54, 9});
        Engine::Text& tickets = Label(pack, "Tickets", "TICKETS", assets, "ink");
        tickets.Rect().Place({0.5f, 1}, {0, -38}, {54, 9});
        Engine::Button& buy = PushButton(pack, "Buy", "green", "", assets);
        buy.Rect().Place({0.5f, 0}, {0, 4}, {52, static_cast<float>(DialogLook::BUTTON_HEIGHT)});
        Engine::Text& price = Label(buy, "Label", "", assets, "ink");
        price.Rect().Stretch(0, 1, 0, 0);
        pack.countText = Engine::Weak<Engine::Text>(&count);
        pack.countImage = Engine::Weak<Engine::Image>(&icon);
        pack.priceText = Engine::Weak<Engine::Text>(&price);
        pack.button = Engine::Weak<Engine::Button>(&buy);
        // Each pack is hidden on its own, besides the panel as a whole, so showing the panel
        // reveals no pack until that pack is activated too. This allows fewer offers than tiles.
        pack.SetActive(false);
        view.ticketOfferViews.emplace_back(&pack);
    }
    packs.SetActive(false);
    view.ticketOffer = Engine::Weak<Engine::Node>(&packs);
}

} // namespace

// Creates everything in the hidden state, so nothing of the wheel shows until the view or the
// button is activated. Window nodes must exist before the helpers that add to them, and the view
// is filled before the controller gets its reference.
LuckyWheelViewController& BuildLuckyWheel(Game& game, Engine::Node& popups, const Engine::Assets* assets) {
    auto& controller = game.AddChild<LuckyWheelViewController>();

    auto& view = popups.AddChild<HorizontalLuckyWheelView>("LuckyWheel");
    view.Rect().Stretch();
    // The view keeps pointers to the game's clock and random source, so it must not be used after
    // the game is gone.
    view.clock = &game.Context().Clock();
    view.random = &game.Random();
    if (assets != nullptr) {
        // The dimming under the dialogs; it also keeps presses from the screens below.
        auto& dim = view.AddChild<Engine::Image>("Tint", &assets->GetSprite("ui/dialog/tint"));
        dim.Rect().Stretch();
        dim.SetColor(Engine::Color::White().WithAlpha(DialogLook::TINT_ALPHA));
    }
    Engine::Image& window = Window(view, "Window", {WINDOW_WIDTH, WINDOW_HEIGHT}, "LUCKY WHEEL", assets);
    view.closeButton = Engine::Weak<Engine::Button>(&CloseButton(window, "Close", assets));

    Engine::Image& disk = Picture(window, "Disk", "ui/wheel/disk", assets);
    disk.Rect().Place({0, 0.5f}, {WHEEL_X, WHEEL_Y}, {DISK_SIZE, DISK_SIZE});
    // WHEEL_X and WHEEL_Y give the disk's centre, so the pivot has to be the middle. With the
    // pivot on the left edge, the disk would begin at 68.5 and run into the side column.
    disk.Rect().pivot = {0.5f, 0.5f};
    auto& ring = disk.AddChild<Engine::Node>("Items");
    // A ring of zero size in the disk's middle makes child positions count from the wheel's
    // centre. The marker is a child of the window instead, so it stays put when the ring is moved
    // or turned.
    ring.Rect().Place({0.5f, 0.5f}, {}, {0, 0});
    view.itemsTransform = Engine::Weak<Engine::Node>(&ring);
    // The radius lies between the spokes' ends at 21 and 55. An item 20 high at the top of the
    // ring reaches from 30 to 50, inside the disk's radius of 60.5. It must be set before the next
    // line, which copies it.
    view.ringRadius = 40;
    view.rewardAreaTransform = {0, view.ringRadius}; // the marker sits on the ring, above its centre
    view.spokeInner = 21;
    view.spokeOuter = 55;
    BuildSegments(view, ring, assets);
    Engine::Image& marker = Picture(window, "Marker", "ui/wheel/marker", assets);
    // -8 + 60.5 - 1 = 51.5, so the marker's centre sits one unit inside the disk's upper edge, on
    // the same vertical line as the disk's centre.
    marker.Rect().Place({0, 0.5f}, {WHEEL_X, WHEEL_Y + DISK_SIZE / 2 - 1}, {11, 12});
    marker.Rect().pivot = {0.5f, 0.5f};

    BuildSideColumn(view, window, assets);
    for (const IconKey& icon : ICONS) {
        view.keyIconPairs.push_back({icon.key, assets != nullptr ? &assets->GetSprite(icon.sprite) : nullptr});
    }
    // The reward popup goes into the window and the ticket packs into the view, which decides how
    // much each of them covers.
    BuildRewardPopup(view, window, assets);
    BuildTicketPacks(view, view, assets);
    view.SetActive(false);
    controller.luckyWheelView = Engine::Weak<HorizontalLuckyWheelView>(&view);

    // The wheel button: over the city and the road (see PlaceLuckyWheelButton), clear of their texts and bars.
    Engine::Button& button = PushButton(game, "LuckyWheelButton", "yellow", "", assets);
    button.Rect().Place({1, 1}, {-134, -26}, {21, 19}); // left of the right-hand column of both screens and the moon
    Engine::Image& icon = Picture(button, "Icon", "ui/wheel/button_icon", assets);
    icon.Rect().Place({0.5f, 0.5f}, {0, 1}, {13, 13});
    // The button was added to the game just now, after the popups, and would otherwise lie above
    // them.
    button.MoveBelow(popups); // under the popups and their dimming
    button.SetActive(false);
    controller.luckyWheelButton = Engine::Weak<Engine::Button>(&button);
    return controller;
}

// Does nothing when the button no longer exists or when the three nodes do not share one parent,
// since sibling positions could not be compared then. Call it once both screens have been added.
void PlaceLuckyWheelButton(LuckyWheelViewController& controller, Engine::Node& city, Engine::Node& road) {
    Engine::Button* button = controller.luckyWheelButton.Get();
    if (button == nullptr || city.Parent() != button->Parent() || road.Parent() != button->Parent()) {
        return;
    }
    // Only one full screen shows at a time, so their order among themselves changes nothing but this: the two
    // screens go first, the button right above them, and every other full screen covers it.
    city.SetSiblingIndex(0);
    // The positions are filled from the lowest up, so a later move does not displace a node that
    // has already been placed.
    road.SetSiblingIndex(1);
    button->SetSiblingIndex(2);
}

// Returns the packs in file order and keeps repeated ids. An unreadable file or a missing list
// gives an empty result and a warning, so the caller cannot tell these from an empty list by the
// result alone.
std::vector<Platform::StoreProduct> LoadTicketPackProducts(const std::string& dataFolder) {
    constexpr const char* FILE = "lucky_wheel.json";
    std::vector<Platform::StoreProduct> products;
    auto text = Content::ReadFile(std::filesystem::path(dataFolder) / FILE);
    if (!text) {
        Engine::Log::Warning("[LuckyWheelArt] " + text.Error().message);
        return products;
    }
    auto json = Content::ParseText(FILE, *text);
    // The order matters: the text must have parsed before it is examined, be an object before the
    // key is sought, and have the key before its type is checked.
    if (!json || !json->is_object() || !json->contains("ticketPacks") || !(*json)["ticketPacks"].is_array()) {
        Engine::Log::Warning(std::string("[LuckyWheelArt] ") + FILE + ": no ticketPacks list");
        return products;
    }
    for (const auto& pack : (*json)["ticketPacks"]) {
        // An entry with a missing or empty id, or with a price that is not text, is left out
        // without a warning, and the other packs still load.
        if (pack.is_object() && pack.value("id", "").size() > 0 && pack.contains("price") && pack["price"].is_string()) {
            products.push_back({pack["id"].get<std::string>(), pack["price"].get<std::string>()});
        }
    }
    return products;
}

} // namespace Kivvy
