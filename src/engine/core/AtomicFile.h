#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace Engine {

// Whole-file writes that never leave a half-written file: the text goes to a temporary file beside the target,
// is flushed to the disk, and then takes the target's name in one rename. A crash at any point leaves either
// the earlier file or the new one, whole. Files are readable by the account only.
class AtomicFile {
public:
    [[nodiscard]] static Result<void> Write(const std::filesystem::path& file, std::string_view text);
    // The whole text; none when the file does not exist; an error when it exists and cannot be read.
    [[nodiscard]] static Result<std::optional<std::string>> Read(const std::filesystem::path& file);
};

} // namespace Engine
