#pragma once

#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Kivvy {

// A UTC window, start inclusive and end exclusive, for seasonal and timed features. A valid window comes only
// from TryParse; the default one is the zero window.
class UtcWindow {
public:
    UtcWindow() = default;

    // Both texts through GameTime::TryParseUtc. On failure: false, the zero window and the error text for the
    // caller's log line.
    static bool TryParse(std::string_view startUtc, std::string_view endUtc, UtcWindow& window, std::string& error);

    Engine::DateTime Start() const { return start; }
    Engine::DateTime End() const { return end; }
    bool Contains(Engine::DateTime utcNow) const { return start <= utcNow && utcNow < end; }
    // "running: 2026-01-31 02:00:00Z to 2026-02-28 02:00:00Z, now 2026-02-01 10:00:00Z".
    std::string Describe(Engine::DateTime utcNow) const;

private:
    UtcWindow(Engine::DateTime start, Engine::DateTime end) : start(start), end(end) {}

    Engine::DateTime start;
    Engine::DateTime end;
};

} // namespace Kivvy
