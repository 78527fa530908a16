/*
 * Holds the outcome of a call as one of two alternatives, and both convert implicitly, so a
 * function can return a plain value or an Error. Callers test the result first, because the
 * accessors assert that the matching alternative is there. The void form keeps a flag and an error
 * in place of the variant, having no value to store.
 */
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace Engine {

// Why something failed, in words fit for a log line.
struct Error {
    std::string message;
};

// A value or the reason there is none. Callers choose the fallback; nothing throws.
template <class T>
class [[nodiscard]] Result {
public:
    // Index 0 is the value and index 1 the error; HasValue and the accessors depend on this order.
    Result(T value) : state(std::in_place_index<0>, std::move(value)) {}
    // The qualified name is needed because the member function Error hides the struct inside the
    // class.
    Result(::Engine::Error error) : state(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() & {
        assert(HasValue());
        return std::get<0>(state);
    }
    const T& Value() const& {
        assert(HasValue());
        return std::get<0>(state);
    }
    // The reference points into the expiring Result, so move the value out before the full
    // expression ends.
    T&& Value() && {
        assert(HasValue());
        return std::get<0>(std::move(state));
    }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T&& operator*() && { return std::move(*this).Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    // Copies the stored value and leaves this Result intact; the fallback is built even when
    // unused.
    T ValueOr(T fallback) const& { return HasValue() ? std::get<0>(state) : std::move(fallback); }

    const ::Engine::Error& Error() const {
        assert(!HasValue());
        return std::get<1>(state);
    }

private:
    std::variant<T, ::Engine::Error> state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    // Default construction means success.
    Result() = default;
    Result(::Engine::Error error) : error(std::move(error)), failed(true) {}

    bool HasValue() const { return !failed; }
    explicit operator bool() const { return !failed; }
    const ::Engine::Error& Error() const {
        assert(failed);
        return error;
    }

private:
    ::Engine::Error error;
    bool failed = false;
};

} // namespace Engine
