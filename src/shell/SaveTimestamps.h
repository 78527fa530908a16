#pragma once

#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Engine {
class PreferenceStore;
}

namespace Kivvy {

// Times kept in the device preference store, written in the lossless round-trip form and read tolerantly,
// since older copies of the game wrote them in the device's own date format.
class SaveTimestamps {
public:
    static constexpr std::string_view FORMAT = "o";

    // ParseUtc of the text under the key; the minimum time when the key is absent.
    static Engine::DateTime ReadUtc(const Engine::PreferenceStore& store, std::string_view key,
                                    Engine::DateTime utcNow);
    // The exact round-trip form as written; else an English (United States) date, then an invariant one,
    // each only when it is at most one day ahead of now; else the minimum time.
    static Engine::DateTime ParseUtc(std::string_view raw, Engine::DateTime utcNow);
    // The text under the key in the invariant forms, without the plausibility test; the minimum time when
    // absent or unreadable.
    static Engine::DateTime ReadInvariantUtc(const Engine::PreferenceStore& store, std::string_view key);
    static void WriteUtc(Engine::PreferenceStore& store, std::string_view key, Engine::DateTime utc);
    // "2026-01-31T02:00:00.0000000Z" for a UTC time.
    static std::string Format(Engine::DateTime utc);
    // Not more than one day ahead of now.
    static bool IsPlausible(Engine::DateTime utc, Engine::DateTime utcNow);
};

} // namespace Kivvy
