#pragma once

#include <string>

#include "cloud/DocumentTypeNames.h"
#include "engine/core/Log.h"
#include "engine/json/OrderedSet.h"
#include "platform/DocumentValue.h"

namespace Kivvy {

// A set as the document keeps it: an array of its items. Reading skips items of another type one by one.
template <class T> class HashSetConverter {
public:
    static Platform::DocumentValue ToFirestore(const Engine::Json::OrderedSet<T>& set) {
        Platform::DocumentArray array;
        array.reserve(set.Size());
        for (const T& item : set) {
            array.emplace_back(item);
        }
        return array;
    }

    // Duplicates collapse; a null or a value that is not an array gives an empty set.
    static Engine::Json::OrderedSet<T> FromFirestore(const Platform::DocumentValue& value) {
        Engine::Json::OrderedSet<T> set;
        const Platform::DocumentArray* array = value.AsArray();
        if (array == nullptr) {
            Engine::Log::Error(std::string("[HashSetConverter] Conversion error: value type is ") +
                               (value.IsNull() ? "" : CloudDocument::TypeNameOf(value)) + " while array of " +
                               CloudDocument::ScalarValue<T>::NAME + " was expected");
            return set;
        }
        for (const Platform::DocumentValue& item : *array) {
            T converted{};
            if (!CloudDocument::ScalarValue<T>::TryGet(item, converted)) {
                Engine::Log::Error(std::string("[HashSetConverter] Skipping a ") + CloudDocument::TypeNameOf(item) +
                                   " in a cloud set of " + CloudDocument::ScalarValue<T>::NAME);
                continue;
            }
            set.Add(converted);
        }
        return set;
    }
};

} // namespace Kivvy
