/*
 * Writes the side that lost a save choice to one JSON file. Device and cloud saves are both
 * brought to text and meet in Store, which wraps the text with its source and time, replaces the
 * file and then drops the older preference keys. The device text is read from the preferences at
 * the moment of the call, so the call must come before the winning save is written there. Outcomes
 * go to the log only; callers get nothing back.
 */
#include "cloud/SaveConflictBackup.h"

#include <system_error>

#include "cloud/FirestoreSaveData.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/json/JsonText.h"
#include "engine/store/PreferenceStore.h"
#include "shell/Game.h"
#include "shell/GameTime.h"

namespace Kivvy {
namespace {

constexpr const char* TAG = "[SaveConflictBackup] ";

} // namespace

SaveConflictBackup::SaveConflictBackup(std::filesystem::path dataFolder, Engine::PreferenceStore& preferences,
                                       const Engine::WallClock& clock)
    : dataFolder(std::move(dataFolder)), preferences(preferences), clock(clock) {}

void SaveConflictBackup::StoreLosingSide(SaveSide kept, const FirestoreSaveData* cloud) {
    if (kept == SaveSide::Cloud) {
        StoreDevice();
    } else {
        StoreCloud(cloud);
    }
}

void SaveConflictBackup::StoreDevice() {
    Store(preferences.GetString(Game::SAVE_DATA_KEY), SOURCE_DEVICE);
}

void SaveConflictBackup::StoreCloud(const FirestoreSaveData* data) {
    if (data == nullptr) {
        Engine::Log::Warning(std::string(TAG) + "No cloud save to keep.");
        return;
    }
    Store(data->ToDocument().ToStorageText(), SOURCE_CLOUD);
}

void SaveConflictBackup::Store(std::string_view json, std::string_view source) {
    // Returns before any write, so an earlier backup stays in place when there is nothing to keep.
    if (json.empty()) {
        Engine::Log::Warning(std::string(TAG) + "The " + std::string(source) + " save was empty, nothing kept.");
        return;
    }
    Engine::Json::Value backup = Engine::Json::Value::object();
    backup["Source"] = std::string(source);
    backup["StoredAtUtc"] = GameTime::UtcNow(clock).ToRoundTripString();
    // The save goes in as one string, not as a nested object, so its text is kept as it was and
    // need not parse.
    backup["Json"] = std::string(json);
    const auto written = WriteAtomically(Engine::Json::Dump(backup));
    if (written) {
        Engine::Log::Info(std::string(TAG) + "Kept the " + std::string(source) + " save before overwriting it");
    } else {
        Engine::Log::Error(std::string(TAG) + "Could not keep the " + std::string(source) +
                           " save: " + written.Error().message);
    }
    DropLegacyKeys();
}

void SaveConflictBackup::Clear() {
    std::error_code error;
    // With an error code the removal does not throw, and a missing file is no error, so clearing
    // with no backup logs nothing here.
    std::filesystem::remove(FilePath(), error);
    if (error) {
        Engine::Log::Warning(std::string(TAG) + "Could not delete the backup: " + error.message());
    }
    std::filesystem::path temporary = FilePath();
    temporary += ".tmp";
    std::filesystem::remove(temporary, error); // A write cut short by a kill may have left it.
    DropLegacyKeys();
}

Engine::Result<void> SaveConflictBackup::WriteAtomically(const std::string& text) const {
    if (!Engine::Paths::CreatePrivateFolder(dataFolder)) {
        return Engine::Error{"the data folder cannot be made"};
    }
    return Engine::AtomicFile::Write(FilePath(), text);
}

void SaveConflictBackup::DropLegacyKeys() {
    // The first key stands for the whole set: without it nothing is deleted and the preferences
    // are not flushed.
    if (!preferences.HasKey(LegacyKeys[0])) {
        return;
    }
    for (const std::string_view key : LegacyKeys) {
        preferences.DeleteKey(key);
    }
    if (!preferences.Flush()) {
        Engine::Log::Warning(std::string(TAG) + "The old backup keys could not be dropped yet");
    }
}

} // namespace Kivvy
