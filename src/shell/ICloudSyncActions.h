#pragma once

#include <functional>

#include "engine/core/DateTime.h"
#include "shell/SaveChoice.h"

namespace Kivvy {

class FirestoreSaveData;

// What the account actions ask of the cloud sync: the held save choice, the link reward, the old account's sync
// state, a fresh read of the cloud and the running upload.
class ICloudSyncActions {
public:
    virtual ~ICloudSyncActions() = default;

    // The one-time reward for linking was claimed, on this device or in the adopted cloud copy.
    virtual bool LinkRewardClaimed() const = 0;
    // A device/cloud choice is held for the current account.
    virtual bool SaveChoicePending() const = 0;
    // An upload is running right now.
    virtual bool UploadInProgress() const = 0;

    // Holds the device/cloud choice for the current account: no upload and no link reward meanwhile.
    virtual void HoldSaveChoice() = 0;
    // Forgets the held choice and the sync stamps of the account before.
    virtual void ForgetCloudSyncState() = 0;
    // Reads the current account's cloud save; done gets the outcome, once, on the main thread.
    virtual void ReadCloud(std::function<void(CloudReadResult)> done) = 0;
    // Grants the link reward when it is pending and may be granted now; true only when this call granted it.
    virtual bool ClaimLinkRewardIfPending() = 0;
    // Wipes the device's progress after the account was deleted; saves stop until the scene starts again.
    virtual void ForgetLocalProgress() = 0;

    // The save record of the cloud document last read and its save time, for the save choice; none when no
    // document was read.
    virtual const FirestoreSaveData* LastCloudSave() const = 0;
    virtual Engine::DateTime LastCloudSaveTime() const = 0;
    // The player's answer to the save choice: keep the device save, or the cloud copy.
    virtual void ApplySaveChoice(bool keepDevice) = 0;
};

} // namespace Kivvy
