#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "cloud/DocumentTypeNames.h"
#include "engine/core/Log.h"
#include "engine/json/OrderedMap.h"
#include "platform/DocumentValue.h"

namespace Kivvy {

// A dictionary with number keys, which the document store cannot key by: a map keyed by the number's decimal
// text. Reading skips bad entries one by one, so one stray entry never costs the whole dictionary.
template <class K, class V> class NoStringKeyDictionaryConverter {
public:
    static Platform::DocumentValue ToFirestore(const Engine::Json::OrderedMap<K, V>& dictionary) {
        Platform::DocumentMap map;
        for (const auto& [key, value] : dictionary) {
            Platform::DocumentValue entry;
            if constexpr (std::is_same_v<V, bool>) {
                entry = Platform::DocumentValue(value);
            } else {
                entry = Platform::DocumentValue(static_cast<std::int64_t>(value));
            }
            map.insert_or_assign(std::to_string(key), std::move(entry));
        }
        return map;
    }

    // A null or a value that is not a map gives an empty dictionary; a later duplicate key overwrites.
    static Engine::Json::OrderedMap<K, V> FromFirestore(const Platform::DocumentValue& value) {
        Engine::Json::OrderedMap<K, V> dictionary;
        const Platform::DocumentMap* map = value.AsMap();
        if (map == nullptr) {
            return dictionary;
        }
        for (const auto& [text, entry] : *map) {
            V converted{};
            if (!CloudDocument::ScalarValue<V>::TryGet(entry, converted)) {
                Engine::Log::Error("[NoStringKeyDictionaryConverter] Skipping cloud entry '" + text + "': " +
                                   CloudDocument::TypeNameOf(entry) + " is not " + CloudDocument::ScalarValue<V>::NAME);
                continue;
            }
            K key{};
            const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), key);
            if (error != std::errc() || stop != text.data() + text.size()) {
                Engine::Log::Error("[NoStringKeyDictionaryConverter] Skipping cloud entry '" + text +
                                   "': the key is not a " + CloudDocument::ScalarValue<K>::NAME);
                continue;
            }
            dictionary.Set(key, converted);
        }
        return dictionary;
    }
};

} // namespace Kivvy
