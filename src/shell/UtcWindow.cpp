/*
 * Builds a time window from two texts and describes where a given moment falls in it. TryParse
 * assigns a real window only after both texts parse and their order is checked.
 */
#include "shell/UtcWindow.h"

#include "shell/GameTime.h"

namespace Kivvy {

using Engine::DateTime;

bool UtcWindow::TryParse(std::string_view startUtc, std::string_view endUtc, UtcWindow& window, std::string& error) {
    // Reset first, so every early return leaves the zero window and not the caller's previous one.
    window = UtcWindow();
    DateTime start;
    DateTime end;
    const bool startRead = GameTime::TryParseUtc(startUtc, start);
    const bool endRead = GameTime::TryParseUtc(endUtc, end);
    if (!startRead || !endRead) {
        error = "unparsable dates ('" + std::string(startUtc) + "', '" + std::string(endUtc) + "')";
        return false;
    }
    // Equal times are refused too: with an exclusive end, such a window would contain no moment.
    if (end <= start) {
        error = "the end is not after the start";
        return false;
    }
    window = UtcWindow(start, end);
    error.clear();
    return true;
}

std::string UtcWindow::Describe(DateTime utcNow) const {
    // A moment equal to the end counts as ended, in line with Contains.
    const char* state = utcNow < start ? "not started yet" : (utcNow >= end ? "already ended" : "running");
    return std::string(state) + ": " + start.ToUniversalSortableString() + " to " + end.ToUniversalSortableString() +
           ", now " + utcNow.ToUniversalSortableString();
}

} // namespace Kivvy
