/*
 * Plays a controller's clips on a target node as a small state machine. Each Update advances the
 * state's time, raises the clip events passed on the way, then either takes the first transition
 * that holds or applies the clip at the new time. Enter is the one place that switches state, for
 * Awake, Play and Update alike. The controller is shared and read-only here; the current state,
 * its time, the bools and the triggers belong to each animator.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/render/WorldSprite.h"

namespace Engine {

float AnimationClip::Length() const {
    // Six frames at 12 per second last 0.5 seconds; a curve ending at 0.8 stretches the clip to
    // 0.8. Events do not lengthen it.
    float length = frameRate > 0 ? static_cast<float>(frames.size()) / frameRate : 0;
    for (const std::optional<AnimationCurve>* curve : {&positionX, &positionY, &scaleX, &scaleY, &alpha}) {
        if (*curve) {
            length = std::max(length, (*curve)->EndTime());
        }
    }
    return length;
}

AnimationClip AnimationClip::Frames(std::vector<const Sprite*> frames, float frameRate, bool loop) {
    AnimationClip clip;
    clip.frames = std::move(frames);
    clip.frameRate = frameRate;
    clip.loop = loop;
    return clip;
}

AnimatorController::Transition& AnimatorController::Transition::WhenTriggered(std::string trigger) {
    conditions.push_back({Condition::Kind::Trigger, std::move(trigger)});
    return *this;
}

AnimatorController::Transition& AnimatorController::Transition::When(std::string boolean, bool value) {
    conditions.push_back({value ? Condition::Kind::IsTrue : Condition::Kind::IsFalse, std::move(boolean)});
    return *this;
}

AnimatorController::Transition& AnimatorController::Transition::AfterExitTime(float normalizedTime) {
    exitTime = normalizedTime;
    return *this;
}

AnimatorController::State& AnimatorController::AddState(std::string name, AnimationClip clip, float speed) {
    // The name is copied here because it is moved from just below.
    if (states.empty()) {
        defaultState = name;
    }
    states.push_back({std::move(name), std::move(clip), speed});
    // The reference points into the vector, so use it before adding another state, which may move
    // the elements. The same goes for AddTransition.
    return states.back();
}

AnimatorController::Transition& AnimatorController::AddTransition(std::string from, std::string to) {
    // The order of adding is the priority: Update takes the first transition that holds.
    transitions.push_back({std::move(from), std::move(to), {}, std::nullopt});
    return transitions.back();
}

const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const State& state : states) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

Animator::Animator(std::string name, std::shared_ptr<const AnimatorController> controller)
    : Node(std::move(name)), controller(std::move(controller)) {}

// The current state's name is left empty, which is what lets Awake enter the default state on the
// clone.
Animator::Animator(const Animator& other)
    : Node(other), controller(other.controller), target(other.target), speed(other.speed), timeKind(other.timeKind) {}

void Animator::SetTarget(Node* value) {
    target = Weak<Node>(value);
}

Node* Animator::Target() const {
    Node* chosen = target.Get();
    // Without a living target the parent is animated, so the result can change as nodes come and
    // go.
    return chosen != nullptr ? chosen : Parent();
}

void Animator::SetTrigger(std::string_view name) {
    // A trigger stays set across frames until a transition uses it or ResetTrigger clears it.
    triggers[std::string(name)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto found = triggers.find(name); found != triggers.end()) {
        found->second = false;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const auto found = triggers.find(name);
    return found != triggers.end() && found->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    bools[std::string(name)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const auto found = bools.find(name);
    return found != bools.end() && found->second;
}

const AnimatorController::State* Animator::CurrentStateData() const {
    return controller != nullptr ? controller->FindState(current) : nullptr;
}

float Animator::NormalizedTime() const {
    const AnimatorController::State* state = CurrentStateData();
    const float length = state != nullptr ? state->clip.Length() : 0;
    // The value is not wrapped: a looping 0.5 second clip reads 2.5 after 1.25 seconds, so an exit
    // time once reached stays reached. A clip without length reads 0.
    return length > 0 ? stateSeconds / length : 0;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorController::State* data = controller != nullptr ? controller->FindState(state) : nullptr;
    if (data == nullptr) {
        Log::Warning("[Animator] No state '" + std::string(state) + "' in " + Path());
        return false;
    }
    // The share becomes seconds: 0.5 of a 2 second clip starts at second 1. Playing the current
    // state again restarts it.
    Enter(data->name, normalizedTime * data->clip.Length());
    return true;
}

void Animator::Enter(const std::string& state, float seconds) {
    current = state;
    stateSeconds = seconds;
    // The target already shows the new state when the handlers hear of it.
    Apply();
    onStateEntered.Raise(current);
}

void Animator::Awake() {
    // A state chosen by Play before this point is kept.
    if (current.empty() && controller != nullptr && !controller->DefaultState().empty()) {
        Enter(controller->DefaultState(), 0);
    }
}

bool Animator::Holds(const AnimatorController::Transition& transition) const {
    if (transition.from != AnimatorController::ANY_STATE && transition.from != current) {
        return false;
    }
    // Without this, an any-state transition whose bool stays true would restart its own state
    // every frame. A transition that names its state in from may still lead back to it.
    if (transition.from == AnimatorController::ANY_STATE && transition.to == current) {
        return false;
    }
    std::optional<float> exitTime = transition.exitTime;
    // This default applies only without conditions; a transition with conditions and no exit time
    // can be taken at any moment.
    if (transition.conditions.empty() && !exitTime) {
        exitTime = 1.0f;
    }
    // The small margin keeps rounding in the summed frame times from delaying the exit by a frame.
    if (exitTime && NormalizedTime() + 1e-6f < *exitTime) {
        return false;
    }
    // All conditions must hold together; one that fails rejects the transition.
    for (const AnimatorController::Condition& condition : transition.conditions) {
        switch (condition.kind) {
        case AnimatorController::Condition::Kind::Trigger:
            if (!IsTriggerSet(condition.parameter)) {
                return false;
            }
            break;
        case AnimatorController::Condition::Kind::IsTrue:
            if (!GetBool(condition.parameter)) {
                return false;
            }
            break;
        case AnimatorController::Condition::Kind::IsFalse:
            if (GetBool(condition.parameter)) {
                return false;
            }
            break;
        }
    }
    return true;
}

void Animator::Update() {
    const AnimatorController::State* state = CurrentStateData();
    if (state == nullptr) {
        return;
    }
    const float from = stateSeconds;
    stateSeconds += Clock().DeltaTimeOf(timeKind) * speed * state->speed;
    // This is a copy because an event handler may call Play, which overwrites current.
    const std::string playing = current;
    RaiseClipEvents(state->clip, from, stateSeconds);
    if (current != playing) {
        return; // a handler played another state
    }
    for (const AnimatorController::Transition& transition : controller->Transitions()) {
        // A transition to an unknown state is passed over before its triggers are consumed, so a
        // later one can still use them.
        if (!Holds(transition) || controller->FindState(transition.to) == nullptr) {
            continue;
        }
        // Triggers are cleared before Enter, so one set again by an onStateEntered handler
        // survives. Only the taken transition's triggers are cleared.
        for (const AnimatorController::Condition& condition : transition.conditions) {
            if (condition.kind == AnimatorController::Condition::Kind::Trigger) {
                ResetTrigger(condition.parameter);
            }
        }
        // The new state starts at 0 and the scan ends, so at most one transition is taken per
        // frame.
        Enter(transition.to, 0);
        return;
    }
    Apply();
}

void Animator::RaiseClipEvents(const AnimationClip& clip, float from, float to) {
    // Time that stands still or runs backwards sends no keys.
    if (clip.events.empty() || !(to > from)) {
        return;
    }
    // A long frame can pass a looping clip's moment more than once; a bound keeps a stalled frame cheap.
    constexpr int MAX_LAPS = 64;
    const float length = clip.Length();
    // Keys are gathered before any is raised, so handlers run after the clip has been read. They
    // go out in the order of the clip's events, not sorted by moment.
    std::vector<std::string> keys;
    for (const AnimationClipEvent& event : clip.events) {
        if (clip.loop && length > 0) {
            // This is the event's first moment at or after from. With an event at 0.2, a length of
            // 1 and a step from 2.5 to 3.3, ceil(2.3) is 3, so the moment is 3.2 and the key is
            // sent once.
            float moment = event.time + std::ceil((from - event.time) / length) * length;
            for (int lap = 0; lap < MAX_LAPS && moment < to; ++lap, moment += length) {
                keys.push_back(event.key);
            }
        } else if (event.time >= from && event.time < to) {
            keys.push_back(event.key);
        }
    }
    for (const std::string& key : keys) {
        onAnimationEvent.Raise(key);
    }
}

void Animator::Apply() const {
    const AnimatorController::State* state = CurrentStateData();
    Node* node = Target();
    if (state == nullptr || node == nullptr) {
        return;
    }
    const AnimationClip& clip = state->clip;
    const float length = clip.Length();
    float seconds = stateSeconds;
    // Stored time keeps growing and is folded only here: 1.25 seconds of a looping 0.5 second clip
    // shows 0.25, while a clip that does not loop holds its end.
    if (clip.loop && length > 0) {
        seconds = std::fmod(seconds, length);
    } else {
        seconds = std::min(seconds, length);
    }
    if (!clip.frames.empty() && clip.frameRate > 0) {
        const int count = static_cast<int>(clip.frames.size());
        // The margin lets a product such as 2.99999 count as frame 3.
        int frame = static_cast<int>(std::floor(seconds * clip.frameRate + 1e-4f));
        // At its end, a six-frame clip computes frame 6, which is held at 5. When a curve makes a
        // looping clip longer than its frames, the frames repeat within the lap: 0.6 seconds at 12
        // per second is frame 7, shown as 1.
        frame = clip.loop ? frame % count : std::min(frame, count - 1);
        const Sprite* sprite = clip.frames[static_cast<std::size_t>(frame)];
        if (auto* image = dynamic_cast<Image*>(node)) {
            image->SetSprite(sprite);
        } else if (auto* worldSprite = dynamic_cast<WorldSprite*>(node)) {
            worldSprite->SetSprite(sprite);
        }
    }
    // Only the channels the clip has are written; the others keep what an earlier state or other
    // code left there.
    RectTransform& rect = node->Rect();
    if (clip.positionX) {
        rect.anchoredPosition.x = clip.positionX->Evaluate(seconds);
    }
    if (clip.positionY) {
        rect.anchoredPosition.y = clip.positionY->Evaluate(seconds);
    }
    if (clip.scaleX) {
        rect.scale.x = clip.scaleX->Evaluate(seconds);
    }
    if (clip.scaleY) {
        rect.scale.y = clip.scaleY->Evaluate(seconds);
    }
    if (clip.alpha) {
        const float alpha = clip.alpha->Evaluate(seconds);
        // Alpha reaches images, world sprites and texts; on other nodes the curve has no effect.
        if (auto* image = dynamic_cast<Image*>(node)) {
            image->SetColor(image->GetColor().WithAlpha(alpha));
        } else if (auto* worldSprite = dynamic_cast<WorldSprite*>(node)) {
            worldSprite->SetColor(worldSprite->GetColor().WithAlpha(alpha));
        } else if (auto* text = dynamic_cast<Text*>(node)) {
            text->SetColor(text->GetColor().WithAlpha(alpha));
        }
    }
}

} // namespace Engine
