/*
 * Times whole frames of a scene, updated, laid out and drawn by the software renderer into an
 * offscreen target. OffscreenFrame owns the clock, the target and the scene, and its Step runs one
 * frame of a sixtieth of a second. Each benchmark fills the scene, activates it and takes one step
 * before the timed loop, so the work of a first frame stays out of the result. One measures the
 * boot screen as it stands, the other a crowded interface in which a single text changes.
 */
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/KivvyApp.h"
#include "engine/core/Clock.h"
#include "engine/core/Paths.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/GridLayout.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Scene.h"
#include "support/OffscreenTarget.h"

namespace {

using KivvyBench::BenchAssets;

// A 1280 x 720 software-rendered frame loop over one scene.
class OffscreenFrame {
public:
    OffscreenFrame() {
        scene = std::make_unique<Engine::Scene>("Bench", clock, &BenchAssets());
        scene->SetScreen({1280, 720});
    }
    // Drops the scene while the clock it was built with and the target it was drawn to still
    // exist.
    ~OffscreenFrame() {
        scene.reset();
    }
    // Time moves before the update, so the update sees the new frame's time. Destroyed objects are
    // freed last, once nothing in this frame will draw them.
    void Step() {
        clock.Advance(1.0 / 60);
        scene->Update();
        target.Renderer().Clear(Engine::Color::Black());
        scene->Draw(target.Renderer());
        scene->FreeDestroyed();
    }

    Engine::FrameClock clock;
    KivvyBench::OffscreenTarget target;
    std::unique_ptr<Engine::Scene> scene;
};

// The first screen of the game.
void BM_BootSceneFrame(benchmark::State& state) {
    OffscreenFrame frame;
    Kivvy::KivvyApp::BuildBootScene(*frame.scene);
    frame.scene->Activate();
    frame.Step();
    for (auto _ : state) {
        frame.Step();
    }
}
BENCHMARK(BM_BootSceneFrame)->Unit(benchmark::kMillisecond);

// A busy interface: a full-screen backdrop, a panel with a list of 12 rows (panel, icon, two texts) and a
// grid of 40 cards (panel, icon, price text), one price changing every frame.
void BM_InterfaceFrame(benchmark::State& state) {
    OffscreenFrame frame;
    const Engine::Assets& assets = BenchAssets();
    auto& canvas = frame.scene->Root().AddChild<Engine::Canvas>();
    auto& backdrop = canvas.AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    // A palette without this colour gives a white backdrop instead of stopping the run.
    backdrop.SetColor(assets.Colors().Find("sky").value_or(Engine::Color::White()));

    auto& list = canvas.AddChild<Engine::Image>("List", &assets.GetSprite("ui/panel_dark"));
    list.SetType(Engine::ImageType::Sliced);
    list.Rect().anchorMin = {0, 0};
    list.Rect().anchorMax = {0.4f, 1};
    list.Rect().sizeDelta = {-8, -8};
    auto& rows = list.SetLayoutGroup<Engine::VerticalLayout>();
    rows.padding = {4, 4, 4, 4};
    rows.spacing = 2;
    rows.controlChildWidth = rows.controlChildHeight = rows.forceExpandWidth = true;
    for (int i = 0; i < 12; ++i) {
        auto& row = list.AddChild<Engine::Image>("Row", &assets.GetSprite("ui/panel"));
        row.SetType(Engine::ImageType::Sliced);
        // With gaps of 2 and padding of 4, the 12 rows ask for 12 x 11 + 11 x 2 + 8 = 162 units of
        // height.
        row.Element().preferredHeight = 11;
        auto& icon = row.AddChild<Engine::Image>("Icon", &assets.GetSprite("text_sprites/crate"));
        icon.Rect().Place({0, 0.5f}, {2, 0}, {8, 8});
        auto& name = row.AddChild<Engine::Text>("Name", "SAN DIEGO TO PHOENIX");
        name.Rect().Stretch(12, 1, 40, 1);
        name.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
        auto& pay = row.AddChild<Engine::Text>("Pay", "<sprite=2> 1,250");
        pay.Rect().Stretch(90, 1, 2, 1);
        pay.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
    }

    auto& cards = canvas.AddChild("Cards");
    cards.Rect().anchorMin = {0.4f, 0};
    cards.Rect().anchorMax = {1, 1};
    cards.Rect().sizeDelta = {-8, -8};
    auto& grid = cards.SetLayoutGroup<Engine::GridLayout>();
    grid.cellSize = {36, 30};
    grid.spacing = {2, 2};
    Engine::Text* ticking = nullptr;
    for (int i = 0; i < 40; ++i) {
        auto& card = cards.AddChild<Engine::Image>("Card", &assets.GetSprite("ui/panel"));
        card.SetType(Engine::ImageType::Sliced);
        auto& icon = card.AddChild<Engine::Image>("Icon", &assets.GetSprite("text_sprites/truck"));
        icon.Rect().Place({0.5f, 1}, {0, -3}, {8, 8});
        auto& price = card.AddChild<Engine::Text>("Price", "<sprite=1> 120");
        price.Rect().Stretch(2, 2, 2, 14);
        price.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
        // Overwritten on each pass, so it ends on the price of the fortieth card, the one the
        // timed loop changes.
        ticking = &price;
    }
    frame.scene->Activate();
    frame.Step();
    int tick = 0;
    for (auto _ : state) {
        // Counts 0 to 999 and starts again at 0, so the text differs from the last frame's each
        // time and stays within three digits.
        ticking->SetText("<sprite=1> " + std::to_string(tick++ % 1000));
        frame.Step();
    }
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMillisecond);

} // namespace
