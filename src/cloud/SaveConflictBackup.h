#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "shell/SaveChoice.h"

namespace Engine {
class PreferenceStore;
class WallClock;
} // namespace Engine

namespace Kivvy {

class FirestoreSaveData;

// The one file that keeps the side which lost the latest save choice, written before the winner replaces it.
// The game never reads it back; it is there for the player's support. Failures are logged and never stop the
// choice that asked for the backup.
class SaveConflictBackup {
public:
    static constexpr const char* SOURCE_DEVICE = "device";
    static constexpr const char* SOURCE_CLOUD = "cloud";
    static constexpr const char* FILE_NAME = "saveConflictBackup.json";
    // Device preferences of an older backup form; only ever deleted.
    static constexpr std::array<std::string_view, 3> LegacyKeys = {"conflictBackupData", "conflictBackupSource",
                                                                   "conflictBackupTime"};

    // The data folder, the device's preferences (where the device save is) and the clock must outlive this.
    SaveConflictBackup(std::filesystem::path dataFolder, Engine::PreferenceStore& preferences,
                       const Engine::WallClock& clock);

    std::filesystem::path FilePath() const { return dataFolder / FILE_NAME; }

    // Keeps the side that was not kept: the device save when the cloud was kept, the cloud record (none when
    // no document was read) when the device was kept.
    void StoreLosingSide(SaveSide kept, const FirestoreSaveData* cloud);
    void StoreDevice();
    void StoreCloud(const FirestoreSaveData* data);
    // Replaces the file whole, or leaves the earlier one as it was: the text goes to a temporary file that is
    // then renamed over it.
    void Store(std::string_view json, std::string_view source);
    // On account deletion.
    void Clear();

private:
    [[nodiscard]] Engine::Result<void> WriteAtomically(const std::string& text) const;
    void DropLegacyKeys();

    std::filesystem::path dataFolder;
    Engine::PreferenceStore& preferences;
    const Engine::WallClock& clock;
};

} // namespace Kivvy
