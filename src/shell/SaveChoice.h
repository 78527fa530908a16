#pragma once

#include <memory>

#include "engine/core/DateTime.h"

namespace Kivvy {

// What the boot's cloud read found.
enum class CloudReadResult { NotAttempted = 0, Failed = 1, Missing = 2, Loaded = 3 };

class PlayerData;

// What the cloud read left for the load: its outcome and the document it read, whole.
struct CloudSaveState {
    CloudReadResult readResult = CloudReadResult::NotAttempted;
    std::shared_ptr<const PlayerData> document; // none: no document was read
};

// The side the player keeps when the device save and the cloud copy disagree; the other side loses.
enum class SaveSide { Cloud, Device };

// Where the load takes the record from, in the order the rules are tried.
enum class SaveSource {
    KeptCloud,          // the player chose the cloud copy before a restart
    LocalChoicePending, // a choice is still open: play the device save meanwhile
    LocalWithoutCloud,  // no cloud copy was read
    LocalAheadOfCloud,  // only the device moved since the last sync: keep it and upload
    Conflict,           // both moved since the last sync
    Cloud,              // the cloud copy is newer
};

struct SaveChoiceInput {
    bool documentRead = false;
    Engine::DateTime cloudTime;
    Engine::DateTime lastLocal; // "lastSavedTime"
    Engine::DateTime lastSync;  // "lastCloudSyncTime"
    bool keepCloudForUser = false;
    bool saveChoiceForUser = false;
};

class SaveChoice {
public:
    static SaveSource Choose(const SaveChoiceInput& input);
    // Within a second of each other, inclusive.
    static bool IsSameSave(Engine::DateTime a, Engine::DateTime b);
    // The device's save time and the latest one ever written are not beyond now plus five minutes.
    static bool DeviceClockIsTrustworthy(Engine::DateTime lastLocal, Engine::DateTime utcNow,
                                         Engine::DateTime highestSeen);
};

} // namespace Kivvy
