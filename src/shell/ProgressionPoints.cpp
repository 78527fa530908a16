/*
 * Turns a sparse table of level costs into cumulative bounds, where levels[n - 1] is the total at
 * which level n begins. The current level is found by binary search in that list, and the progress
 * values and level-up events are derived from it. An empty list means there are no levels, and the
 * queries answer that case separately.
 */
#include "shell/ProgressionPoints.h"

#include <algorithm>
#include <limits>

#include "engine/core/Checked.h"
#include "engine/core/Log.h"

namespace Kivvy {
ProgressionPoints::ProgressionPoints(std::span<const ProgressionLevelPointsPair> pairs) : levels(BuildLevels(pairs)) {}

// The bounds are taken as given, without sorting; the binary searches need them in ascending
// order.
ProgressionPoints::ProgressionPoints(std::vector<std::int64_t> levelBounds) : levels(std::move(levelBounds)) {}

// The highest pair's level sets the number of levels. The pairs (1, 0), (2, 100), (4, 200) give
// the bounds 0, 100, 200, 400: level 3 has no pair and repeats the 100 of level 2.
std::vector<std::int64_t> ProgressionPoints::BuildLevels(std::span<const ProgressionLevelPointsPair> pairs) {
    std::vector<ProgressionLevelPointsPair> sorted(pairs.begin(), pairs.end());
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const ProgressionLevelPointsPair& a, const ProgressionLevelPointsPair& b) { return a.level < b.level; });
    std::vector<std::int64_t> bounds;
    if (sorted.empty() || sorted.back().level < 1) {
        return bounds;
    }
    const int count = sorted.back().level;
    bounds.reserve(static_cast<std::size_t>(count));
    std::size_t inEffect = 0; // Level 1 always takes the first pair, whatever its level.
    for (int level = 1; level <= count; ++level) {
        if (level > 1) {
            // The pair before the first one that starts above this level.
            std::size_t next = inEffect + 1;
            while (next < sorted.size() && sorted[next].level <= level) {
                ++next;
            }
            inEffect = next - 1;
        }
        const std::int64_t previous = bounds.empty() ? 0 : bounds.back();
        // Saturating keeps a huge table at the largest value; a wrapped sum would break the
        // ascending order.
        bounds.push_back(Engine::SaturatingAdd(previous, sorted[inEffect].points));
    }
    return bounds;
}

int ProgressionPoints::CurrentLevel() const {
    if (levels.empty()) {
        return -1;
    }
    if (progressionPoints < levels.front()) {
        Engine::Log::Error("[ProgressionPoints] Progression has less points than lowest bound!");
        return -1;
    }
    // Counts the bounds at or below the points: with 0, 100, 200, 400, 150 points give level 2,
    // and 400 or more give level 4.
    return static_cast<int>(std::upper_bound(levels.begin(), levels.end(), progressionPoints) - levels.begin());
}

std::pair<std::int64_t, std::int64_t> ProgressionPoints::GetLevelBounds(int level) const {
    if (level < 1) {
        Engine::Log::Error("[ProgressionPoints] Level must be number greater than 0!");
        return {-1, -1};
    }
    const std::size_t count = levels.size();
    if (count == 0) {
        return {-1, -1};
    }
    if (static_cast<std::size_t>(level) < count) {
        return {levels[level - 1], levels[level]};
    }
    if (count == 1) {
        return {levels[0], levels[0]};
    }
    // The last level has no upper bound of its own, so it shares the range of the level before:
    // {200, 400} for both levels 3 and 4 in a table of 0, 100, 200, 400.
    return {levels[count - 2], levels[count - 1]};
}

std::int64_t ProgressionPoints::PointsRelative() const {
    return progressionPoints - GetLevelBounds(CurrentLevel()).first;
}

std::int64_t ProgressionPoints::CurrentLevelMaxBoundRelative() const {
    const auto [lower, upper] = GetLevelBounds(CurrentLevel());
    return upper - lower;
}

float ProgressionPoints::ProgressToNextLevel() const {
    if (levels.empty()) {
        return 0.0f;
    }
    const auto [lower, upper] = GetLevelBounds(CurrentLevel());
    // A range without width, as in a table of one level, would divide by zero; it counts as either
    // full or empty.
    if (upper <= lower) {
        return progressionPoints >= upper ? 1.0f : 0.0f;
    }
    return static_cast<float>(progressionPoints - lower) / static_cast<float>(upper - lower);
}

// Raises one event for each level crossed, in order, then the points event; listeners already see
// the new total. With bounds 0, 100, 200, 400, going from 50 to 250 raises 2 and 3. A loss of
// points raises only the points event.
void ProgressionPoints::AddPoints(std::int64_t points) {
    const int before = CurrentLevel();
    progressionPoints = Engine::SaturatingAdd(progressionPoints, points);
    const int after = CurrentLevel();
    // Level 0 is no level: points that climb from below the first bound start at level 1.
    for (int level = std::max(before + 1, 1); level <= after; ++level) {
        onLevelUp.Raise(level);
    }
    onPointsChanged.Raise(*this);
}

std::int64_t ProgressionPoints::GetPointsToNextLevel() const {
    if (levels.empty()) {
        return -1;
    }
    // Checked before the search, so that the search below always finds a bound to read.
    if (progressionPoints >= levels.back()) {
        return 0;
    }
    if (progressionPoints < levels.front()) {
        return -1;
    }
    const auto next = std::upper_bound(levels.begin(), levels.end(), progressionPoints);
    return *next - progressionPoints;
}

void ProgressionPoints::InstantLevelUp() {
    const std::int64_t missing = GetPointsToNextLevel();
    // Skips both special answers: 0 at the top level and -1 without levels or below the first
    // bound.
    if (missing > 0) {
        AddPoints(missing);
    }
}

std::int64_t ProgressionPoints::GetPointsToLevel(int level) const {
    if (levels.empty()) {
        return 0;
    }
    // A level outside the table is moved to its nearest end, which also keeps the index below
    // valid.
    const int clamped = std::clamp(level, 1, MaxLevel());
    if (CurrentLevel() < clamped) {
        return levels[clamped - 1] - progressionPoints;
    }
    return 0;
}

} // namespace Kivvy
