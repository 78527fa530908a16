#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Engine {

// The fraction of a second after a time's dot, as in "12:30:05.25", for the time parsers.
struct SecondFraction {
    // The digits from `at` on, in ticks: seven digits count, more are read and dropped. None without a digit.
    static std::optional<std::int64_t> Read(std::string_view text, std::size_t& at) {
        int digits = 0;
        std::int64_t ticks = 0;
        std::int64_t scale = TimeSpan::TICKS_PER_SECOND;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (digits < 7) {
                scale /= 10;
                ticks += (text[at] - '0') * scale;
            }
            ++digits;
            ++at;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        return ticks;
    }
};

} // namespace Engine
