/*
 * Assembles the whole game scene: the canvas with the controller and its screens, popups, dialogs
 * and tutorial overlay, and the map world beside it. Nodes are added from back to front, so the
 * order of the calls decides what covers what. Once the screens exist, Build connects them through
 * callbacks that ask the controller to show a screen and then load it with the truck or city in
 * question. Without assets, or when the game's screens are not asked for, that wiring is skipped
 * and a title picture stands behind the rest.
 */
#include "app/GameScene.h"

#include "app/TitleArt.h"
#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/World.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "fleet/ColorSelection.h"
#include "fleet/CostumeSelection.h"
#include "fleet/FleetCollection.h"
#include "fleet/FleetCollectionArt.h"
#include "fleet/PartsScreensArt.h"
#include "fleet/PlayerProfile.h"
#include "fleet/ProfilePictureSelection.h"
#include "fleet/VehicleStats.h"
#include "fleet/TruckScreensArt.h"
#include "shell/Game.h"
#include "shell/GameSettings.h"
#include "ui/CanvasPixelScaler.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/GameMenu.h"
#include "ui/KivvyPass.h"
#include "ui/KivvyPassArt.h"
#include "ui/PopupArt.h"
#include "ui/RateUsPopup.h"
#include "ui/RewardDialogArt.h"
#include "ui/SettingsArt.h"
#include "ui/ShopArt.h"
#include "ui/AdRewardsArt.h"
#include "ui/WatchAds.h"
#include "ui/SpecialOfferArt.h"
#include "ui/TaskNotification.h"
#include "ui/TasksArt.h"
#include "ui/Socials.h"
#include "economy/LuckyWheelArt.h"
#include "economy/LuckyWheelViewController.h"
#include "economy/ShopContent.h"
#include "economy/AdRewardsContent.h"
#include "economy/SpecialOfferData.h"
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
#include "world/CitySign.h"
#include "fleet/FuelBar.h"
#include "fleet/TruckDetail.h"
#include "ui/Shop.h"
#include "ui/Tasks.h"
#include "progression/ForcedTutorial.h"
#include "progression/KivvyPassData.h"
#include "progression/KivvyPassRewardData.h"
#include "progression/ForcedTutorialView.h"
#include "progression/NotForcedTutorialsArt.h"
#include "world/City.h"
#include "ui/GameMenu.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/WorldMap.h"
#include "world/WorldMapArt.h"
#include "world/StartingCitySelectorMap.h"
#include "fleet/VehicleStats.h"

namespace Kivvy {
namespace {

// The popup tint without art: half-dark over everything below the top popup.
constexpr Engine::Color POPUP_TINT_COLOR{0, 0, 0, 0.5f};

// The small popups, hidden until shown, with their addresses from the settings file.
void BuildPopups(Engine::Node& popups, const Engine::Assets* assets) {
    // The settings are read once here and copied into the popups, so later changes to the settings
    // file do not reach a built scene.
    const GameSettings settings = GameSettings::Load(Engine::Paths::AssetsFolder() / "data", "GameScene");
    auto& rateUs = popups.AddChild<RateUsPopup>();
    rateUs.applicationId = settings.applicationId;
    // The profile first: the chooser shows the chosen picture on it as it starts.
    popups.AddChild<PlayerProfile>("PlayerProfile", assets).SetActive(false);
    popups.AddChild<ProfilePictureSelection>("ProfilePictureSelection", assets).SetActive(false);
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

// The scene's tree owns the returned controller, so the reference is good for as long as the scene
// keeps that node. The context is taken by value and moved on, while the world it points to is
// borrowed and may be null.
Game& GameScene::Build(Engine::Scene& scene, GameContext context, Screens screens) {
    Engine::Os* os = context.os; // the context moves into the controller
    WorldContent* world = context.world;
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    auto& scaler = canvas.AddChild<CanvasPixelScaler>("CanvasPixelScaler");
    const Engine::Assets* assets = scene.GetAssets();
    // Asking for the game's screens is not enough: without assets the build falls back to the
    // title picture, and the blocks guarded by this flag can dereference assets freely.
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
    const TruckCatalog* truckCatalog = context.trucks;
    // The context is moved away here. The os, world and truck catalogue pointers were copied out
    // before, because the code below still needs them; anything else has to come from
    // game.Context().
    auto& game = canvas.AddChild<Game>(std::move(context));
    game.specialOffersData = SpecialOfferContent::Load(Engine::Paths::AssetsFolder() / "data").offers;
    game.kivvyPassRewardData = KivvyPassRewardData::Load(Engine::Paths::AssetsFolder() / "data", truckCatalog);
    game.AddChild<CostumeSelection>("CostumeSelection", DotlingData::Shared(), scene.GetAssets()).SetActive(false);
    game.AddChild<ColorSelection>("ColorSelection", scene.GetAssets()).SetActive(false);
    auto& jobMap = game.AddChild<JobSelectionMap>();
    // With the game's screens there is no backdrop, so this handle is empty and nothing has to be
    // uncovered for the map.
    jobMap.mapCover = Engine::Weak<Engine::Node>(backdrop); // it covers the map
    jobMap.SetActive(false);
    auto& topPanel = game.AddChild<TopPanel>("TopPanel");
    topPanel.Rect().Stretch();
    // The nodes are created with or without assets and just their art depends on them, so the
    // controller finds the same panels in a run without art.
    if (assets != nullptr) {
        BuildTopPanelArt(topPanel, *assets);
        BuildRewardDialogArt(game, *assets);
        BuildJobSelectionMapArt(jobMap, *assets);
    }
    // The full screens, hidden until shown, under the top bar.
    auto& enRoute = game.AddChild<EnRoute>();
    // The road screen is added after the top bar, so without this move it would lie over the bar.
    enRoute.MoveBelow(topPanel);
    if (assets != nullptr) {
        BuildEnRouteArt(enRoute, *assets);
    }
    enRoute.SetActive(false);

    BuildShopScreen(game, ShopContent::Load(Engine::Paths::AssetsFolder() / "data"), assets);
    BuildTasksScreen(game, assets);
    BuildKivvyPassScreen(game, assets);
    BuildSettingsScreen(game, assets);
    // Added after the full screens and the top bar, which puts the popups above both.
    auto& popups = game.AddChild<Engine::Node>("Popups");
    popups.Rect().Stretch();
    // First child of the popups node, so it starts out beneath the popups added later.
    auto& tint = popups.AddChild<Engine::Image>("PopupTint");
    tint.Rect().Stretch();
    tint.SetColor(POPUP_TINT_COLOR);
    tint.SetActive(false);
    if (assets != nullptr) {
        // The same dimming as under the dialogs.
        tint.SetSprite(&assets->GetSprite("ui/dialog/tint"));
        // White replaces the half-black set above, which would otherwise darken the sprite itself;
        // the dimming now comes from the sprite and this alpha.
        tint.SetColor(Engine::Color::White().WithAlpha(DialogLook::TINT_ALPHA));
    }

    BuildPopups(popups, scene.GetAssets());
    // The tree owns the wheel, and the controller gets a weak handle, as it does for the other
    // nodes assigned below. Such a handle has to be checked before use.
    game.luckyWheelViewController = Engine::Weak<LuckyWheelViewController>(&BuildLuckyWheel(game, popups, assets));
    BuildSpecialOfferPopup(popups, assets);
    // Kept in a local because the flying reward buttons on the road screen are built from the same
    // content further down.
    const AdRewardsContent adRewards = AdRewardsContent::Load(Engine::Paths::AssetsFolder() / "data");
    BuildWatchAds(popups, adRewards, assets);
    game.taskNotification = Engine::Weak<TaskNotification>(&BuildTaskNotification(game, assets));

    game.canvasPixelScaler = Engine::Weak<CanvasPixelScaler>(&scaler);
    game.topPanel = Engine::Weak<TopPanel>(&topPanel);
    game.popups = Engine::Weak<Engine::Node>(&popups);
    game.popupTint = Engine::Weak<Engine::Node>(&tint);
    // These builders take the popups node as well as the game, so they have to run after it
    // exists.
    BuildTruckScreens(game, popups, assets);
    BuildPartsScreens(game, popups, assets);
    if (gameScreens) {
        City& city = BuildCityScreen(game, *assets);
        // The button needs both the city and the road screen, so it is placed here and not where
        // the wheel is built.
        if (LuckyWheelViewController* wheel = game.luckyWheelViewController.Get()) {
            PlaceLuckyWheelButton(*wheel, city, enRoute);
        }
        BuildCityDetails(game, *assets);
        city.truckView = [](Truck& truck) -> Engine::Node* { return truck.View(); };
        // The handlers below capture this plain pointer. They belong to screens built into the
        // controller's own tree and must not be given to something that outlives it.
        Game* controller = &game;
        city.openShop = [controller](City&) { controller->ShowScreen<Shop>(); };
        const auto openWatchAds = [controller] {
            // The screen is shown first and loaded second, and a null from ShowScreen skips the
            // load. The other handlers that fill a screen follow the same pattern.
            if (WatchAds* ads = controller->ShowScreen<WatchAds>()) {
                ads->Load();
            }
        };
        city.openWatchAds = [openWatchAds](City&) { openWatchAds(); };
        enRoute.openShop = [controller](EnRoute&) { controller->ShowScreen<Shop>(); };
        enRoute.openWatchAds = [openWatchAds](EnRoute&) { openWatchAds(); };
        BuildFlyingRewardButtons(enRoute, adRewards, *assets);
        // While job selection is open, the city's waiting jobs are the screen's: the save takes them from it.
        game.jobsHeldByOpenScreen = [controller] {
            std::vector<const Cargo*> held;
            auto* jobs = controller->GetScreen<JobSelectionMap>();
            // Finding the screen is not enough, because it exists while hidden too. When another
            // screen is active the list comes back empty.
            if (jobs != nullptr && controller->activeScreen.Get() == jobs) {
                for (const CargoHandle& job : jobs->Cargos()) {
                    // A handle may no longer have a job behind it; such entries are left out, so
                    // the list can be shorter than Cargos().
                    if (const Cargo* shown = job.Get()) {
                        held.push_back(shown);
                    }
                }
            }
            // The list holds borrowed pointers to jobs that the screen's handles refer to, so it
            // is meant for use at once and not for keeping.
            return held;
        };
        city.openJobSelection = [controller](City&, CityData& at, Truck* shown) {
            // The city and the truck are passed on as the city screen gave them. The truck comes
            // as a pointer here, unlike in the two handlers below, so it can be null.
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
        // The road screen's sign and fuel bar are the city screen's, in its slots.
        if (Engine::Node* slot = enRoute.fuelBar.Get()) {
            // Without a slot this block is skipped and the three fuel bar callbacks stay unset.
            FuelBar& built = BuildFuelBar(*slot, *assets);
            built.Rect().Place({0, 1}, {0, 8}, {92, 22}); // its range line clears the bottom menu
            const Engine::Weak<FuelBar> bar(&built);
            // Each callback holds its own weak handle to the bar, so a call after the bar is gone
            // does nothing.
            enRoute.loadFuelBar = [bar](Truck& shown) {
                if (FuelBar* fuel = bar.Get()) {
                    fuel->Load(&shown);
                }
            };
            enRoute.updateFuelBar = [bar] {
                if (FuelBar* fuel = bar.Get()) {
                    fuel->UpdateFuelBar();
                }
            };
            enRoute.hideFuelBar = [bar] {
                if (FuelBar* fuel = bar.Get()) {
                    fuel->OnHide();
                }
            };
        }
        if (Engine::Node* slot = enRoute.citySign.Get()) {
            const Engine::Weak<CitySign> sign(&BuildCitySign(*slot, *assets));
            enRoute.loadCitySign = [sign, controller](Truck& shown) {
                if (CitySign* board = sign.Get()) {
                    // Load is followed by a label update with the current time, so the sign is
                    // right as soon as it appears and does not wait for the next updateCitySign.
                    board->Load(&shown, nullptr);
                    board->UpdateLabels(controller->UtcNow());
                }
            };
            enRoute.updateCitySign = [sign, controller] {
                if (CitySign* board = sign.Get()) {
                    board->UpdateLabels(controller->UtcNow());
                }
            };
        }
        enRoute.showCityScreen = [controller](CityData& at, Truck& arrived) {
            // The city screen opens with the truck that has just arrived, so both the city and the
            // truck are handed over.
            if (City* home = controller->ShowScreen<City>()) {
                home->Load(&at, &arrived);
            }
        };
        const CityData* tutorialCity = world != nullptr ? world->tutorialStartCity : nullptr;
        // The tutorial city may be missing, either because there is no world or because none is
        // set. The builder then gets an empty name.
        BuildWorldMapScreens(game, *assets, tutorialCity != nullptr ? tutorialCity->name : std::string());
        // Screens register at start-up; here they are found in the tree (the starting-city map is one too).
        for (WorldMap* worldMap : game.FindAllInChildren<WorldMap>(Engine::IncludeInactive::Yes)) {
            // The search includes inactive nodes, so map screens that are hidden at this point are
            // wired too. It has to follow BuildWorldMapScreens, or there would be nothing to find.
            worldMap->openEnRoute = [controller](WorldMap&, Truck& shown) {
                if (EnRoute* road = controller->ShowScreen<EnRoute>()) {
                    road->Load(shown);
                }
            };
        }
        if (TruckDetail* detail = game.FindInChildren<TruckDetail>(Engine::IncludeInactive::Yes)) {
            if (Engine::Node* slot = detail->fuelBarSlot.Get()) {
                FuelBar& bar = BuildFuelBar(*slot, *assets);
                bar.Rect().Place({1, 1}, {0, 0}, {92, 22});
                // Anchor and pivot name the same corner, so the 92 x 22 bar is held by that corner
                // of the slot.
                bar.Rect().pivot = {1, 1};
                detail->fuelBar = Engine::Weak<FuelBar>(&bar);
            }
        }
        // A truck bought or brought back is deployed from the starting-city map.
        game.Listen(VehicleStats::onStartingCitySelection, [controller](Truck& bought) {
            // The event belongs to the VehicleStats class and not to one screen object, so this
            // listener needs no search for the screen that raises it.
            if (StartingCitySelectorMap* selector = controller->ShowScreen<StartingCitySelectorMap>()) {
                selector->Load(bought);
            }
        });
        FleetCollection& fleet = BuildFleetCollection(game, assets);
        fleet.openCity = [controller](Truck& shown) {
            if (City* home = controller->ShowScreen<City>()) {
                // The city is read from the truck at the moment of the call, so it matches where
                // the truck is then and not where it was when the list was built.
                home->Load(shown.CurrentCity(), &shown);
            }
        };
        fleet.openEnRoute = [controller](Truck& shown) {
            if (EnRoute* road = controller->ShowScreen<EnRoute>()) {
                road->Load(shown);
            }
        };
        fleet.openVehicleStats = [controller](Truck& shown, bool canBuy) {
            if (VehicleStats* stats = controller->ShowScreen<VehicleStats>()) {
                stats->Load(shown, canBuy);
            }
        };
        // Both menus get the same destinations, so a new one added in this loop appears on the
        // city and the road screen alike. A screen without a menu is passed over.
        for (GameMenu* menu : {city.gameMenu.Get(), enRoute.gameMenu.Get()}) {
            if (menu != nullptr) {
                menu->SetDestination<KivvyPass>(GameMenu::Destination::KivvyPass);
                menu->SetDestination<WorldMap>(GameMenu::Destination::Map);
                // The season is worked out at each call from the controller's clock, so one that
                // starts or ends during play is noticed without rebuilding the menu.
                menu->isKivvyPassSeasonActive = [controller] { return KivvyPassData::IsActive(controller->UtcNow()); };
                menu->SetDestination<Tasks>(GameMenu::Destination::Tasks);
                menu->SetDestination<Shop>(GameMenu::Destination::Shop);
                // This destination also passes a member function of the screen, where the others
                // name just the screen type.
                menu->SetDestination<FleetCollection>(GameMenu::Destination::Collection,
                                                      &FleetCollection::LoadFleetCollection);
            }
        }
    }

    std::shared_ptr<IDialogLook> look;
    if (assets != nullptr) {
        look = std::make_shared<DialogLook>(*assets);
    }
    // A sibling added after the game, so dialogs lie above its screens and popups.
    canvas.AddChild<DialogSystem>("DialogSystem", std::move(look)).SetOs(os);

    // The first tutorial's overlay lies over every screen and dialog.
    if (auto content = ForcedTutorialContent::Load(Engine::Paths::AssetsFolder() / "data")) {
        // The view sits on the canvas and the tutorial's logic under the game, joined by a weak
        // handle. If the content does not load, neither is made and firstTutorial is not set.
        auto& view = canvas.AddChild<ForcedTutorialView>("Tutorial");
        view.Build(assets);
        auto& tutorial = game.AddChild<ForcedTutorial>(std::move(*content));
        tutorial.tutorialView = Engine::Weak<ForcedTutorialView>(&view);
        game.firstTutorial = Engine::Weak<ForcedTutorial>(&tutorial);
    }

    // The world map under the interface, shared by the map screens and shown by them.
    auto& map = scene.Root().AddChild<Engine::World>("MapWorld").AddChild<Map>("Map");
    // The map node exists in every run, but it gets its roads and art just when both the world and
    // the assets are there.
    if (assets != nullptr && world != nullptr) {
        map.Init(world->map, *assets);
    }
    // The clock comes from the controller's context, since the local one was moved from above.
    map.SetClock(game.Context().Clock());
    map.SetActive(false);
    // After the map, whose dots they may point at.
    if (gameScreens) {
        BuildNotForcedTutorials(game, canvas, assets);
    }
    return game;
}

} // namespace Kivvy
