#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Kivvy {

class FirestoreSaveData;

// The figures by which the player compares two saves, read without loading either into the game.
struct SaveSummary {
    int level = 0;          // From the saved experience points.
    std::int64_t zindo = 0; // Premium balance.
    int vehicles = 0;       // Owned trucks.
    int cities = 0;         // Unlocked cities.
    bool isVIP = false;
    Engine::DateTime savedAtUtc;
    bool detailsAvailable = false; // False: the figures could not be read and are not shown.

    // None: no cloud record was read.
    static SaveSummary FromCloud(const FirestoreSaveData* data, Engine::DateTime savedAtUtc,
                                 std::span<const std::int64_t> xpLevels);
    // The device save's text as stored, its object references resolved.
    static SaveSummary FromLocalJson(std::string_view json, Engine::DateTime savedAtUtc,
                                     std::span<const std::int64_t> xpLevels);
    // The level those points reach in a table of cumulative bounds; 0 without a table, never below 0.
    static int LevelFromPoints(std::int64_t points, std::span<const std::int64_t> xpLevels);
};

} // namespace Kivvy
