#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {

struct Sprite;

// A key a clip sends at a moment of its playback, for game code to act on.
struct AnimationClipEvent {
    float time = 0; // seconds into the clip
    std::string key;
};

// What one state shows: sprite frames at a frame rate, and curves (in seconds) for the target's position,
// scale and alpha; and the keys it sends on the way.
struct AnimationClip {
    std::vector<const Sprite*> frames;
    float frameRate = 12;
    bool loop = true;
    std::optional<AnimationCurve> positionX;
    std::optional<AnimationCurve> positionY;
    std::optional<AnimationCurve> scaleX;
    std::optional<AnimationCurve> scaleY;
    std::optional<AnimationCurve> alpha;
    std::vector<AnimationClipEvent> events;

    // The frames' length or the longest curve's, in seconds.
    float Length() const;
    // A clip of frames alone.
    static AnimationClip Frames(std::vector<const Sprite*> frames, float frameRate = 12, bool loop = true);
};

// The states of an animator and the transitions between them, shared by every animator that uses it.
class AnimatorController {
public:
    static constexpr std::string_view ANY_STATE = "";

    struct State {
        std::string name;
        AnimationClip clip;
        float speed = 1;
    };
    struct Condition {
        enum class Kind : unsigned char { Trigger, IsTrue, IsFalse };
        Kind kind = Kind::Trigger;
        std::string parameter;
    };
    struct Transition {
        std::string from; // ANY_STATE: from whichever state is playing (but not into itself)
        std::string to;
        std::vector<Condition> conditions;
        // Taken only once the state has played this share of its clip; a transition without conditions waits
        // for the clip's end when none is given.
        std::optional<float> exitTime;

        Transition& WhenTriggered(std::string trigger);
        Transition& When(std::string boolean, bool value);
        Transition& AfterExitTime(float normalizedTime);
    };

    // The first state added is where animators start.
    State& AddState(std::string name, AnimationClip clip, float speed = 1);
    Transition& AddTransition(std::string from, std::string to);

    const State* FindState(std::string_view name) const;
    const std::vector<State>& States() const { return states; }
    const std::vector<Transition>& Transitions() const { return transitions; }
    const std::string& DefaultState() const { return defaultState; }

private:
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;
};

// Plays a controller's states on a target node (its parent unless told): sprite frames on an image or world
// sprite, curves on its rect and colour. Transitions follow named triggers (consumed by the transition that
// takes them) and bools. It steps once per frame on scaled time unless told otherwise.
class Animator : public Node {
public:
    Animator(std::string name, std::shared_ptr<const AnimatorController> controller);
    // A clone starts in its controller's first state, with no parameters and no handlers.
    Animator(const Animator& other);

    void SetTarget(Node* target);
    Node* Target() const;
    void SetTimeKind(TimeKind value) { timeKind = value; }
    void SetSpeed(float value) { speed = value; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Jumps to a state now; false when the controller has no such state.
    bool Play(std::string_view state, float normalizedTime = 0);
    const std::string& CurrentState() const { return current; }
    float StateSeconds() const { return stateSeconds; }
    float NormalizedTime() const;

    Event<const std::string&> onStateEntered;
    // A clip's key, each time the playing state passes its moment (every lap of a looping clip).
    Event<const std::string&> onAnimationEvent;

protected:
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Animator>(*this); }
    void RemapClonedReferences(const CloneMap& map) override { map.Remap(target); }
    void Awake() override;
    void Update() override;

private:
    const AnimatorController::State* CurrentStateData() const;
    bool Holds(const AnimatorController::Transition& transition) const;
    void Enter(const std::string& state, float seconds);
    // The clip's keys whose moments lie in [from, to) of its playback.
    void RaiseClipEvents(const AnimationClip& clip, float from, float to);
    void Apply() const;

    std::shared_ptr<const AnimatorController> controller;
    Weak<Node> target;
    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, bool, std::less<>> triggers;
    std::string current;
    float stateSeconds = 0;
    float speed = 1;
    TimeKind timeKind = TimeKind::Scaled;
};

} // namespace Engine
