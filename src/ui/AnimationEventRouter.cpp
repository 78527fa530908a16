/*
 * Turns the authored key and callback pairs into a lookup table once, then runs the callbacks of
 * each key that the linked animator, or a direct caller, sends in.
 */
#include "ui/AnimationEventRouter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace Kivvy {

void AnimationEventRouter::Initialize() {
    if (initialized) {
        return;
    }
    initialized = true;
    for (const EventPair& pair : EventPairs) {
        eventDictionary[pair.Key] = pair.Event;
    }
}

void AnimationEventRouter::Listen(Engine::Animator& animator) {
    animatorLink = animator.onAnimationEvent.Add([this](const std::string& key) { AnimationEvent(key); });
}

void AnimationEventRouter::AnimationEvent(const std::string& key) {
    // A key can arrive before Awake has filled the table; when it is already filled, this returns
    // at once.
    Initialize();
    const auto found = eventDictionary.find(key);
    if (found == eventDictionary.end()) {
        Engine::Log::Warning("[AnimationEventRouter] No event for the animation key \"" + key + "\"");
        return;
    }
    // A copy: a callback may change the lookup.
    const std::vector<std::function<void()>> callbacks = found->second;
    for (const std::function<void()>& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
}

} // namespace Kivvy
