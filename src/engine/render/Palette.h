#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Color.h"

namespace Engine {

// The one shared palette that pixel maps name their colours from: {"colors": {"ink": "#1B1721", ...}}.
class Palette {
public:
    static constexpr std::size_t MAX_COLORS = 32;

    // A missing or broken file, or a broken entry, gives one log line and leaves those colours out.
    static Palette Load(const std::filesystem::path& file);
    static Palette Parse(std::string_view json, std::string_view fileLabel);

    std::optional<Color> Find(std::string_view name) const;
    // The named colour; white, which leaves a tinted sprite as drawn, when the palette lacks it.
    Color Get(std::string_view name) const { return Find(name).value_or(Color::White()); }
    std::size_t Size() const { return colors.size(); }
    const std::vector<std::pair<std::string, Color>>& Entries() const { return colors; }

private:
    std::vector<std::pair<std::string, Color>> colors;
};

// Reads a whole text file; an empty result and one log line under the tag when it cannot be read.
std::optional<std::string> ReadContentFile(const std::filesystem::path& file, std::string_view logTag);

} // namespace Engine
