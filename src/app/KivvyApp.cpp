#include "app/KivvyApp.h"

#include <SDL.h>

#include "app/GameScene.h"
#include "app/TitleArt.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PreferenceStore.h"
#include "shell/ExperienceTable.h"
#include "shell/Game.h"
#include "fleet/TruckCatalog.h"
#include "world/CargoContent.h"
#include "world/WorldContent.h"

namespace Kivvy {

KivvyApp::KivvyApp() = default;

KivvyApp::~KivvyApp() {
    // The scenes go first: the controller borrows the store and the world.
    scenes.reset();
}

void KivvyApp::Start(Engine::Application& application) {
    assets = Engine::Assets::Load(Engine::Paths::AssetsFolder());
    if (auto opened = Engine::PreferenceStore::Open(Engine::PreferenceStore::DefaultFile())) {
        preferences = std::move(*opened);
    } else {
        Engine::Log::Error("[KivvyApp] Preferences cannot be opened, nothing will be kept: " + opened.Error().message);
        preferences = Engine::PreferenceStore::InMemory();
    }
    if (auto loaded = WorldContent::LoadFromAssets()) {
        world = std::move(*loaded);
    }
    if (auto loaded = CargoContent::LoadFromAssets()) {
        cargo = std::make_unique<CargoContent>(std::move(*loaded));
    }
    if (world != nullptr) {
        if (auto loaded = TruckCatalog::LoadFromAssets(*world)) {
            trucks = std::move(*loaded);
        }
    }
    if (auto loaded = ExperienceTable::LoadFromAssets()) {
        experienceTable = std::move(*loaded);
    }

    scenes = std::make_unique<Engine::SceneManager>(application.Frames(), assets.get());
    scenes->Register(GameScene::NAME, [this, &application](Engine::Scene& scene) {
        GameContext context(*preferences);
        context.world = world.get();
        context.cargo = cargo.get();
        context.trucks = trucks.get();
        context.xpProgressionLevels = experienceTable;
        context.backKey = this;
        context.quitApplication = [&application] { application.RequestQuit(); };
        GameScene::Build(scene, std::move(context));
    });
    scenes->SetScreen({application.OutputWidth(), application.OutputHeight()});
    (void)scenes->LoadScene(GameScene::NAME);
}

void KivvyApp::HandleEvent(Engine::Application&, const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
        backKeyPressed = true;
    }
}

void KivvyApp::Update(Engine::Application& application) {
    scenes->SetScreen({application.OutputWidth(), application.OutputHeight()});
    scenes->Update();
    backKeyPressed = false;
}

void KivvyApp::Draw(Engine::Application&, Engine::Renderer& renderer) {
    scenes->Draw(renderer);
    scenes->EndFrame();
}

void KivvyApp::Pause(Engine::Application&, bool paused) {
    if (Game* game = ActiveGame()) {
        game->OnApplicationPause(paused);
    }
}

Game* KivvyApp::ActiveGame() const {
    const Engine::Scene* scene = scenes != nullptr ? scenes->ActiveScene() : nullptr;
    return scene != nullptr ? scene->Root().FindInChildren<Game>(Engine::IncludeInactive::Yes) : nullptr;
}

void KivvyApp::BuildBootScene(Engine::Scene& scene) {
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");
    BuildTitleArt(canvas);
}

} // namespace Kivvy
