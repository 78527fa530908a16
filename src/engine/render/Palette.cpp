/*
 * Loads a named colour palette from JSON. Load reads the file through ReadContentFile and hands
 * the text to Parse, which checks each entry and keeps the good ones in file order. Problems are
 * logged rather than thrown, so a caller gets a palette in any case, possibly an empty or partial
 * one.
 */
#include "engine/render/Palette.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace Engine {

// Reads in binary mode, so line endings arrive unchanged. Nullopt means the file could not be
// opened; an empty file gives an empty string.
std::optional<std::string> ReadContentFile(const std::filesystem::path& file, std::string_view logTag) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        std::string line = "[";
        line.append(logTag).append("] ").append(file.string()).append(": cannot be read");
        Log::Error(line);
        return std::nullopt;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

Palette Palette::Load(const std::filesystem::path& file) {
    const std::optional<std::string> text = ReadContentFile(file, "Palette");
    if (!text) {
        return {};
    }
    return Parse(*text, file.filename().string());
}

namespace {
void ReportEntry(std::string_view fileLabel, std::string_view name, std::string_view rule) {
    std::string line = "[Palette] ";
    line.append(fileLabel).append(", colour '").append(name).append("': ").append(rule);
    Log::Error(line);
}
} // namespace

Palette Palette::Parse(std::string_view json, std::string_view fileLabel) {
    const std::string label(fileLabel);
    Palette palette;
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // catches. The ordered type keeps the entries as the file lists them.
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("colors") ||
        !document["colors"].is_object()) {
        Log::Error("[Palette] " + label + ": needs an object \"colors\" of names and \"#RRGGBB\" values");
        return palette;
    }
    for (const auto& [name, value] : document["colors"].items()) {
        // Only accepted colours count towards the limit; rejected entries take up no place.
        // Reaching it ends the loop, so the error is logged once and not for each entry left.
        if (palette.colors.size() == MAX_COLORS) {
            ReportEntry(label, name, "the palette holds at most 32 colours");
            break;
        }
        const std::optional<Color> color =
            value.is_string() ? Color::ParseHtml(value.get<std::string>()) : std::nullopt;
        // The order of the tests matters: the text is read again only after a colour was parsed,
        // which implies that the value is a string.
        if (!color || value.get<std::string>().front() != '#') {
            ReportEntry(label, name, "the value must be \"#RRGGBB\"");
            continue;
        }
        if (palette.Find(name)) {
            ReportEntry(label, name, "names must be unique");
            continue;
        }
        palette.colors.emplace_back(name, *color);
    }
    return palette;
}

// A linear search by exact, case-sensitive name, which the small size limit keeps short.
std::optional<Color> Palette::Find(std::string_view name) const {
    for (const auto& [entry, color] : colors) {
        if (entry == name) {
            return color;
        }
    }
    return std::nullopt;
}

} // namespace Engine
