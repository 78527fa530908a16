#include "support/GameSceneHarness.h"

#include "app/GameScene.h"
#include "engine/scene/Scene.h"
#include "shell/Game.h"

namespace KivvyTest {

TestScreen::TestScreen(std::string name, std::vector<std::string>& log, Kivvy::TopPanelFlags flags, bool popup)
    : Screen(name), label(std::move(name)), log(&log), flags(flags), popup(popup) {}

void TestScreen::Init(Kivvy::Game& controller) {
    Record("Init");
    Screen::Init(controller);
}

void TestScreen::Load() {
    Record("Load");
    if (onLoad) {
        onLoad(*this);
    }
}

void TestScreen::Show() {
    Record("Show");
    Screen::Show();
}

void TestScreen::Tick(Engine::DateTime utcNow) {
    Record("Tick");
    if (onTick) {
        onTick(*this, utcNow);
    }
}

void TestScreen::Hide(bool storeState) {
    Record(storeState ? "Hide(store)" : "Hide");
    Screen::Hide(storeState);
}

void TestScreen::OnBackButtonClick() {
    Record("Back");
    Screen::OnBackButtonClick();
}

GameSceneHarness::GameSceneHarness(Options options) {
    // Fresh per harness: the cities carry the run's state.
    auto loadedWorld = Kivvy::WorldContent::LoadFromAssets();
    auto loadedCargo = Kivvy::CargoContent::LoadFromAssets();
    if (loadedWorld && loadedCargo) {
        world = std::move(*loadedWorld);
        cargo = std::make_unique<Kivvy::CargoContent>(std::move(*loadedCargo));
        if (auto loadedTrucks = Kivvy::TruckCatalog::LoadFromAssets(*world)) {
            trucks = std::move(*loadedTrucks);
        }
    }
    Kivvy::GameContext context(*store);
    context.clock = &wall;
    context.world = options.withMap ? world.get() : nullptr;
    context.cargo = cargo.get();
    context.trucks = options.withMap ? trucks.get() : nullptr;
    context.random = &random;
    context.backKey = &backKey;
    context.analytics = &analytics;
    context.attribution = &attribution;
    context.store = &inAppStore;
    context.os = &os;
    context.signedInAccountId = [this] { return accountId; };
    context.cloud = options.cloud;
    context.quitApplication = [this] { ++quitRequests; };
    context.xpProgressionLevels = {{1, 0}, {2, 100}, {5, 200}};
    scene = std::make_unique<HeadlessScene>(options.screen, [this, &context, &options](Engine::Scene& built) {
        game = &Kivvy::GameScene::Build(built, std::move(context),
                                        options.gameScreens ? Kivvy::GameScene::Screens::Game
                                                            : Kivvy::GameScene::Screens::None);
    });
    game->saveData.tutorialFinished = options.tutorialFinished;
    if (options.arrange) {
        options.arrange(*this);
    }
}

GameSceneHarness::~GameSceneHarness() {
    scene.reset();
}

void GameSceneHarness::Start() {
    scene->Step(1.0 / 60.0);
}

void GameSceneHarness::Advance(double seconds) {
    wall.Advance(Engine::TimeSpan::FromSeconds(seconds));
    scene->Step(seconds);
}

void GameSceneHarness::PressBack() {
    backKey.pressed = true;
    scene->Step(1.0 / 60.0);
    backKey.pressed = false;
}

} // namespace KivvyTest
