#include "app/KivvyApp.h"

#include <SDL.h>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Paths.h"
#include "engine/os/Os.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Kivvy {
namespace {

Engine::Color PaletteColor(const Engine::Assets* assets, std::string_view name) {
    const auto color = assets != nullptr ? assets->Colors().Find(name) : std::nullopt;
    return color.value_or(Engine::Color::White());
}

// A band across the bottom of the canvas.
Engine::Image& Band(Engine::Node& parent, std::string name, float bottom, float height, Engine::Color color) {
    auto& band = parent.AddChild<Engine::Image>(std::move(name));
    band.Rect().anchorMin = {0, 0};
    band.Rect().anchorMax = {1, 0};
    band.Rect().pivot = {0.5f, 0};
    band.Rect().anchoredPosition = {0, bottom};
    band.Rect().sizeDelta = {0, height};
    band.SetColor(color);
    band.SetRaycastTarget(false);
    return band;
}

} // namespace

KivvyApp::KivvyApp() = default;
KivvyApp::~KivvyApp() = default;

void KivvyApp::Start(Engine::Application& application) {
    audio = Engine::AudioOutput::Open(application.Headless() ? Engine::AudioDevice::None : Engine::AudioDevice::Open,
                                      application.Frames());
    os = std::make_unique<Engine::SdlOs>([&application] { application.RequestQuit(); });
    assets = Engine::Assets::Load(Engine::Paths::AssetsFolder());
    scenes = std::make_unique<Engine::SceneManager>(application.Frames(), assets.get());
    scenes->SetInput(&input.State());
    scenes->Register(BOOT_SCENE, &KivvyApp::BuildBootScene);
    scenes->SetScreen({application.OutputWidth(), application.OutputHeight()});
    (void)scenes->LoadScene(BOOT_SCENE);
}

void KivvyApp::HandleEvent(Engine::Application& application, const SDL_Event& event) {
    redrawRequested = redrawRequested || event.type == SDL_WINDOWEVENT;
    input.HandleSdlEvent(event, application.Window(), {application.OutputWidth(), application.OutputHeight()});
}

void KivvyApp::Update(Engine::Application& application) {
    // Nodes destroyed during the last frame go now, after it was drawn (or found unchanged).
    scenes->EndFrame();
    scenes->SetScreen({application.OutputWidth(), application.OutputHeight()});
    Engine::Scene* drawnOrder[] = {scenes->ActiveScene(), &scenes->PersistentScene()};
    input.ProcessFrame(drawnOrder);
    scenes->Update();
}

bool KivvyApp::NeedsRedraw(Engine::Application& application) {
    frame.SetOutputSize({application.OutputWidth(), application.OutputHeight()});
    frame.Begin();
    scenes->Draw(frame);
    const bool redraw = redrawRequested || frame.ChangedSinceLast();
    redrawRequested = false;
    return redraw;
}

void KivvyApp::Draw(Engine::Application&, Engine::Renderer& renderer) {
    frame.Replay(renderer);
}

void KivvyApp::Stop(Engine::Application&) {
    scenes.reset();
    audio.reset();
}

void KivvyApp::BuildBootScene(Engine::Scene& scene) {
    const Engine::Assets* assets = scene.GetAssets();
    auto& canvas = scene.Root().AddChild<Engine::Canvas>("Canvas");

    auto& sky = canvas.AddChild<Engine::Image>("Sky");
    sky.Rect().Stretch();
    sky.SetColor(PaletteColor(assets, "sky"));
    Band(canvas, "Horizon", 40, 6, PaletteColor(assets, "sky_light"));
    Band(canvas, "Ground", 0, 40, PaletteColor(assets, "sand"));
    Band(canvas, "Road", 12, 16, PaletteColor(assets, "asphalt"));
    Band(canvas, "RoadEdge", 27, 1, PaletteColor(assets, "asphalt_dark"));

    // Lane marks every 24 art pixels across the widest canvas.
    auto& lane = canvas.AddChild<Engine::Node>("Lane");
    lane.Rect().anchorMin = {0, 0};
    lane.Rect().anchorMax = {1, 0};
    lane.Rect().pivot = {0, 0};
    lane.Rect().anchoredPosition = {0, 19};
    lane.Rect().sizeDelta = {0, 2};
    for (int i = 0; i < 24; ++i) {
        auto& mark = lane.AddChild<Engine::Image>("Mark");
        mark.Rect().Place({0, 0}, {static_cast<float>(4 + i * 24), 0}, {12, 2});
        mark.SetColor(PaletteColor(assets, "sunflower"));
    }

    if (assets != nullptr) {
        const Engine::Sprite& cloudSprite = assets->GetSprite("boot/cloud");
        for (const Engine::Vector2 at : {Engine::Vector2{0.2f, 0.8f}, Engine::Vector2{0.75f, 0.68f}}) {
            auto& cloud = canvas.AddChild<Engine::Image>("Cloud", &cloudSprite);
            cloud.Rect().anchorMin = cloud.Rect().anchorMax = at;
            cloud.SetNativeSize();
            cloud.SetRaycastTarget(false);
        }
        auto& truck = canvas.AddChild<Engine::Image>("Truck", &assets->GetSprite("boot/truck"));
        truck.Rect().anchorMin = truck.Rect().anchorMax = {0.3f, 0};
        truck.Rect().pivot = {0.5f, 0};
        truck.Rect().anchoredPosition = {0, 14};
        truck.SetNativeSize();
    }

    auto& panel = canvas.AddChild<Engine::Image>("Panel");
    if (assets != nullptr) {
        panel.SetSprite(&assets->GetSprite("ui/panel"));
    }
    panel.SetType(Engine::ImageType::Sliced);
    panel.Rect().Place({0.5f, 0.5f}, {0, 16}, {72, 24});

    auto& title = panel.AddChild<Engine::Text>("Title", "KIVVY");
    title.Rect().Stretch();
    title.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    title.SetColor(PaletteColor(assets, "ink"));
}

} // namespace Kivvy
