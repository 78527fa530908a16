/*
 * Builds the real game scene around in-memory and fake services and drives it frame by frame. The
 * constructor loads the content, fills a GameContext with pointers to the harness's members,
 * builds the scene and runs the arrange step before the first frame. Start, Advance, PressBack and
 * Press all go through Frame, which handles input before it steps the scene. TestScreen logs each
 * controller call before acting on it, so the log keeps the order of the calls.
 */
#include "support/GameSceneHarness.h"

#include "app/GameScene.h"
#include "engine/scene/Scene.h"
#include "shell/Game.h"

namespace KivvyTest {

// The base is constructed first, so Screen reads the name before it is moved into label. The log
// is kept by pointer and must outlive the screen.
TestScreen::TestScreen(std::string name, std::vector<std::string>& log, Kivvy::TopPanelFlags flags, bool popup)
    : Screen(name), label(std::move(name)), log(&log), flags(flags), popup(popup) {}

void TestScreen::Init(Kivvy::Game& controller) {
    Record("Init");
    Screen::Init(controller);
}

// Load and Tick run only the test's optional hook, while the other overrides go on to the base
// Screen.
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
        // Trucks are read against the world, so it has to be in place first. If the world or the
        // cargo fails to load, all three pointers stay null.
        if (auto loadedTrucks = Kivvy::TruckCatalog::LoadFromAssets(*world)) {
            trucks = std::move(*loadedTrucks);
        }
    }
    if (auto loadedBackdrops = Kivvy::EnRouteBackgroundData::LoadFromAssets(&TestAssets())) {
        backdrops = std::move(*loadedBackdrops);
    }
    Kivvy::GameContext context(*store);
    context.clock = &wall;
    context.world = options.withMap ? world.get() : nullptr;
    context.cargo = cargo.get();
    context.trucks = options.withMap ? trucks.get() : nullptr;
    context.enRouteBackgroundData = backdrops.get();
    context.random = &random;
    context.backKey = &backKey;
    context.analytics = &analytics;
    context.attribution = &attribution;
    context.store = &inAppStore;
    context.notifications = &notifications;
    context.os = &os;
    // Reads accountId on each call, so a test can sign in or out after the scene is built.
    context.signedInAccountId = [this] { return accountId; };
    context.cloud = options.cloud;
    context.accounts = options.accounts;
    context.cloudSync = options.cloudSync;
    context.cloudSyncPorts = options.cloudSyncPorts;
    context.restartScene = [this] { ++restartRequests; };
    context.quitApplication = [this] { ++quitRequests; };
    context.xpProgressionLevels = {{1, 0}, {2, 100}, {5, 200}};
    // The builder has to run inside this constructor call: it captures locals by reference, and
    // game, which it sets, is used right below.
    scene = std::make_unique<HeadlessScene>(options.screen, [this, &context, &options](Engine::Scene& built) {
        game = &Kivvy::GameScene::Build(built, std::move(context),
                                        options.gameScreens ? Kivvy::GameScene::Screens::Game
                                                            : Kivvy::GameScene::Screens::None);
    });
    scene->Scene().SetInput(&input.State());
    game->saveData.tutorialFinished = options.tutorialFinished;
    if (options.arrange) {
        options.arrange(*this);
    }
}

GameSceneHarness::~GameSceneHarness() {
    // The game holds pointers to the other members, so the scene goes first, whatever order the
    // members are declared in.
    scene.reset();
}

void GameSceneHarness::Frame(double seconds) {
    Engine::Scene* scenes[] = {&scene->Scene()};
    // Input comes before the step so that the scene sees a press in the same frame.
    input.ProcessFrame(scenes);
    scene->Step(seconds);
}

// Unlike Advance, this leaves the wall clock where it is.
void GameSceneHarness::Start() {
    Frame(1.0 / 60.0);
}

void GameSceneHarness::Advance(double seconds) {
    // The clock moves first, so the frame already sees the new time.
    wall.Advance(Engine::TimeSpan::FromSeconds(seconds));
    Frame(seconds);
}

void GameSceneHarness::PressBack() {
    // Held for a single frame, so that later frames don't see the press again.
    backKey.pressed = true;
    Frame(1.0 / 60.0);
    backKey.pressed = false;
}

bool GameSceneHarness::Press(const Engine::Node& node) {
    // Held weakly because the click may destroy the node. Get then gives null and Press returns
    // false.
    const Engine::Weak<Engine::Node> pressed(const_cast<Engine::Node&>(node));
    Engine::Scene& built = scene->Scene();
    // Brings the layout up to date before the node's centre is turned into a screen position.
    built.UpdateLayout();
    const Engine::Vector2 at = built.WorldToScreen(node, node.WorldCenter());
    input.PressPointer(Engine::MOUSE_POINTER_ID, at, Engine::PointerKind::Mouse);
    Advance(1.0 / 60.0);
    input.ReleasePointer(Engine::MOUSE_POINTER_ID, at);
    Advance(1.0 / 60.0);
    const Engine::Node* hit = input.LastPressHit();
    const Engine::Node* target = pressed.Get();
    // A hit on a descendant counts too, such as a label inside a button.
    return hit != nullptr && target != nullptr && (hit == target || target->IsAncestorOf(*hit));
}

} // namespace KivvyTest
