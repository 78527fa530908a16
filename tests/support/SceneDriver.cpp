/*
 * Turns a test's gestures into pointer, wheel, key and text input, and runs the frames that
 * deliver it. The helpers hand an event to the input system and then call Step, which routes the
 * input through the scene before the headless scene updates and draws. Presses and releases are
 * therefore put in separate frames. The time helpers repeat the same Step until a clock reaches
 * its mark.
 */
#include "support/SceneDriver.h"

#include <cmath>

#include "engine/audio/SilentAudioOutput.h"
#include "engine/scene/Canvas.h"

namespace KivvyTest {

SceneDriver::SceneDriver(Engine::Vector2Int screen)
    : headless(screen), audio(std::make_unique<Engine::SilentAudioOutput>(headless.Clock())) {
    Attach();
}

// The scene is first made with an empty builder, because the real one receives this driver and may
// ask for its audio or OS, which are constructed after the headless scene.
SceneDriver::SceneDriver(Engine::Vector2Int screen, const Builder& build)
    : headless(screen, [](Engine::Scene&) {}), audio(std::make_unique<Engine::SilentAudioOutput>(headless.Clock())) {
    headless.Build([this, &build](Engine::Scene& scene) { build(scene, *this); });
    Attach();
}

// The scene goes first: its nodes may hold on to the audio output and the input system.
SceneDriver::~SceneDriver() {
    headless.Close();
}

void SceneDriver::Attach() {
    Scene().SetInput(&input.State());
}

void SceneDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // On the first frame this wakes the nodes before input is routed to them; the headless
        // step would do it only afterwards.
        Scene().Activate();
        Engine::Scene* scenes[] = {&Scene()};
        input.ProcessFrame(scenes);
        headless.Step(FRAME_SECONDS);
    }
}

void SceneDriver::AdvanceGameTime(double seconds) {
    // The small slack absorbs rounding in the summed frame times, so half a second at normal speed
    // takes 30 frames and not a 31st when the sum lands a hair short.
    const double until = Clock().Time() + seconds - 1e-9;
    do {
        Step();
    } while (Clock().Time() < until && Clock().TimeScale() > 0);
}

void SceneDriver::AdvanceRealTime(double seconds) {
    const double until = Clock().RealtimeSinceStartup() + seconds - 1e-9;
    do {
        Step();
    } while (Clock().RealtimeSinceStartup() < until);
}

Engine::Vector2 SceneDriver::ScreenPointOf(const Engine::Node& node) {
    // Nodes added or moved since the last frame have no current position until the layout is
    // brought up to date.
    Scene().UpdateLayout();
    return Scene().WorldToScreen(node, node.WorldCenter());
}

bool SceneDriver::Press(std::string_view path) {
    return Press(Get(path));
}

bool SceneDriver::Press(const Engine::Node& node) {
    // The click may destroy the node, so it is held weakly across the two frames; if the reference
    // comes back empty, the press counts as missed.
    const Engine::Weak<Engine::Node> pressed(const_cast<Engine::Node&>(node));
    PressAt(ScreenPointOf(node));
    const Engine::Node* hit = LastPressHit();
    const Engine::Node* target = pressed.Get();
    return hit != nullptr && target != nullptr && (hit == target || target->IsAncestorOf(*hit));
}

void SceneDriver::PressAt(Engine::Vector2 screen, int pointerId) {
    const auto kind = pointerId == Engine::MOUSE_POINTER_ID ? Engine::PointerKind::Mouse : Engine::PointerKind::Touch;
    input.PressPointer(pointerId, screen, kind);
    Step();
    input.ReleasePointer(pointerId, screen);
    Step();
}

void SceneDriver::Drag(Engine::Vector2 from, Engine::Vector2 to, int steps, int pointerId) {
    const auto kind = pointerId == Engine::MOUSE_POINTER_ID ? Engine::PointerKind::Mouse : Engine::PointerKind::Touch;
    // With zero steps the loop would send no move at all, and the pointer would jump on release.
    steps = std::max(1, steps);
    input.PressPointer(pointerId, from, kind);
    Step();
    for (int i = 1; i <= steps; ++i) {
        input.MovePointer(pointerId, Engine::Vector2::Lerp(from, to, static_cast<float>(i) / steps));
        Step();
    }
    input.ReleasePointer(pointerId, to);
    Step();
}

void SceneDriver::Drag(std::string_view path, Engine::Vector2 by, int steps) {
    const Engine::Vector2 from = ScreenPointOf(Get(path));
    Drag(from, from + by, steps);
}

void SceneDriver::Pinch(Engine::Vector2 centre, float fromDistance, float toDistance, int steps) {
    steps = std::max(1, steps);
    // Each finger sits half the distance from the centre: 100 apart around x = 640 gives 590 and
    // 690.
    const auto finger = [&centre](int side, float distance) {
        return centre + Engine::Vector2{side * distance / 2, 0};
    };
    input.PressPointer(0, finger(-1, fromDistance), Engine::PointerKind::Touch);
    input.PressPointer(1, finger(1, fromDistance), Engine::PointerKind::Touch);
    Step();
    for (int i = 1; i <= steps; ++i) {
        // The last step lands on the final distance before release: from 100 to 200 in four steps
        // gives 125, 150, 175, 200.
        const float distance = fromDistance + (toDistance - fromDistance) * static_cast<float>(i) / steps;
        input.MovePointer(0, finger(-1, distance));
        input.MovePointer(1, finger(1, distance));
        Step();
    }
    input.ReleasePointer(0, finger(-1, toDistance));
    input.ReleasePointer(1, finger(1, toDistance));
    Step();
}

void SceneDriver::Wheel(Engine::Vector2 at, float notches, bool zoomModifier) {
    input.Wheel(at, notches, zoomModifier);
    Step();
}

void SceneDriver::PressEscape() {
    PressKey(Engine::Key::Escape);
}

void SceneDriver::PressKey(Engine::Key key) {
    input.PressKey(key);
    Step();
    input.ReleaseKey(key);
    Step();
}

void SceneDriver::Type(std::string text) {
    input.TypeText(std::move(text));
    Step();
}

} // namespace KivvyTest
