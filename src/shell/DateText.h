#pragma once

#include <optional>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Kivvy {

// Reading the date texts the game has stored over time. Surrounding blanks are ignored; nothing throws.
class DateText {
public:
    // Exactly the lossless round-trip form, "yyyy-MM-ddTHH:mm:ss.fffffff" followed by "Z", an offset or
    // nothing. "Z" and an offset give the moment as UTC; nothing gives the clock value, kind unspecified.
    static std::optional<Engine::DateTime> ParseRoundTrip(std::string_view text);
    // The English (United States) forms: "M/d/yyyy", optionally with "H:mm[:ss]" or "h:mm[:ss] AM|PM".
    // The clock value as written, kind unspecified; these forms carry no zone.
    static std::optional<Engine::DateTime> ParseCurrentCulture(std::string_view text);
    // The invariant forms as UTC: ISO 8601 (round-trip, save and sortable forms, a bare date) and
    // "MM/dd/yyyy HH:mm:ss". A text without zone is taken as UTC; a zoned one is converted.
    static std::optional<Engine::DateTime> ParseInvariant(std::string_view text);

    static std::string_view Trim(std::string_view text);
};

} // namespace Kivvy
