/*
 * Holds the blank test and the log wording that every payload type shares, in a base class without
 * a template parameter so that they need no copy per type.
 */
#include "services/RemoteConfigPayload.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Kivvy {

// Empty text is blank too, since all_of is true for no characters; Parse then logs an info line
// and never reaches the JSON reader.
bool RemoteConfigPayloadLog::IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

void RemoteConfigPayloadLog::LogEmpty() const {
    Engine::Log::Info("[" + owner + "] '" + key + "' is empty, " + feature + " is off.");
}

void RemoteConfigPayloadLog::LogNoObject() const {
    Engine::Log::Error("[" + owner + "] '" + key + "' holds no object, " + feature + " stays off.");
}

void RemoteConfigPayloadLog::LogAccepted(std::string_view description) const {
    Engine::Log::Info("[" + owner + "] " + std::string(description) + ".");
}

// Adds the full stop itself, so a validator's error text should come without one.
void RemoteConfigPayloadLog::LogRejected(std::string_view error) const {
    Engine::Log::Error("[" + owner + "] Rejected payload, " + feature + " stays off: " + std::string(error) + ".");
}

void RemoteConfigPayloadLog::LogMalformed(std::string_view failure) const {
    Engine::Log::Error("[" + owner + "] Malformed payload, " + feature + " stays off: " + std::string(failure));
}

void RemoteConfigPayloadLog::LogNoLongerUsable() const {
    Engine::Log::Info("[" + owner + "] No usable '" + key + "' any more, " + feature + " is off.");
}

} // namespace Kivvy
