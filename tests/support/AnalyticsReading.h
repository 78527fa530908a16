#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/FakeAnalyticsService.h"

namespace KivvyTest {

// The text values of one parameter of the events of one name, in the order they were sent.
inline std::vector<std::string> TextParameterValues(const Platform::FakeAnalyticsService& analytics,
                                                    std::string_view eventName, std::string_view parameterName) {
    std::vector<std::string> values;
    for (const auto& event : analytics.events) {
        if (event.name != eventName) {
            continue;
        }
        for (const auto& parameter : event.parameters) {
            if (parameter.name != parameterName) {
                continue;
            }
            if (const auto* text = std::get_if<std::string>(&parameter.value)) {
                values.push_back(*text);
            }
        }
    }
    return values;
}

} // namespace KivvyTest
