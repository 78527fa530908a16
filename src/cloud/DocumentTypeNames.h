/*
 * Gives converters one way to take a plain value out of a document value: ScalarValue<T>::TryGet
 * checks the stored type and copies the value, while NAME and TypeNameOf supply the words for what
 * was wanted and what was found. A type without a specialisation here does not compile.
 */
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/DocumentValue.h"

namespace Kivvy::CloudDocument {

// The plain values the converters hold, with the words their log lines use for them.
template <class T> struct ScalarValue;

template <> struct ScalarValue<bool> {
    static constexpr const char* NAME = "boolean";
    // On a mismatch out keeps its old value, so the result must be checked before out is used.
    static bool TryGet(const Platform::DocumentValue& value, bool& out) {
        const bool* flag = value.AsBoolean();
        if (flag != nullptr) {
            out = *flag;
        }
        return flag != nullptr;
    }
};

template <> struct ScalarValue<int> {
    static constexpr const char* NAME = "whole number";
    static bool TryGet(const Platform::DocumentValue& value, int& out) {
        const std::int64_t* number = value.AsInteger();
        // The document holds 64-bit integers; one outside int, such as 3000000000 where int has 32
        // bits, is refused rather than cut down.
        if (number == nullptr || !std::in_range<int>(*number)) {
            return false;
        }
        out = static_cast<int>(*number);
        return true;
    }
};

template <> struct ScalarValue<std::string> {
    static constexpr const char* NAME = "string";
    static bool TryGet(const Platform::DocumentValue& value, std::string& out) {
        const std::string* text = value.AsString();
        if (text != nullptr) {
            out = *text;
        }
        return text != nullptr;
    }
};

// "null" for a null value, else the value's type.
inline std::string TypeNameOf(const Platform::DocumentValue& value) {
    return Platform::DocumentValue::TypeName(value.GetType());
}

} // namespace Kivvy::CloudDocument
