#pragma once

#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Engine {

// The device's local zone, through the C library (TZ-settable, since the standard library here has no zone data).
class LocalTimeZone {
public:
    // Switches the process zone ("Europe/Berlin", "UTC", ...); for tests and the command line.
    static void Set(std::string_view zone);
    static std::string Current();

    static TimeSpan UtcOffsetAt(DateTime utc);
    // The local clock value of a UTC moment, kind Local.
    static DateTime ToLocal(DateTime utc);
    // The UTC moment of a local clock value, kind Utc. A value inside a spring-forward gap maps to the
    // transition instant; a repeated value in the autumn takes the standard-time (later) moment.
    static DateTime ToUtc(DateTime local);
    // The offset written after a local time in ISO text.
    static TimeSpan UtcOffsetForLocal(DateTime local);
};

} // namespace Engine
