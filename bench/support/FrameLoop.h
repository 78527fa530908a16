#pragma once

#include <memory>

#include "engine/core/Clock.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Scene.h"
#include "support/OffscreenTarget.h"

namespace KivvyBench {

// Frames of a 1280 x 720 bench scene stepped as the game steps them: the input, 1/60 s of game and wall time,
// what the caller does before the update (told when a second of wall time has passed), the update, the drawing
// in software and the freeing of what was destroyed.
class FrameLoop {
public:
    std::unique_ptr<Engine::Scene> MakeScene() {
        auto scene = std::make_unique<Engine::Scene>("Bench", clock, &BenchAssets());
        scene->SetScreen({1280, 720});
        scene->SetInput(&input.State());
        return scene;
    }

    template <class BeforeUpdate> void Step(Engine::Scene& scene, BeforeUpdate&& beforeUpdate) {
        Engine::Scene* scenes[] = {&scene};
        input.ProcessFrame(scenes);
        clock.Advance(1.0 / 60);
        wall.Advance(Engine::TimeSpan::FromSeconds(1.0 / 60));
        beforeUpdate(++frames % 60 == 0);
        scene.Update();
        target.Renderer().Clear(Engine::Color::Black());
        scene.Draw(target.Renderer());
        scene.FreeDestroyed();
    }

    Engine::FrameClock clock;
    Engine::ManualWallClock wall;
    Engine::InputSystem input;
    OffscreenTarget target;

private:
    int frames = 0;
};

} // namespace KivvyBench
