#include "support/GameSceneHarness.h"

#include "app/GameScene.h"
#include "engine/scene/Scene.h"
#include "shell/Game.h"
#include "world/CityData.h"
#include "world/MapData.h"

namespace KivvyTest {

void RecordingCityJobs::SpawnNewJobs(Kivvy::CityData& city) {
    spawned.push_back(city.name);
    city.nextJobsUtc = Kivvy::GameTime::UtcNow() + refreshInterval;
}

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

namespace {

// Three cities in a row; the first is unlocked.
void BuildWorld(Kivvy::WorldContent& world) {
    for (const char* name : {"Alpha", "Bravo", "Charlie"}) {
        auto city = std::make_unique<Kivvy::CityData>();
        city->name = name;
        world.map.mapDots.push_back(Kivvy::MapDot{city.get()});
        world.cities.push_back(std::move(city));
    }
    world.cities[0]->unlocked = true;
    for (std::size_t i = 1; i < world.cities.size(); ++i) {
        auto line = std::make_unique<Kivvy::MapLine>();
        line->edge.start = world.cities[i - 1].get();
        line->edge.end = world.cities[i].get();
        line->edge.length = 100;
        world.map.mapLines.push_back(std::move(line));
    }
}

} // namespace

GameSceneHarness::GameSceneHarness(Options options) {
    BuildWorld(*world);
    Kivvy::GameContext context(*store);
    context.world = options.withMap ? world.get() : nullptr;
    context.jobs = &jobs;
    context.backKey = &backKey;
    context.quitApplication = [this] { ++quitRequests; };
    context.xpProgressionLevels = {{1, 100}, {5, 200}};
    scene = std::make_unique<HeadlessScene>(Engine::Vector2Int{640, 360}, [this, &context](Engine::Scene& built) {
        game = &Kivvy::GameScene::Build(built, std::move(context));
    });
    game->saveData.tutorialFinished = options.tutorialFinished;
    if (options.arrange) {
        options.arrange(*this);
    }
}

GameSceneHarness::~GameSceneHarness() { scene.reset(); }

void GameSceneHarness::Start() { scene->Step(1.0 / 60.0); }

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
