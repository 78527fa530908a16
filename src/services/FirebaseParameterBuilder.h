#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/AnalyticsService.h"

namespace Kivvy {

// The parameters of one analytics event, in the order they were added. A value is a text, a 64-bit integer or a
// double: every integer type widens to 64 bits, every floating type to double.
class FirebaseParameterBuilder {
public:
    FirebaseParameterBuilder& AddAttribute(std::string name, std::string_view value) {
        parameters.push_back({std::move(name), std::string(value)});
        return *this;
    }
    FirebaseParameterBuilder& AddAttribute(std::string name, const char* value) {
        return AddAttribute(std::move(name), std::string_view(value != nullptr ? value : ""));
    }
    FirebaseParameterBuilder& AddAttribute(std::string name, const std::string& value) {
        return AddAttribute(std::move(name), std::string_view(value));
    }
    template <class T>
    requires std::integral<T> &&
        (!std::same_as<T, bool>)FirebaseParameterBuilder& AddAttribute(std::string name, T value) {
        parameters.push_back({std::move(name), static_cast<std::int64_t>(value)});
        return *this;
    }
    template <std::floating_point T> FirebaseParameterBuilder& AddAttribute(std::string name, T value) {
        parameters.push_back({std::move(name), static_cast<double>(value)});
        return *this;
    }

    // What the analytics service takes.
    const std::vector<Platform::AnalyticsParameter>& Parameters() const { return parameters; }

    std::vector<Platform::AnalyticsParameter> parameters;
};

} // namespace Kivvy
