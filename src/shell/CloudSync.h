#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "platform/AsyncOperation.h"
#include "shell/SaveChoice.h"

namespace Engine {
class PreferenceStore;
class WallClock;
} // namespace Engine

namespace Kivvy {

// What a cloud read left: its outcome and, when a document was read, its save time.
struct CloudSnapshot {
    CloudReadResult result = CloudReadResult::NotAttempted;
    bool documentRead = false;
    Engine::DateTime cloudTime;
};

// Everything the sync touches outside itself, so it runs headless against fakes.
struct CloudSyncPorts {
    Engine::PreferenceStore* preferences = nullptr;
    const Engine::WallClock* utcClock = nullptr;
    std::function<double()> realSeconds; // real time since start-up, for the deadlines

    // The device save: writes the record and its stamps and returns the stamp; false when nothing was written.
    std::function<bool(Engine::DateTime&)> saveLocally;
    std::function<void()> loadDevice;
    // Reads the cloud copy into the record; false when it cannot be read (the device save is loaded instead).
    std::function<bool()> adoptCloud;

    // The cloud store.
    std::function<std::string()> accountId;
    std::function<bool()> accountLinked;
    std::function<bool()> cloudStateKnown;
    std::function<bool()> accountActionRunning; // a link, unlink or delete runs
    std::function<Platform::AsyncOperation<bool>(Engine::DateTime)> upload;
    std::function<void(std::function<void(CloudSnapshot)>)> readCloud; // the in-run read
    std::function<void(std::function<void(bool)>)> rereadForKeepCloud; // keeps the last document when it fails
    std::function<void()> forgetCloudRead;
    std::function<void()> reconnectServices; // consent, ads and the login

    // The backup of the losing side.
    std::function<void()> backupDevice;
    std::function<void()> backupCloud;
    std::function<void()> clearBackup;

    std::function<void(std::string_view side, std::string_view reason)> reportResolved;

    // The dialogs.
    std::function<void()> showSaveChoice;
    std::function<void()> showWait;
    std::function<void()> closeWait;
    std::function<void()> showCloudReadFailed;

    std::function<void()> restartScene;

    // The link reward.
    std::function<bool()> recordLinkRewardClaimed;
    std::function<void(const std::string& accountId)> grantLinkReward; // also marks the record
};

// Keeps the device save and the linked account's cloud copy in step: the load decision, the uploads after
// each device save with a back-off, the in-run reads, the player's choice across a restart, and forgetting.
//
// Besides the stamps, the device keeps two facts with its save: whether it changed since the last successful
// sync (set by every device save, in the same flush), and the cloud stamp this device last wrote or adopted.
// Comparing stamps by order or within a second lets a clock set back, a clock running ahead or another
// device's upload slip past unnoticed; these two make every such case an upload or the choice dialog.
class CloudSync {
public:
    static constexpr std::string_view SAVE_DATA_KEY = "saveData";
    static constexpr std::string_view LAST_SAVED_TIME = "lastSavedTime";
    static constexpr std::string_view LAST_CLOUD_SYNC_TIME = "lastCloudSyncTime";
    static constexpr std::string_view HIGHEST_SEEN_TIME = "highestSeenUtc";
    static constexpr std::string_view LAST_UPLOAD_SENT_TIME = "lastUploadSentTime";
    static constexpr std::string_view SAVE_CHOICE_KEY = "saveChoicePending";
    static constexpr std::string_view KEEP_CLOUD_KEY = "keepCloudPending";
    static constexpr std::string_view LINK_REWARD_KEY = "linkRewardClaimed";
    static constexpr std::string_view LINK_REWARD_PENDING_KEY = "linkRewardPending";
    static constexpr std::string_view UNSYNCED_KEY = "unsyncedChanges";
    static constexpr std::string_view KNOWN_CLOUD_TIME_KEY = "knownCloudSaveTime";
    static constexpr int LINK_REWARD_ZINDO = 200;
    static constexpr double CLOUD_REREAD_TIMEOUT_SECONDS = 30;
    static constexpr double UPLOAD_TIMEOUT_SECONDS = 60;

    // The flags shared by the whole process live with the controller; the sync reads and writes them.
    CloudSync(CloudSyncPorts ports, bool& saveConflictPending, bool& localProgressDeleted,
              bool& accountDeletionInProgress);
    ~CloudSync();
    CloudSync(const CloudSync&) = delete;
    CloudSync& operator=(const CloudSync&) = delete;

    // Written by the device save in the flush that writes the record.
    static void MarkDeviceSaveUnsynced(Engine::PreferenceStore& store);
    // The cloud keeps stamps to the microsecond.
    static bool SameAtStorePrecision(Engine::DateTime a, Engine::DateTime b);
    static bool DeviceClockIsTrustworthy(Engine::DateTime lastLocal, Engine::DateTime utcNow,
                                         Engine::DateTime highestSeen);

    // The load's choice of record, then the report once analytics is ready.
    void LoadRecord(const CloudSnapshot& cloud);
    void ReportResolvedConflict();
    void ResolveSaveConflict(Engine::DateTime lastLocal);
    void MarkCloudSaveAdopted(Engine::DateTime cloudSavedTime);
    void PersistAdoptedCloudSave();
    void UploadLocalSaveIfPending();
    // The end of the controller's start-up: the pending upload, the link reward, then the held choice's dialog.
    void FinishStartUp();

    bool HasCloudAccount() const;
    bool CanUploadToCloud() const;
    // The save entry point: the adopted copy first, the device save, then the upload when the gate is open.
    void SaveGame();
    void SaveToCloudRoutine(Engine::DateTime utcNow);
    // Once per frame: ends an upload that answered or ran past its deadline, and the keep-cloud wait.
    void Update();

    void TryReconnectingServices(Engine::DateTime utcNow);
    void RefreshCloudStateIfNeeded();
    void RetryCloudSyncIfNeeded();
    void RecheckCloudAfterBackground(bool initialized);

    void HoldSaveChoice();
    void ReleaseSaveChoice();
    void ApplySaveChoice(bool keepDevice);
    bool SaveChoicePending() const { return IsForCurrentUser(SAVE_CHOICE_KEY); }
    bool KeepCloudPending() const { return IsForCurrentUser(KEEP_CLOUD_KEY); }
    bool IsForCurrentUser(std::string_view key) const;

    void ForgetCloudSyncState();
    // ForgetCloudSyncState for the account flows; does nothing once this object is gone.
    std::function<void()> ForgetCloudSyncStateCallback();
    void ForgetLocalProgress();
    bool ClaimLinkRewardIfPending();
    bool LinkRewardClaimed() const;

    // Read by the controller's start-up and tests.
    bool askSaveChoiceAfterStart = false;
    bool uploadLocalAfterLoad = false;
    std::optional<Engine::DateTime> adoptedCloudSaveTime;
    Engine::DateTime savedTimeAtLoad;
    std::optional<std::string> resolvedConflictSide;
    std::optional<std::string> resolvedConflictReason;
    bool cloudSaveInProgress = false;
    bool cloudReadInProgress = false;
    Engine::DateTime pendingCloudSaveTime;
    int failedUploadsInARow = 0;
    Engine::DateTime nextUploadRetry;
    Engine::DateTime nextReconnectTime;

private:
    Engine::DateTime Now() const;
    Engine::DateTime Read(std::string_view key) const;
    void Write(std::string_view key, Engine::DateTime value);
    void Flush();
    bool DeviceAhead() const;
    bool CloudMovedSinceKnown(Engine::DateTime cloudTime) const;
    void AdoptCloud(Engine::DateTime cloudTime);
    void StartUpload(Engine::DateTime stamp);
    void FinishUpload(bool succeeded);
    void OnRefreshRead(const CloudSnapshot& read);
    void OnKeepCloudReread(bool succeeded);

    CloudSyncPorts ports;
    bool& saveConflictPending;
    bool& localProgressDeleted;
    bool& accountDeletionInProgress;
    // Answers that arrive after this object is gone find the token expired and do nothing.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    // A keep-cloud choice that could not be carried out because the cloud was not read.
    bool keepCloudHeldOffline = false;
    CloudSnapshot lastRead; // the read the load decided on
    Engine::DateTime uploadingStamp;
    double uploadDeadline = 0;
    std::optional<Platform::AsyncOperation<bool>> uploadOperation;
    std::optional<double> keepCloudDeadline;
    std::uint64_t keepCloudRequest = 0;
};

} // namespace Kivvy
