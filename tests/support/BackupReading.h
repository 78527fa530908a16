#pragma once

// Reads the save choice's backup file of a data folder: which side it keeps and that save's Zindo balance.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cloud/FirestoreSaveData.h"
#include "cloud/SaveConflictBackup.h"
#include "cloud/SaveSummary.h"
#include "engine/core/Clock.h"
#include "engine/json/JsonText.h"
#include "platform/DocumentValue.h"

namespace KivvyTest {

// "cloud zindo N" or "device zindo N"; "none" without the file, "unreadable" (after the side) for a bad one.
inline std::string DescribeBackup(const std::filesystem::path& dataFolder) {
    std::ifstream file(dataFolder / Kivvy::SaveConflictBackup::FILE_NAME);
    if (!file) {
        return "none";
    }
    std::stringstream text;
    text << file.rdbuf();
    const auto backup = Engine::Json::Parse(text.str());
    if (!backup || !backup->is_object() || !(*backup)["Source"].is_string() || !(*backup)["Json"].is_string()) {
        return "unreadable";
    }
    const std::string source = (*backup)["Source"].get<std::string>();
    const std::string json = (*backup)["Json"].get<std::string>();
    Kivvy::SaveSummary summary;
    if (source == Kivvy::SaveConflictBackup::SOURCE_CLOUD) {
        const auto document = Platform::DocumentValue::FromStorageText(json);
        if (!document) {
            return source + " unreadable";
        }
        const auto record = Kivvy::FirestoreSaveData::FromDocument(*document);
        if (!record) {
            return source + " unreadable";
        }
        summary = Kivvy::SaveSummary::FromCloud(&*record, Engine::DateTime::MinValue(), {});
    } else {
        summary = Kivvy::SaveSummary::FromLocalJson(json, Engine::DateTime::MinValue(), {});
    }
    return source + " zindo " + std::to_string(summary.zindo);
}

} // namespace KivvyTest
