#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "shell/ProgressionLevelPointsPair.h"

namespace Kivvy {

// Accumulated points against a table of level bounds: player experience and pass experience. Level L is reached
// at Levels()[L-1] points. Only the points are saved; the table is rebuilt from the authored pairs at start-up.
class ProgressionPoints {
public:
    // An empty table: no level at all until a real counter replaces this one.
    ProgressionPoints() = default;
    // Bounds built from authored pairs (sorted here by level); see BuildLevels.
    explicit ProgressionPoints(std::span<const ProgressionLevelPointsPair> pairs);
    // Ready cumulative bounds, used unchanged.
    explicit ProgressionPoints(std::vector<std::int64_t> levelBounds);
    ProgressionPoints(const ProgressionPoints&) = delete;
    ProgressionPoints& operator=(const ProgressionPoints&) = delete;

    static std::vector<std::int64_t> BuildLevels(std::span<const ProgressionLevelPointsPair> pairs);

    std::int64_t Points() const { return progressionPoints; }
    const std::vector<std::int64_t>& Levels() const { return levels; }

    // The number of bounds at or below the points; -1 for an empty table or points below the first bound.
    int CurrentLevel() const;
    // (lower, upper) bounds of a level; the maximum level (and above) gives the last step. (-1, -1) for a level
    // below 1 or an empty table.
    std::pair<std::int64_t, std::int64_t> GetLevelBounds(int level) const;
    std::int64_t PointsRelative() const;
    std::int64_t CurrentLevelMaxBoundRelative() const;
    // 1 or more at the maximum level; a level that costs nothing counts as done.
    float ProgressToNextLevel() const;
    std::int64_t MaxPoints() const { return levels.empty() ? 0 : levels.back(); }
    int MaxLevel() const { return static_cast<int>(levels.size()); }
    bool IsMaxLevel() const { return CurrentLevel() >= MaxLevel(); }

    // Sets the points without any event (the load, a season reset).
    void SetPoints(std::int64_t points) { progressionPoints = points; }
    // Adds points; raises onLevelUp for every level gained, in ascending order, then onPointsChanged once.
    void AddPoints(std::int64_t points);
    // -1 for an empty table or below the first bound, 0 at or above the last bound.
    std::int64_t GetPointsToNextLevel() const;
    // Adds what the next level still needs; nothing when there is no next level to reach.
    void InstantLevelUp();
    std::int64_t GetPointsToLevel(int level) const;

    Engine::Event<int> onLevelUp;
    Engine::Event<ProgressionPoints&> onPointsChanged;
    // Raised by the controller once per player level gained; the task systems count it.
    static inline Engine::Event<> onLevelUpTask;

    template <class A> void Members(A& a) { a("progressionPoints", progressionPoints); }

private:
    std::vector<std::int64_t> levels;
    std::int64_t progressionPoints = 0;
};

} // namespace Kivvy
