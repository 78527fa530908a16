#include "ui/AnimationEventRouter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace Kivvy {

void AnimationEventRouter::Initialize() {
    if (initialized) {
        return;
    }
    initialized = true;
    for (std::size_t i = 0; i < EventPairs.size(); ++i) {
        eventDictionary[EventPairs[i].Key] = i;
    }
}

void AnimationEventRouter::Listen(Engine::Animator& animator) {
    animatorLink = animator.onAnimationEvent.Add([this](const std::string& key) { AnimationEvent(key); });
}

void AnimationEventRouter::AnimationEvent(const std::string& key) {
    Initialize();
    const auto found = eventDictionary.find(key);
    if (found == eventDictionary.end()) {
        Engine::Log::Warning("[AnimationEventRouter] No event for the animation key \"" + key + "\"");
        return;
    }
    // A copy: a callback may change the authored list.
    const std::vector<std::function<void()>> callbacks = EventPairs[found->second].Event;
    for (const std::function<void()>& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
}

} // namespace Kivvy
