/*
 * Runs tweens as coroutines that hand eased progress to a callback once per frame. Play holds the
 * timing, Run starts it as a routine on its owner, and Move and Scale supply callbacks that write
 * to the node's rect.
 */
#include "engine/anim/Tween.h"

#include <algorithm>

namespace Engine {
namespace {
// Frame times are sums of frame lengths; a hair of rounding must not cost a frame.
constexpr double TIME_EPSILON = 1e-6;
} // namespace

Routine Tween::Play(const Node& owner, double seconds, std::function<void(float)> apply, TweenOptions options) {
    const FrameClock& clock = owner.Clock();
    // The delay comes once, before the first round.
    if (options.delaySeconds > 0) {
        const double until = clock.TimeOf(options.time) + options.delaySeconds;
        while (clock.TimeOf(options.time) + TIME_EPSILON < until) {
            co_await NextFrame();
        }
    }
    // With rounds at 0 or below this loops without end, and onComplete is not reached.
    for (int round = 0; options.rounds <= 0 || round < options.rounds; ++round) {
        const bool backwards = options.loop == TweenLoop::PingPong && round % 2 == 1;
        // Each round measures from its own start, so time past the end of one is not carried into
        // the next.
        const double start = clock.TimeOf(options.time);
        for (;;) {
            const double elapsed = clock.TimeOf(options.time) - start;
            // A length of 0 or less finishes at once, still applying the end value, and keeps the
            // division below from running.
            const bool done = seconds <= 0 || elapsed + TIME_EPSILON >= seconds;
            const float linear = done ? 1.0f : static_cast<float>(std::clamp(elapsed / seconds, 0.0, 1.0));
            const float eased = Evaluate(options.ease, backwards ? 1 - linear : linear);
            // A backwards round ends at exactly 0, whatever rounding the curve has there.
            apply(backwards && done ? 0.0f : eased);
            if (done) {
                break;
            }
            co_await NextFrame();
        }
        // The pause lets the end value stand for a frame and keeps an endless tween of no length
        // from spinning. The last round skips it, so onComplete runs in the same frame as the
        // final value.
        if (options.rounds <= 0 || round + 1 < options.rounds) {
            co_await NextFrame();
        }
    }
    if (options.onComplete) {
        options.onComplete();
    }
}

RoutineId Tween::Run(Node& owner, double seconds, std::function<void(float)> apply, TweenOptions options) {
    return owner.StartRoutine(Play(owner, seconds, std::move(apply), std::move(options)));
}

RoutineId Tween::Move(Node& node, Vector2 to, double seconds, TweenOptions options) {
    // The start is read at the call, not after the delay, so movement during the delay is
    // overwritten. Scale does the same.
    const Vector2 from = node.Rect().anchoredPosition;
    return Run(
        node, seconds,
        [&node, from, to](float t) { node.Rect().anchoredPosition = t >= 1 ? to : Vector2::Lerp(from, to, t); },
        std::move(options));
}

RoutineId Tween::Scale(Node& node, Vector2 to, double seconds, TweenOptions options) {
    const Vector2 from = node.Rect().scale;
    return Run(
        node, seconds, [&node, from, to](float t) { node.Rect().scale = t >= 1 ? to : Vector2::Lerp(from, to, t); },
        std::move(options));
}

} // namespace Engine
