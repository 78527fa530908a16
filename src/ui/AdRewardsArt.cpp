/*
 * Builds two pieces of interface as node trees: the popup with its reward ladder, and the pair of
 * flying gifts on the road screen. Each builder creates the nodes, copies the reward values from
 * the content record, connects the clicks and leaves the result inactive. The owning screen gets
 * weak links to the parts it has to reach later. The popup can also be built without assets, and
 * then it consists of the screen node and its rewards alone.
 */
#include "ui/AdRewardsArt.h"

#include <string>

#include "economy/AdRewardsContent.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "ui/DialogLook.h"
#include "ui/FlyingRewardButton.h"
#include "ui/PopupArt.h"
#include "ui/WatchAds.h"
#include "ui/WidgetArt.h"
#include "world/EnRoute.h"

namespace Kivvy {
namespace {

// In art pixels of the 320 x 180 reference.
constexpr float WINDOW_WIDTH = 216;
constexpr float ROW_HEIGHT = 13;
constexpr float ROW_SPACING = 2;
constexpr float ROW_WIDTH = 176;
constexpr float FREE_HEIGHT = 16;
constexpr float FLYING_WIDTH = 26;
constexpr float FLYING_HEIGHT = 22;

// The label starts as a single space; the real wording is not written here, only the font,
// sprites, colour and wrapping it will be drawn with.
Engine::Text& ButtonText(Engine::Button& button, const Engine::Assets& assets) {
    Engine::Text& label = button.SetLabel(" ");
    label.SetFont(&assets.DefaultFont());
    label.SetTextSprites(assets.TextSprites());
    label.SetColor(assets.Colors().Get("ink"));
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    return label;
}

// The handler holds a weak link and looks it up on each click, so a click that comes after the
// target is gone does nothing instead of calling into a dead object.
template <class T> void OnClick(Engine::Button& button, T& target, void (T::*action)()) {
    (void)button.onClick.Add([shown = Engine::Weak<T>(&target), action] {
        if (T* live = shown.Get()) {
            (live->*action)();
        }
    });
}

template <class T>
T& FlyingButton(EnRoute& screen, const char* name, const char* color, bool ad, const AdRewardsContent& content,
                const Engine::Assets& assets) {
    auto& flying = screen.AddChild<T>(name);
    flying.Rect().Place({0, 0}, {FlyingRewardButton::STARTING_X_POSITION, 80}, {FLYING_WIDTH, FLYING_HEIGHT});
    flying.coinReward = content.flyingCoins;
    flying.zindoReward = content.flyingZindo;
    flying.movingSpeed = content.movingSpeed;
    Engine::Button& face = AddFaceButton(flying, "Button", color, assets);
    face.Rect().Stretch();
    auto& gift = face.AddChild<Engine::Image>("Gift", &assets.GetSprite("ui/shop/gift"));
    gift.Rect().Place({0.5f, 0.5f}, {0, 1}, {16, 16});
    // The picture lies over the face, so it must not take the pointer itself; otherwise a click on
    // the gift would miss the button below. The badge is set the same way.
    gift.SetRaycastTarget(false);
    if (ad) {
        auto& badge = face.AddChild<Engine::Image>("Badge", &assets.GetSprite("ui/ads/badge"));
        badge.SetType(Engine::ImageType::Sliced);
        badge.Rect().Place({1, 1}, {6, 6}, {19, 12});
        badge.SetRaycastTarget(false);
        Engine::Text& label = AddCentredLabel(badge, "Label", assets, "ink");
        label.SetText("AD");
        label.Rect().Stretch(0, 1, 0, 0);
    }
    // The base type is named explicitly because the target is a T while the action is a member of
    // FlyingRewardButton; deduction would find two different types and fail to compile.
    OnClick<FlyingRewardButton>(face, flying, &FlyingRewardButton::OnButtonClick);
    flying.SetActive(false);
    return flying;
}

} // namespace

WatchAds& BuildWatchAds(Engine::Node& popups, const AdRewardsContent& content, const Engine::Assets* assets) {
    auto& screen = popups.AddChild<WatchAds>();
    screen.Rect().Stretch();
    screen.adRewards = content.rungs;
    screen.freeReward = content.freeReward;
    // The rewards are already copied at this point, so a popup without art still knows them; this
    // function then leaves its labels and buttons unset.
    if (assets == nullptr) {
        screen.SetActive(false);
        return screen;
    }
    const float rows = static_cast<float>(content.rungButtons);
    // The sum follows the layout from top to bottom. With 5 rungs the rows take 5 * (13 + 2) = 75,
    // and the 16 before them holds the countdown. Change a term here together with the matching
    // offset below, or the rows and the free button no longer fit the window.
    const float height = 3 + DialogLook::HEADER_HEIGHT + 16 + rows * (ROW_HEIGHT + ROW_SPACING) + 6 + FREE_HEIGHT + 6;
    // Clear of the top bar.
    Engine::Image& window = AddHeaderWindow(screen, {0, -12}, {WINDOW_WIDTH, height}, "FREE REWARDS", *assets);
    AddCloseButton(window, screen, *assets);

    const float top = 3 + DialogLook::HEADER_HEIGHT;
    Engine::Text& reset = AddCentredLabel(window, "ResetIn", *assets, "ink");
    reset.Rect().Place({0.5f, 1}, {0, -(top + 3)}, {WINDOW_WIDTH - 10, 10});
    screen.adsResetLabel = Engine::Weak<Engine::Text>(&reset);

    // One row per rung: its number, then the button with the reward or "Reward claimed".
    for (int i = 0; i < content.rungButtons; ++i) {
        // Offsets run down from the window's top edge, so they are negative: row 0 lies at -(top +
        // 16), row 2 at -(top + 46).
        const float y = -(top + 16 + static_cast<float>(i) * (ROW_HEIGHT + ROW_SPACING));
        Engine::Text& number = AddLabel(window, "Rung" + std::to_string(i + 1), *assets, "asphalt_dark");
        number.SetText(std::to_string(i + 1) + ".");
        number.Rect().Place({0, 1}, {12, y}, {18, ROW_HEIGHT});
        number.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
        Engine::Button& row = AddFaceButton(window, "Rung", "yellow", *assets);
        row.Rect().Place({0, 1}, {30, y}, {ROW_WIDTH, ROW_HEIGHT});
        // With the pivot in the upper left corner, y is the top edge of both the button and its
        // number, which keeps them level.
        row.Rect().pivot = {0, 1};
        number.Rect().pivot = {0, 1};
        ButtonText(row, *assets);
        OnClick(row, screen, &WatchAds::OnAdRewardClick);
        // The rows share one name and one handler without arguments, so the position in this list
        // is what ties a button to its rung: entry 0 is the button beside "1.".
        screen.adRewardButtons.emplace_back(&row);
    }

    Engine::Button& free = AddFaceButton(window, "FreeReward", "green", *assets);
    free.Rect().Place({0.5f, 0}, {0, 6}, {WINDOW_WIDTH - 16, FREE_HEIGHT});
    screen.freeCoinsRewardLabel = Engine::Weak<Engine::Text>(&ButtonText(free, *assets));
    screen.freeCoinsRewardButton = Engine::Weak<Engine::Button>(&free);
    OnClick(free, screen, &WatchAds::OnFreeRewardClick);

    screen.SetActive(false);
    return screen;
}

void BuildFlyingRewardButtons(EnRoute& screen, const AdRewardsContent& content, const Engine::Assets& assets) {
    auto& free =
        FlyingButton<FreeFlyingRewardButton>(screen, "FreeFlyingRewardButton", "yellow", false, content, assets);
    auto& ad = FlyingButton<AdFlyingRewardButton>(screen, "AdFlyingRewardButton", "blue", true, content, assets);
    screen.freeFlyingRewardButton = Engine::Weak<FlyingRewardButton>(&free);
    screen.AdFlyingRewardButton = Engine::Weak<FlyingRewardButton>(&ad);
}

} // namespace Kivvy
