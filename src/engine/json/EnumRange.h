#pragma once

namespace Engine::Json {

// The stored values an enumeration may take, where it is closed: a number outside [FIRST, LAST] is refused by
// the reader. Specialise beside the enumeration with
//     template <> struct Engine::Json::EnumRange<E> { static constexpr E FIRST = E::A, LAST = E::Z; };
template <class E> struct EnumRange;

template <class E>
concept RangedEnum = requires {
    EnumRange<E>::FIRST;
    EnumRange<E>::LAST;
};

} // namespace Engine::Json
