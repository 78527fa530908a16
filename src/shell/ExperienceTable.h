#pragma once

#include <filesystem>
#include <vector>

#include "engine/core/Result.h"
#include "shell/ProgressionLevelPointsPair.h"

namespace Kivvy {

// The authored player experience table (assets/data/experience.json).
class ExperienceTable {
public:
    static constexpr const char* FILE_NAME = "experience.json";

    static Engine::Result<std::vector<ProgressionLevelPointsPair>> Parse(std::string_view text);
    // Logs one line and gives the error when the file is missing or breaks a rule.
    static Engine::Result<std::vector<ProgressionLevelPointsPair>> LoadFromFolder(const std::filesystem::path& folder);
    static Engine::Result<std::vector<ProgressionLevelPointsPair>> LoadFromAssets();
};

} // namespace Kivvy
