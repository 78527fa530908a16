#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Node.h"

namespace Engine {
class Animator;
}

namespace Kivvy {

// Lets animations call game code by name: a clip sends a key, and the callbacks authored for that key run.
class AnimationEventRouter : public Engine::Node {
public:
    struct EventPair {
        std::string Key;
        std::vector<std::function<void()>> Event; // run in order
    };

    explicit AnimationEventRouter(std::string name = "AnimationEventRouter") : Node(std::move(name)) {}

    // Runs the callbacks stored under the key; a key that is not authored warns and does nothing.
    void AnimationEvent(const std::string& key);
    // The keys of this animator's clips come here from now on (one animator at a time).
    void Listen(Engine::Animator& animator);

    std::vector<EventPair> EventPairs;

protected:
    void Awake() override { Initialize(); }

private:
    // Once: a later pair with the same key replaces an earlier one.
    void Initialize();

    // Key -> the callbacks, copied when filled, so later edits of the list cannot leave it pointing nowhere.
    std::unordered_map<std::string, std::vector<std::function<void()>>> eventDictionary;
    bool initialized = false;
    Engine::ScopedConnection animatorLink; // the listened animator's clip keys
};

} // namespace Kivvy
