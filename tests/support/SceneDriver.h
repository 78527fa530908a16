#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessScene.h"
#include "support/RecordingOs.h"

namespace Engine {
class AudioOutput;
}

namespace KivvyTest {

// Drives a scene headless as a player would: it finds nodes by path, presses, drags and pinches them through
// the real input routing (so a covered button is not pressed), presses Escape, and moves frames, game time,
// real time and the wall clock. Input takes effect on the next frame, as on a device; the press, drag and
// pinch helpers step the frames they need. Every frame is drawn by the software renderer, so a screenshot
// shows the last one.
class SceneDriver {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;
    using Builder = std::function<void(Engine::Scene&, SceneDriver&)>;

    // A scene with one canvas ("Canvas") to build under.
    explicit SceneDriver(Engine::Vector2Int screen = {1280, 720});
    // A scene made by a builder, which may keep what it needs of the driver (wall clock, audio, OS).
    SceneDriver(Engine::Vector2Int screen, const Builder& build);
    ~SceneDriver();
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    Engine::Scene& Scene() { return headless.Scene(); }
    Engine::Canvas& Canvas() { return headless.Canvas(); }
    const Engine::Assets& Assets() const { return headless.Assets(); }
    Engine::InputSystem& Input() { return input; }
    Engine::FrameClock& Clock() { return headless.Clock(); }
    Engine::ManualWallClock& Wall() { return wall; }
    Engine::AudioOutput& Audio() { return *audio; }
    RecordingOs& Os() { return os; }
    HeadlessScene& Headless() { return headless; }

    // Nodes by path from the scene root ("Canvas/Panel/OK"). Find gives none when there is no such node (or
    // it is of another type); Get throws, which fails the test with the path in the message.
    template <class T = Engine::Node> T* Find(std::string_view path) { return dynamic_cast<T*>(Scene().Find(path)); }
    template <class T = Engine::Node> T& Get(std::string_view path) {
        T* found = Find<T>(path);
        if (found == nullptr) {
            throw std::logic_error("no node of the expected type at '" + std::string(path) + "'");
        }
        return *found;
    }

    // Where a node's centre is on screen, for an interface node or a world node.
    Engine::Vector2 ScreenPointOf(const Engine::Node& node);

    // A click on the node's centre: the pointer goes down, one frame, up, one frame. True when the press
    // landed on the node or inside it, false when something covered it.
    bool Press(std::string_view path);
    bool Press(const Engine::Node& node);
    void PressAt(Engine::Vector2 screen, int pointerId = Engine::MOUSE_POINTER_ID);
    // The pointer goes down at `from`, moves to `to` in even steps (a frame each) and goes up there.
    void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps = 8, int pointerId = Engine::MOUSE_POINTER_ID);
    // From a node's centre, by a distance in screen pixels.
    void Drag(std::string_view path, Engine::Vector2 by, int steps = 8);
    // Two fingers side by side around a centre spread from one distance apart to another (a frame a step).
    void Pinch(Engine::Vector2 centre, float fromDistance, float toDistance, int steps = 8);
    void Wheel(Engine::Vector2 at, float notches, bool zoomModifier = false);
    void PressEscape();
    void PressKey(Engine::Key key);
    void Type(std::string text);
    // The last press's target: what it hit and the node that took it.
    Engine::Node* LastPressHit() const { return input.LastPressHit(); }
    Engine::Node* LastPressTarget() const { return input.LastPressTarget(); }

    // Frames of 1/60 s: input, update, drawing, the end of the frame.
    void Step(int frames = 1);
    // Frames until game time (slowed or sped up by the time scale) has moved this far; a stopped clock moves
    // one frame.
    void AdvanceGameTime(double seconds);
    // Frames until real time has moved this far.
    void AdvanceRealTime(double seconds);
    // The wall clock alone, with no frame.
    void AdvanceWallTime(Engine::TimeSpan span) { wall.Advance(span); }

    // The last drawn frame, as a PNG.
    bool Screenshot(const std::filesystem::path& file) const { return headless.SaveScreenshot(file); }

private:
    void Attach();

    HeadlessScene headless;
    Engine::InputSystem input;
    Engine::ManualWallClock wall;
    std::unique_ptr<Engine::AudioOutput> audio;
    RecordingOs os;
};

} // namespace KivvyTest
