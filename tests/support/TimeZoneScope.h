#pragma once

#include <string>

#include "engine/core/LocalTime.h"

namespace KivvyTest {

// Switches the process time zone for one test.
class TimeZoneScope {
public:
    explicit TimeZoneScope(const std::string& zone) : previous(Engine::LocalTimeZone::Current()) {
        Engine::LocalTimeZone::Set(zone);
    }
    ~TimeZoneScope() { Engine::LocalTimeZone::Set(previous.empty() ? "UTC" : previous); }

private:
    std::string previous;
};

} // namespace KivvyTest
