#pragma once

#include <functional>

#include "engine/anim/Ease.h"
#include "engine/core/Clock.h"
#include "engine/core/Color.h"
#include "engine/core/Routine.h"
#include "engine/scene/Node.h"

namespace Engine {

enum class TweenLoop : std::uint8_t {
    Restart, // each round runs from the start again
    PingPong // every other round runs backwards
};

struct TweenOptions {
    Ease ease = Ease::Linear;
    TimeKind time = TimeKind::Scaled;
    double delaySeconds = 0;
    int rounds = 1; // 0 or less: forever
    TweenLoop loop = TweenLoop::Restart;
    std::function<void()> onComplete;
};

// Tweens run as routines of the node they are started on, so they stop when it is disabled or destroyed, and
// are stopped by their id (Node::StopRoutine). The first step runs at once with progress 0 (after any delay);
// the step on the frame in which the tween's time is up sets exactly the end value.
class Tween {
public:
    // Calls apply with the eased progress, 0 to 1, each frame; 0 when the node cannot run routines.
    static RoutineId Run(Node& owner, double seconds, std::function<void(float)> apply, TweenOptions options = {});

    // The node's anchored position (a world node's position).
    static RoutineId Move(Node& node, Vector2 to, double seconds, TweenOptions options = {});
    static RoutineId Scale(Node& node, Vector2 to, double seconds, TweenOptions options = {});

    // Any node with GetColor and SetColor: images, texts, world sprites.
    template <class T> static RoutineId Colour(T& target, Color to, double seconds, TweenOptions options = {}) {
        const Color from = target.GetColor();
        return Run(
            target, seconds, [&target, from, to](float t) { target.SetColor(t >= 1 ? to : Color::Lerp(from, to, t)); },
            std::move(options));
    }
    template <class T> static RoutineId Fade(T& target, float alpha, double seconds, TweenOptions options = {}) {
        const float from = target.GetColor().a;
        return Run(
            target, seconds,
            [&target, from, alpha](float t) {
                target.SetColor(target.GetColor().WithAlpha(t >= 1 ? alpha : from + (alpha - from) * t));
            },
            std::move(options));
    }

    // The routine behind Run, for awaiting inside another routine of the same node.
    static Routine Play(const Node& owner, double seconds, std::function<void(float)> apply, TweenOptions options);
};

} // namespace Engine
