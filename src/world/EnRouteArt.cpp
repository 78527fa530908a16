/*
 * Builds the road screen's tree of nodes and stores links to them in the screen's public parts,
 * which EnRoute later shows, hides and fills. Small helpers make a stretched backdrop layer, the
 * refuelling helper's animation controller, a captioned button and a button with a price. Clicks
 * travel back through a weak link to the screen's own methods. The builder adds a full set of
 * children at each call, so a screen takes one call, made before it is loaded.
 */
#include "world/EnRouteArt.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/TiledImage.h"
#include "engine/ui/Button.h"
#include "ui/GameMenu.h"
#include "ui/GameMenuArt.h"
#include "world/EnRoute.h"
#include "world/EnRouteBackgroundSetter.h"

namespace Kivvy {
namespace {

constexpr float ROAD_LANE = 29;      // where the truck's wheels stand, from the bottom
constexpr float VISUALS_BOTTOM = 52; // just above the road's far verge, where the roadside things stand
constexpr float BUTTON_WIDTH = 58;
constexpr float BUTTON_HEIGHT = 18;
// Each refuelling clip has two pictures, so at this rate a picture shows for a third of a second.
constexpr float HELPER_FRAME_RATE = 3;

// The layer fills its parent; a caller wanting less narrows the returned node afterwards, as the
// visuals layer does.
Engine::TiledImage& Layer(Engine::Node& parent, const char* name) {
    auto& layer = parent.AddChild<Engine::TiledImage>(name);
    layer.Rect().Stretch();
    return layer;
}

// The state names tie this to EnRoute: HandleRefuelAnimator plays "Idle" and then sets one of
// FUELING_TRIGGERS, and each trigger has a state of the same name. For i = 1 the state "Electric"
// gets the pictures enroute/helper_electric_0 and enroute/helper_electric_1.
std::shared_ptr<const Engine::AnimatorController> HelperController(const Engine::Assets& assets) {
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->AddState("Idle", Engine::AnimationClip::Frames({&assets.GetSprite("enroute/helper_idle")}));
    // Must keep the order and length of EnRoute::FUELING_TRIGGERS, since both are read with the
    // same index. A different order would show one fuel's pictures under another fuel's trigger.
    const char* kinds[] = {"oil", "electric", "horses"};
    for (std::size_t i = 0; i < EnRoute::FUELING_TRIGGERS.size(); ++i) {
        const std::string frames = std::string("enroute/helper_") + kinds[i] + "_";
        const std::string state(EnRoute::FUELING_TRIGGERS[i]);
        controller->AddState(
            state, Engine::AnimationClip::Frames({&assets.GetSprite(frames + "0"), &assets.GetSprite(frames + "1")},
                                                 HELPER_FRAME_RATE));
        // Starting from any state, the transition does not depend on which clip is playing when
        // the trigger is set.
        controller->AddTransition(std::string(Engine::AnimatorController::ANY_STATE), state).WhenTriggered(state);
    }
    return controller;
}

// A push button of a dialog colour with a caption; the screen's action runs on click while the screen lives.
Engine::Button& PushButton(EnRoute& screen, const char* name, const char* caption, const char* color,
                           Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                           std::function<void(EnRoute&)> action, const Engine::Assets& assets) {
    auto& button = screen.AddChild<Engine::Button>(name);
    const std::string face = std::string("ui/buttons/") + color;
    // The colour is part of the sprite's name: "gray" uses ui/buttons/gray and
    // ui/buttons/gray_pressed. The disabled face is shared by all colours.
    button.SetSprites(
        {&assets.GetSprite(face), &assets.GetSprite(face + "_pressed"), &assets.GetSprite("ui/buttons/disabled")});
    button.SetType(Engine::ImageType::Sliced);
    button.Rect().Place(anchor, position, size);
    (void)button.onClick.Add([target = Engine::Weak<EnRoute>(&screen), action = std::move(action)] {
        if (EnRoute* shown = target.Get()) {
            action(*shown);
        }
    });
    // The name "Caption" is a contract with PriceButton, which finds this child by it.
    auto& title = button.AddChild<Engine::Text>("Caption", caption);
    title.SetFont(&assets.DefaultFont());
    title.SetColor(assets.Colors().Get("ink"));
    title.SetWrapping(Engine::TextWrapping::NoWrap);
    title.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    // The caption lies over the button, so it is kept out of pointer hits to leave the click to
    // the button.
    title.SetRaycastTarget(false);
    title.Rect().Stretch(0, 2, 0, 0); // above the face's lip
    return button;
}

// A button with its caption on the left and a Zindo price on the right.
Engine::Text& PriceButton(EnRoute& screen, const char* name, const char* caption, const char* color, float y,
                          void (EnRoute::*action)(), const Engine::Assets& assets, Engine::Weak<Engine::Node>& slot) {
    Engine::Button& button = PushButton(
        screen, name, caption, color, {1, 0.5f}, {-4, y}, {BUTTON_WIDTH, BUTTON_HEIGHT},
        [action](EnRoute& shown) { (shown.*action)(); }, assets);
    // The slot gets the whole button, so hiding it in UpdateLabels takes caption, icon and price
    // along. The price text is returned separately because it is rewritten at each tick.
    slot = Engine::Weak<Engine::Node>(&button);
    // The result is used unchecked and cast to Text, which holds because PushButton has just added
    // a Text child of that name.
    auto& title = static_cast<Engine::Text&>(*button.FindChild("Caption"));
    title.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    // Keeps 4 pixels free on the left and 24 on the right, which leaves the caption 30 of the
    // button's 58.
    title.Rect().Stretch(4, 2, 24, 0);

    auto& icon = button.AddChild<Engine::Image>("Icon", &assets.GetSprite("text_sprites/zindo"));
    icon.Rect().Place({1, 0.5f}, {-4, 1}, {8, 8});
    icon.SetRaycastTarget(false);
    auto& price = button.AddChild<Engine::Text>("Price");
    price.SetFont(&assets.DefaultFont());
    price.SetColor(assets.Colors().Get("ink"));
    price.SetWrapping(Engine::TextWrapping::NoWrap);
    price.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
    price.SetRaycastTarget(false);
    price.Rect().Place({1, 0.5f}, {-13, 1}, {24, 9});
    return price;
}

} // namespace

void BuildEnRouteArt(EnRoute& screen, const Engine::Assets& assets) {
    screen.Rect().Stretch();

    auto& backdrop = screen.AddChild<EnRouteBackgroundSetter>("Background");
    backdrop.Rect().Stretch();
    backdrop.backgroundImage = &Layer(backdrop, "BackgroundLayer");
    auto& visuals = Layer(backdrop, "VisualsLayer");
    // Lifts the layer's lower edge to the verge, so the roadside things stand beyond the road and
    // not on it.
    visuals.Rect().Stretch(0, VISUALS_BOTTOM, 0, 0);
    backdrop.visualsImage = &visuals;
    backdrop.foregroundImage = &Layer(backdrop, "ForegroundLayer");
    auto& refuel = Layer(backdrop, "RefuelLayer");
    // Starts hidden, as the backdrop does not begin at a refuelling stop. EnRoute::Tick reports
    // such stops to the backdrop through EnableRefuelingBackground.
    refuel.SetActive(false);
    backdrop.refuelImage = &refuel;
    screen.background = &backdrop;

    // A point on the road: the truck stands on it and the holder mirrors the truck about it.
    auto& holder = screen.AddChild<Engine::Node>("TruckHolder");
    holder.Rect().Place({0.5f, 0}, {-10, ROAD_LANE}, {0, 0});
    screen.truckHolder = &holder;
    // A child of the truck's holder, so the helper is mirrored together with the truck and stays
    // at its nose in both directions. The x given here lasts until EnRoute::Load works out the
    // real one from the truck's width; the height is kept.
    auto& helperHolder = holder.AddChild<Engine::Node>("RefillingDriverHolder");
    helperHolder.Rect().Place({0.5f, 0.5f}, {0, -4}, {10, 16});
    // The pivot is the middle of the lower edge, so Load's x means the helper's middle and y means
    // its feet. They stand 4 below the truck's lane, at 29 - 4 = 25 from the bottom.
    helperHolder.Rect().pivot = {0.5f, 0};
    auto& helper = helperHolder.AddChild<Engine::Image>("Dotling", &assets.GetSprite("enroute/helper_idle"));
    helper.Rect().Stretch();
    helper.SetRaycastTarget(false);
    auto& animator = helper.AddChild<Engine::Animator>("Animator", HelperController(assets));
    helperHolder.SetActive(false);
    screen.refillingDriverHolder = &helperHolder;
    screen.refillingDotling = &animator;

    // The city sign and the fuel bar go here.
    auto& sign = screen.AddChild<Engine::Node>("CitySign");
    sign.Rect().Place({0, 1}, {4, -24}, {96, 28});
    screen.citySign = &sign;
    auto& fuel = screen.AddChild<Engine::Node>("FuelBar");
    fuel.Rect().Place({0, 0}, {4, 4}, {72, 16});
    screen.fuelBar = &fuel;

    // One call fills two parts: the price label by its return value and the button by the last
    // argument. The finish and refill buttons sit at 12 and -10, 22 apart, which leaves a gap of 4
    // between buttons 18 high.
    screen.finishPriceLabel = &PriceButton(screen, "FinishButton", "FINISH", "yellow", 12, &EnRoute::InstantFinish,
                                           assets, screen.finishButton);
    screen.refillPriceLabel = &PriceButton(screen, "RefillButton", "REFILL", "green", -10, &EnRoute::RefillTruck,
                                           assets, screen.refillButton);

    // The previous and the next truck of the fleet, the cargo hold and the truck's details.
    PushButton(
        screen, "PreviousTruck", "<", "gray", {0, 0.5f}, {4, -30}, {14, BUTTON_HEIGHT},
        [](EnRoute& shown) { shown.NextTruck(-1); }, assets);
    PushButton(
        screen, "NextTruck", ">", "gray", {1, 0.5f}, {-4, -30}, {14, BUTTON_HEIGHT},
        [](EnRoute& shown) { shown.NextTruck(1); }, assets);
    PushButton(
        screen, "Cargo", "CARGO", "gray", {1, 1}, {-4, -26}, {44, 14}, [](EnRoute& shown) { shown.ShowCargo(); },
        assets);
    // The offset of 52 is the cargo button's margin of 4, its width of 44 and a gap of 4. The shop
    // and ad buttons use the same two columns 18 lower, again leaving 4 between rows of height 14.
    PushButton(
        screen, "TruckDetail", "DETAILS", "gray", {1, 1}, {-52, -26}, {50, 14},
        [](EnRoute& shown) { shown.TruckDetailUnavailableDialog(); }, assets);
    // The shop and the rewarded-ad ladder under them, shown once the scene sets them; the event under the sign.
    screen.shopButton = &PushButton(
        screen, "Shop", "SHOP", "green", {1, 1}, {-4, -44}, {44, 14}, [](EnRoute& shown) { shown.OpenShop(); },
        assets);
    screen.adsButton = &PushButton(
        screen, "WatchAds", "FREE", "blue", {1, 1}, {-52, -44}, {50, 14}, [](EnRoute& shown) { shown.OpenWatchAds(); },
        assets);
    PushButton(
        screen, "Event", "EVENT", "gray", {0, 1}, {4, -58}, {44, 14}, [](EnRoute& shown) { shown.OpenEvent(); },
        assets);

    // The menu spans the screen and gets its parts from its own builder. EnRoute then loads and
    // ticks it through the link stored here.
    auto& menu = screen.AddChild<GameMenu>("GameMenu");
    menu.Rect().Stretch();
    BuildGameMenuArt(menu, assets);
    screen.gameMenu = &menu;
}

} // namespace Kivvy
