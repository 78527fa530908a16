/*
 * Converts times to and from the store's timestamps and words the error of a failed record read.
 */
#include "cloud/DocumentMapping.h"

#include "shell/GameTime.h"

namespace Kivvy::CloudDocument {

Platform::DocumentTimestamp ToTimestamp(Engine::DateTime time) {
    return Platform::DocumentTimestamp::FromDateTime(GameTime::ToUtc(time));
}

Engine::DateTime FromTimestamp(Platform::DocumentTimestamp timestamp) {
    if (timestamp == Platform::DocumentTimestamp::FromDateTime(Engine::DateTime::MinValue())) {
        return Engine::DateTime::MinValue();
    }
    return timestamp.ToDateTime();
}

// Only the first failure is kept. The path still holds the steps down to the bad value, since they
// are popped only on success: "Reward" and "Amount" give 'Reward.Amount'. The result is false so
// that callers can return it directly.
bool Reader::Fail(const std::string& expected, const Platform::DocumentValue& found) {
    if (!failure.empty()) {
        return false;
    }
    std::string where;
    for (const std::string& step : path) {
        where += where.empty() ? step : "." + step;
    }
    failure = "'" + where + "' holds " + Platform::DocumentValue::TypeName(found.GetType()) + " where " + expected +
              " was expected";
    return false;
}

} // namespace Kivvy::CloudDocument
