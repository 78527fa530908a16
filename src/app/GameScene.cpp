#include "app/GameScene.h"

#include "app/TitleArt.h"
#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/World.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "fleet/CostumeSelection.h"
#include "fleet/TruckScreensArt.h"
#include "shell/Game.h"
#include "shell/GameSettings.h"
#include "ui/CanvasPixelScaler.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/PopupArt.h"
#include "ui/RateUsPopup.h"
#include "ui/RewardDialogArt.h"
#include "ui/ShopArt.h"
#include "ui/Socials.h"
#include "economy/ShopContent.h"
#include "ui/TopPanel.h"
#include "ui/TopPanelArt.h"
#include "world/EnRoute.h"
#include "world/EnRouteArt.h"
#include "world/JobSelectionMap.h"
#include "world/JobSelectionMapArt.h"
#include "world/Map.h"
#include "world/WorldContent.h"
#include "world/CityScreenArt.h"
#include "fleet/Truck.h"
#include "fleet/TruckView.h"
#include "fleet/TruckDetail.h"
#include "ui/Shop.h"
#include "progression/ForcedTutorial.h"
#include "progression/ForcedTutorialView.h"
#include "world/City.h"

namespace Kivvy {
namespace {

// The popup tint without art: half-dark over everything below the top popup.
constexpr Engine::Color POPUP_TINT_COLOR{0, 0, 0, 0.5f};

// The small popups, hidden until shown, with their addresses from the settings file.
void BuildPopups(Engine::Node& popups, const Engine::Assets* assets) {
    const GameSettings settings = GameSettings::Load(Engine::Paths::AssetsFolder() / "data", "GameScene");
    auto& rateUs = popups.AddChild<RateUsPopup>();
    rateUs.applicationId = settings.applicationId;
    auto& socials = popups.AddChild<Socials>();
    socials.discordLink = settings.discordLink;
    socials.facebookLink = settings.facebookLink;
    socials.instagramLink = settings.instagramLink;
    socials.veltranoGamesLink = settings.veltranoGamesLink;
    if (assets != nullptr) {
        BuildRateUsPopupArt(rateUs, *assets);
        BuildSocialsArt(socials, *assets);
    }
    rateUs.SetActive(false);
    socials.SetActive(false);
}

} // namespace

Game& GameScene::Build(Engine::Scene& scene, GameContext context, Screens screens) {
    Engine::Os* os = context.os; // the context moves into the controller
    WorldContent* world = context.world;
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    auto& scaler = canvas.AddChild<CanvasPixelScaler>("CanvasPixelScaler");
    const Engine::Assets* assets = scene.GetAssets();
    const bool gameScreens = screens == Screens::Game && assets != nullptr;

    // Without the game's screens, the title picture fills what no screen covers.
    Engine::Node* backdrop = nullptr;
    if (!gameScreens) {
        auto& title = canvas.AddChild<Engine::Node>("Backdrop");
        title.Rect().Stretch();
        BuildTitleArt(title);
        backdrop = &title;
    }

    // The controller's own children are the full screens, then the top bar, then the popups.
    auto& game = canvas.AddChild<Game>(std::move(context));
    game.AddChild<CostumeSelection>("CostumeSelection", DotlingData::Shared(), scene.GetAssets()).SetActive(false);
    auto& jobMap = game.AddChild<JobSelectionMap>();
    jobMap.mapCover = Engine::Weak<Engine::Node>(backdrop); // it covers the map
    jobMap.SetActive(false);
    auto& topPanel = game.AddChild<TopPanel>("TopPanel");
    topPanel.Rect().Stretch();
    if (assets != nullptr) {
        BuildTopPanelArt(topPanel, *assets);
        BuildRewardDialogArt(game, *assets);
        BuildJobSelectionMapArt(jobMap, *assets);
    }
    // The full screens, hidden until shown, under the top bar.
    auto& enRoute = game.AddChild<EnRoute>();
    enRoute.MoveBelow(topPanel);
    if (assets != nullptr) {
        BuildEnRouteArt(enRoute, *assets);
    }
    enRoute.SetActive(false);

    BuildShopScreen(game, ShopContent::Load(Engine::Paths::AssetsFolder() / "data"), assets);
    auto& popups = game.AddChild<Engine::Node>("Popups");
    popups.Rect().Stretch();
    auto& tint = popups.AddChild<Engine::Image>("PopupTint");
    tint.Rect().Stretch();
    tint.SetColor(POPUP_TINT_COLOR);
    tint.SetActive(false);
    if (assets != nullptr) {
        // The same dimming as under the dialogs.
        tint.SetSprite(&assets->GetSprite("ui/dialog/tint"));
        tint.SetColor(Engine::Color::White().WithAlpha(DialogLook::TINT_ALPHA));
    }

    BuildPopups(popups, scene.GetAssets());

    game.canvasPixelScaler = Engine::Weak<CanvasPixelScaler>(&scaler);
    game.topPanel = Engine::Weak<TopPanel>(&topPanel);
    game.popups = Engine::Weak<Engine::Node>(&popups);
    game.popupTint = Engine::Weak<Engine::Node>(&tint);
    BuildTruckScreens(game, popups, assets);
    if (gameScreens) {
        City& city = BuildCityScreen(game, *assets);
        BuildCityDetails(game, *assets);
        city.truckView = [](Truck& truck) -> Engine::Node* { return truck.View(); };
        Game* controller = &game;
        city.openShop = [controller](City&) { controller->ShowScreen<Shop>(); };
        city.openJobSelection = [controller](City&, CityData& at, Truck* shown) {
            if (JobSelectionMap* jobs = controller->ShowScreen<JobSelectionMap>()) {
                jobs->Load(&at, shown);
            }
        };
        city.openTruckDetail = [controller](City&, Truck& shown) {
            if (TruckDetail* detail = controller->ShowScreen<TruckDetail>()) {
                detail->Load(shown);
            }
        };
        city.openEnRoute = [controller](City&, Truck& shown) {
            if (EnRoute* road = controller->ShowScreen<EnRoute>()) {
                road->Load(shown);
            }
        };
        enRoute.showCityScreen = [controller](CityData& at, Truck& arrived) {
            if (City* home = controller->ShowScreen<City>()) {
                home->Load(&at, &arrived);
            }
        };
    }

    std::shared_ptr<IDialogLook> look;
    if (assets != nullptr) {
        look = std::make_shared<DialogLook>(*assets);
    }
    canvas.AddChild<DialogSystem>("DialogSystem", std::move(look)).SetOs(os);

    // The first tutorial's overlay lies over every screen and dialog.
    if (auto content = ForcedTutorialContent::Load(Engine::Paths::AssetsFolder() / "data")) {
        auto& view = canvas.AddChild<ForcedTutorialView>("Tutorial");
        view.Build(assets);
        auto& tutorial = game.AddChild<ForcedTutorial>(std::move(*content));
        tutorial.tutorialView = Engine::Weak<ForcedTutorialView>(&view);
        game.firstTutorial = Engine::Weak<ForcedTutorial>(&tutorial);
    }

    // The world map under the interface, shared by the map screens and shown by them.
    auto& map = scene.Root().AddChild<Engine::World>("MapWorld").AddChild<Map>("Map");
    if (assets != nullptr && world != nullptr) {
        map.Init(world->map, *assets);
    }
    map.SetClock(game.Context().Clock());
    map.SetActive(false);
    return game;
}

} // namespace Kivvy
