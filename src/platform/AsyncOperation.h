#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace Platform {

template <class T> class AsyncCompletion;

// The result of a service call that arrives later. Services complete their operations on the main thread
// only (a worker posts the completion there first), so the shared state needs no lock.
template <class T = void> class AsyncOperation {
public:
    using Continuation = std::function<void(const Engine::Result<T>&)>;

    // An operation that has ended already.
    static AsyncOperation Completed(Engine::Result<T> outcome) {
        AsyncCompletion<T> completion;
        completion.Complete(std::move(outcome));
        return completion.Operation();
    }

    bool IsCompleted() const { return state != nullptr && state->outcome.has_value(); }
    // Only once completed.
    const Engine::Result<T>& Outcome() const { return *state->outcome; }
    // Runs once the operation completes, at once when it has; continuations run in the order they were given.
    void Then(Continuation continuation) const {
        if (state == nullptr || !continuation) {
            return;
        }
        if (state->outcome.has_value()) {
            continuation(*state->outcome);
            return;
        }
        state->continuations.push_back(std::move(continuation));
    }

private:
    friend class AsyncCompletion<T>;
    struct State {
        std::optional<Engine::Result<T>> outcome;
        std::vector<Continuation> continuations;
    };
    explicit AsyncOperation(std::shared_ptr<State> state) : state(std::move(state)) {}

    std::shared_ptr<State> state;
};

// The service's end of an operation: completes it once; later completions are ignored.
template <class T = void> class AsyncCompletion {
public:
    AsyncCompletion() : state(std::make_shared<typename AsyncOperation<T>::State>()) {}

    AsyncOperation<T> Operation() const { return AsyncOperation<T>(state); }
    bool IsCompleted() const { return state->outcome.has_value(); }

    void Complete(Engine::Result<T> outcome) const {
        if (state->outcome.has_value()) {
            return;
        }
        state->outcome.emplace(std::move(outcome));
        // Moved out first: a continuation may drop the last reference to this operation.
        std::vector<typename AsyncOperation<T>::Continuation> continuations = std::move(state->continuations);
        const std::shared_ptr<typename AsyncOperation<T>::State> keep = state;
        for (auto& continuation : continuations) {
            continuation(*keep->outcome);
        }
    }

private:
    std::shared_ptr<typename AsyncOperation<T>::State> state;
};

} // namespace Platform
