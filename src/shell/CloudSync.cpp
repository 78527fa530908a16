/*
 * Settles which of the device save and the cloud copy counts, using stamps and flags kept in the
 * preferences, and acts on the outside through the ports. LoadRecord picks a side at start;
 * PersistAdoptedCloudSave or an upload then completes that decision. SaveGame leads to
 * StartUpload, and Update, called once per frame, hands the answer or the timeout to FinishUpload.
 * A read during the run ends in OnRefreshRead, which may hold a choice that ApplySaveChoice
 * settles. While saveConflictPending is set, SaveGame still writes the device but uploads nothing.
 * The preferences port must be set, since it is used without a check.
 */
#include "shell/CloudSync.h"

#include <algorithm>
#include <array>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"
#include "shell/SaveTimestamps.h"

namespace Kivvy {
namespace {

void Log(std::string_view message) {
    Engine::Log::Info("[CloudSync] " + std::string(message));
}
void LogWarning(std::string_view message) {
    Engine::Log::Warning("[CloudSync] " + std::string(message));
}

// Calling an empty std::function throws, so a port left unset is skipped instead.
template <class F, class... Args> void Call(const F& port, Args&&... args) {
    if (port) {
        port(std::forward<Args>(args)...);
    }
}

// An unset port counts as a no, so leaving out accountLinked, for example, keeps the upload gate
// shut.
template <class F> bool Ask(const F& port) {
    return port && port();
}

} // namespace

// The three flags are held by reference: they must outlive this object, and a change made here is
// seen at once by their owner.
CloudSync::CloudSync(CloudSyncPorts ports, bool& saveConflictPending, bool& localProgressDeleted,
                     bool& accountDeletionInProgress)
    : ports(std::move(ports)), saveConflictPending(saveConflictPending), localProgressDeleted(localProgressDeleted),
      accountDeletionInProgress(accountDeletionInProgress) {
    // Starting from the present lets the first later TryReconnectingServices call run without
    // waiting a minute.
    nextReconnectTime = Now();
}

CloudSync::~CloudSync() = default;

void CloudSync::MarkDeviceSaveUnsynced(Engine::PreferenceStore& store) {
    store.SetInt(UNSYNCED_KEY, 1);
}

bool CloudSync::SameAtStorePrecision(Engine::DateTime a, Engine::DateTime b) {
    // A tick is 100 nanoseconds, and the division drops the digit below a microsecond: ticks
    // 1234561 and 1234567 both give 123456 and match, while 1234570 gives 123457 and differs.
    constexpr std::int64_t ticksPerMicrosecond = 10;
    return a.Ticks() / ticksPerMicrosecond == b.Ticks() / ticksPerMicrosecond;
}

bool CloudSync::DeviceClockIsTrustworthy(Engine::DateTime lastLocal, Engine::DateTime utcNow,
                                         Engine::DateTime highestSeen) {
    return SaveChoice::DeviceClockIsTrustworthy(lastLocal, utcNow, highestSeen);
}

Engine::DateTime CloudSync::Now() const {
    return ports.utcClock != nullptr ? ports.utcClock->UtcNow() : Engine::DateTime();
}

Engine::DateTime CloudSync::Read(std::string_view key) const {
    return SaveTimestamps::ReadUtc(*ports.preferences, key, Now());
}

void CloudSync::Write(std::string_view key, Engine::DateTime value) {
    SaveTimestamps::WriteUtc(*ports.preferences, key, value);
}

void CloudSync::Flush() {
    if (!ports.preferences->Flush()) {
        LogWarning("The sync state could not be written to the device yet");
    }
}

// The value under the key is the id of the account that made the choice, so a choice held for one
// account has no effect under another, nor when nobody is signed in.
bool CloudSync::IsForCurrentUser(std::string_view key) const {
    const std::string user = ports.accountId ? ports.accountId() : std::string();
    return !user.empty() && ports.preferences->GetString(key) == user;
}

bool CloudSync::DeviceAhead() const {
    // The flag catches saves stamped before the last sync by a clock set back, or after a sync stamped by
    // another device's clock running ahead.
    return ports.preferences->GetInt(UNSYNCED_KEY) == 1 || Read(LAST_SAVED_TIME) > Read(LAST_CLOUD_SYNC_TIME);
}

bool CloudSync::CloudMovedSinceKnown(Engine::DateTime cloudTime) const {
    if (ports.preferences->HasKey(KNOWN_CLOUD_TIME_KEY)) {
        // Any difference counts, not just a later stamp: with 12:00 known, a cloud at 11:59 has
        // moved too, as a device with a slow clock may have written it.
        return !SameAtStorePrecision(cloudTime, Read(KNOWN_CLOUD_TIME_KEY));
    }
    // A device that synced before it kept the cloud stamp.
    return cloudTime > Read(LAST_CLOUD_SYNC_TIME);
}

void CloudSync::AdoptCloud(Engine::DateTime cloudTime) {
    // The stamp is noted only if the copy was really read into the record; otherwise a later
    // PersistAdoptedCloudSave would label the device save as the cloud's.
    if (Ask(ports.adoptCloud)) {
        adoptedCloudSaveTime = cloudTime;
    }
}

void CloudSync::LoadRecord(const CloudSnapshot& cloud) {
    Engine::PreferenceStore& store = *ports.preferences;
    const Engine::DateTime lastLocal = Read(LAST_SAVED_TIME);
    // OnRefreshRead compares the cloud stamp with this one to recognise an upload of the save that
    // was on the device at load.
    savedTimeAtLoad = lastLocal;
    const bool localAhead = DeviceAhead();
    bool keepCloud = KeepCloudPending();
    bool choice = SaveChoicePending();
    // With no cloud document there is nothing left to choose between, so a held decision is
    // dropped; kept, it would go on blocking uploads.
    if (cloud.result == CloudReadResult::Missing && (keepCloud || choice)) {
        store.DeleteKey(KEEP_CLOUD_KEY);
        ReleaseSaveChoice();
        keepCloud = choice = false;
    }
    lastRead = cloud;
    saveConflictPending = false;
    keepCloudHeldOffline = false;
    // A choice of the cloud made before the restart is carried out here without comparing any
    // stamps.
    if (keepCloud && cloud.documentRead) {
        AdoptCloud(cloud.cloudTime);
    } else if (choice || keepCloud) {
        // The device record serves for now, and the flag set below stops uploads from replacing a
        // cloud copy the player has picked or may still pick.
        Call(ports.loadDevice);
        saveConflictPending = true;
        // Without a cloud document the question waits for a later start; its key stays in the
        // preferences.
        askSaveChoiceAfterStart = choice && cloud.documentRead;
        keepCloudHeldOffline = keepCloud;
    } else if (!cloud.documentRead) {
        Call(ports.loadDevice);
    } else if (localAhead) {
        // With a known stamp of 10:00 and unsynced device changes, a cloud still at 10:00 is
        // simply uploaded over, while a cloud at 10:03 holds someone else's save and goes to the
        // conflict rule.
        if (!CloudMovedSinceKnown(cloud.cloudTime)) {
            Log("Local changes ahead of an unchanged cloud - keeping local");
            Call(ports.loadDevice);
            uploadLocalAfterLoad = true;
        } else {
            ResolveSaveConflict(lastLocal);
        }
    } else {
        // The device has nothing unsynced, so taking the cloud copy loses no progress.
        AdoptCloud(cloud.cloudTime);
    }
}

void CloudSync::ReportResolvedConflict() {
    // Clearing the side after the report keeps a second call from reporting the same conflict
    // again.
    if (resolvedConflictSide) {
        Call(ports.reportResolved, *resolvedConflictSide, resolvedConflictReason.value_or(""));
        resolvedConflictSide.reset();
        resolvedConflictReason.reset();
    }
}

void CloudSync::ResolveSaveConflict(Engine::DateTime lastLocal) {
    const Engine::DateTime cloudTime = lastRead.cloudTime;
    // Only the very stamp the device uploaded is the same save; saves a fraction of a second apart differ.
    if (SameAtStorePrecision(cloudTime, lastLocal)) {
        Log("Cloud and device hold the same save (" + SaveTimestamps::Format(cloudTime) +
            "), recording them as in sync");
        AdoptCloud(cloudTime);
        return;
    }
    const Engine::DateTime now = Now();
    const bool trusted = DeviceClockIsTrustworthy(lastLocal, now, Read(HIGHEST_SEEN_TIME));
    const std::string reason = trusted ? "newer_save" : "untrusted_clock";
    // With a trusted clock the later save wins: device 12:10 against cloud 12:05 keeps the device.
    // With an untrusted clock the device stamp proves nothing, so the cloud wins even against
    // 12:10.
    const bool deviceWins = trusted && lastLocal > cloudTime;
    const std::string side = deviceWins ? "device" : "cloud";
    Log("Save conflict: keeping the " + side + " save (" + reason + "). cloud=" + SaveTimestamps::Format(cloudTime) +
        " device=" + SaveTimestamps::Format(lastLocal));
    if (deviceWins) {
        // The losing side is backed up before it is replaced: here before the later upload, and in
        // the other branch before the adopted copy is written over the device save.
        Call(ports.backupCloud);
        Call(ports.loadDevice);
        uploadLocalAfterLoad = true;
    } else {
        Call(ports.backupDevice);
        AdoptCloud(cloudTime);
    }
    resolvedConflictSide = side;
    resolvedConflictReason = reason;
}

void CloudSync::MarkCloudSaveAdopted(Engine::DateTime cloudSavedTime) {
    // A cloud save without a time gets the present as its device stamp, while the known cloud
    // stamp keeps the raw value so that later reads compare equal to it. Equal save and sync
    // stamps, with the flag deleted, make DeviceAhead false.
    const Engine::DateTime stamp = cloudSavedTime == Engine::DateTime::MinValue() ? Now() : cloudSavedTime;
    Write(LAST_SAVED_TIME, stamp);
    Write(LAST_CLOUD_SYNC_TIME, stamp);
    Write(KNOWN_CLOUD_TIME_KEY, cloudSavedTime);
    ports.preferences->DeleteKey(UNSYNCED_KEY);
    Flush();
}

void CloudSync::PersistAdoptedCloudSave() {
    if (!adoptedCloudSaveTime) {
        return;
    }
    const Engine::DateTime adopted = *adoptedCloudSaveTime;
    adoptedCloudSaveTime.reset();
    Engine::PreferenceStore& store = *ports.preferences;
    // When both device stamps already match the adopted one and nothing is unsynced, the device
    // holds this save and needs no new write.
    const bool inStep = SameAtStorePrecision(adopted, Read(LAST_SAVED_TIME)) &&
                        SameAtStorePrecision(adopted, Read(LAST_CLOUD_SYNC_TIME)) && store.GetInt(UNSYNCED_KEY) != 1;
    if (!inStep) {
        Engine::DateTime written;
        if (!ports.saveLocally || !ports.saveLocally(written)) {
            // Before the forced tutorial ends nothing is written; the next save tries again.
            adoptedCloudSaveTime = adopted;
            return;
        }
        // This must follow saveLocally, which stamps the record as a new device save and marks it
        // unsynced. In the other order the adopted copy would look like local progress and be
        // uploaded.
        MarkCloudSaveAdopted(adopted);
    }
    // The key goes only once the copy is on the device, so a run that ends earlier adopts the
    // cloud again at the next start.
    if (!inStep || store.HasKey(KEEP_CLOUD_KEY)) {
        store.DeleteKey(KEEP_CLOUD_KEY);
    }
    Flush();
}

void CloudSync::UploadLocalSaveIfPending() {
    if (uploadLocalAfterLoad) {
        uploadLocalAfterLoad = false;
        // SaveGame writes the device anew before uploading, so the upload carries a fresh stamp
        // instead of the loaded one.
        SaveGame();
    }
}

void CloudSync::FinishStartUp() {
    UploadLocalSaveIfPending();
    (void)ClaimLinkRewardIfPending();
    if (askSaveChoiceAfterStart) {
        askSaveChoiceAfterStart = false;
        Call(ports.showSaveChoice);
    }
}

bool CloudSync::HasCloudAccount() const {
    return Ask(ports.accountLinked);
}

bool CloudSync::CanUploadToCloud() const {
    // Until the cloud state is known, an upload could overwrite a newer save from another device.
    return !saveConflictPending && !accountDeletionInProgress && !Ask(ports.accountActionRunning) &&
           HasCloudAccount() && Ask(ports.cloudStateKnown);
}

void CloudSync::SaveGame() {
    if (localProgressDeleted) {
        return;
    }
    // An adopted copy has to be settled before the new save: done afterwards, it would clear the
    // new save's unsynced flag and give it the cloud's stamp.
    PersistAdoptedCloudSave();
    Engine::DateTime stamp;
    if (!ports.saveLocally || !ports.saveLocally(stamp)) {
        return;
    }
    if (keepCloudHeldOffline) {
        // Progress made on the device after choosing the cloud: the next online start asks again rather
        // than dropping it.
        keepCloudHeldOffline = false;
        ports.preferences->DeleteKey(KEEP_CLOUD_KEY);
        ports.preferences->SetString(SAVE_CHOICE_KEY, ports.accountId ? ports.accountId() : std::string());
        Flush();
    }
    if (CanUploadToCloud()) {
        SaveToCloudRoutine(stamp);
    }
}

void CloudSync::SaveToCloudRoutine(Engine::DateTime utcNow) {
    // One upload runs at a time. The time stored here only marks that more is waiting, so three
    // saves during one upload lead to a single follow-up with a newly written save.
    if (cloudSaveInProgress) {
        pendingCloudSaveTime = utcNow;
        return;
    }
    cloudSaveInProgress = true;
    StartUpload(utcNow);
}

void CloudSync::StartUpload(Engine::DateTime stamp) {
    uploadingStamp = stamp;
    // Flushed before sending, so that if the answer is lost, even across a restart, OnRefreshRead
    // can still tell this device's own upload from another's.
    Write(LAST_UPLOAD_SENT_TIME, stamp);
    Flush();
    uploadDeadline = (ports.realSeconds ? ports.realSeconds() : 0) + UPLOAD_TIMEOUT_SECONDS;
    // Without an upload port the operation is already complete with false, and the next Update
    // treats it as a failed upload.
    uploadOperation =
        ports.upload ? ports.upload(stamp) : Platform::AsyncOperation<bool>::Completed(Engine::Result<bool>(false));
}

void CloudSync::Update() {
    const double realNow = ports.realSeconds ? ports.realSeconds() : 0;
    if (uploadOperation) {
        if (uploadOperation->IsCompleted()) {
            const Engine::Result<bool>& outcome = uploadOperation->Outcome();
            if (!outcome) {
                LogWarning("Cloud save failed: " + outcome.Error().message);
            }
            // An answer of false without an error counts as a failure too; it just has no message
            // to log.
            FinishUpload(outcome && *outcome);
        } else if (realNow >= uploadDeadline) {
            // A write that never answers must not hold back the uploads of the rest of the run.
            LogWarning("Cloud save failed: no answer in time");
            FinishUpload(false);
        }
    }
    if (keepCloudDeadline && realNow >= *keepCloudDeadline) {
        keepCloudDeadline.reset();
        ++keepCloudRequest; // the late answer is ignored
        Call(ports.closeWait);
        OnKeepCloudReread(false);
    }
}

void CloudSync::FinishUpload(bool succeeded) {
    uploadOperation.reset();
    const Engine::DateTime now = Now();
    if (succeeded) {
        // The stamp of the uploaded save is recorded rather than the present, so a save made in
        // the meantime still compares as later.
        Write(LAST_CLOUD_SYNC_TIME, uploadingStamp);
        Write(KNOWN_CLOUD_TIME_KEY, uploadingStamp);
        // A save written while the upload ran is still unsynced.
        if (SameAtStorePrecision(Read(LAST_SAVED_TIME), uploadingStamp)) {
            ports.preferences->DeleteKey(UNSYNCED_KEY);
        }
        Flush();
        failedUploadsInARow = 0;
        nextUploadRetry = Engine::DateTime();
    } else {
        ++failedUploadsInARow;
        // The wait doubles with each failure in a row: 1, 2, 4, 8 and 16 minutes, then 32 cut to
        // 30 from the sixth on. Capping the exponent at 5 keeps the shift in range.
        const int exponent = std::min(failedUploadsInARow - 1, 5);
        nextUploadRetry = now + Engine::TimeSpan::FromMinutes(std::min(30, 1 << exponent));
    }
    if (pendingCloudSaveTime != Engine::DateTime()) {
        pendingCloudSaveTime = Engine::DateTime();
        Engine::DateTime fresh;
        // The gate is checked again because a conflict, an unlink or a deletion may have come up
        // while the upload ran.
        if (CanUploadToCloud() && !localProgressDeleted && ports.saveLocally && ports.saveLocally(fresh)) {
            // cloudSaveInProgress stays true across the follow-up, so saves made during it queue
            // as before.
            StartUpload(fresh);
            return;
        }
    }
    cloudSaveInProgress = false;
}

void CloudSync::TryReconnectingServices(Engine::DateTime utcNow) {
    // The second test covers a clock set back: with the next try at 12:01 and the clock moved to
    // 11:00, the gap of 61 minutes exceeds one, so it runs now instead of waiting an hour.
    if (!(utcNow > nextReconnectTime || nextReconnectTime - utcNow > Engine::TimeSpan::FromMinutes(1))) {
        return;
    }
    nextReconnectTime = utcNow + Engine::TimeSpan::FromMinutes(1);
    Log("Trying to reconnect services");
    Call(ports.reconnectServices);
    RefreshCloudStateIfNeeded();
    RetryCloudSyncIfNeeded();
}

void CloudSync::RefreshCloudStateIfNeeded() {
    if (cloudReadInProgress || cloudSaveInProgress || Ask(ports.cloudStateKnown) || saveConflictPending ||
        Ask(ports.accountActionRunning) || !HasCloudAccount() || !ports.readCloud) {
        return;
    }
    // Set before the call, because a port that answers at once clears it inside the call; set
    // afterwards, it would stay true and block later reads.
    cloudReadInProgress = true;
    std::weak_ptr<int> token = alive;
    ports.readCloud([this, token](CloudSnapshot read) {
        if (token.expired()) {
            return;
        }
        OnRefreshRead(read);
    });
}

void CloudSync::OnRefreshRead(const CloudSnapshot& read) {
    cloudReadInProgress = false;
    if (read.result != CloudReadResult::Loaded) {
        return;
    }
    lastRead = read;
    const Engine::DateTime cloudTime = read.cloudTime;
    if (!CloudMovedSinceKnown(cloudTime)) {
        return;
    }
    // Say the upload of 10:00 was stored but its answer lost, and the device saved again at 10:05.
    // A cloud at 10:00 is then recorded as synced, while the flag stays for the 10:05 save, which
    // RetryCloudSyncIfNeeded uploads.
    if (SameAtStorePrecision(cloudTime, savedTimeAtLoad) ||
        SameAtStorePrecision(cloudTime, Read(LAST_UPLOAD_SENT_TIME))) {
        // This device's own upload, whose answer was lost.
        Write(LAST_CLOUD_SYNC_TIME, cloudTime);
        Write(KNOWN_CLOUD_TIME_KEY, cloudTime);
        if (SameAtStorePrecision(Read(LAST_SAVED_TIME), cloudTime)) {
            ports.preferences->DeleteKey(UNSYNCED_KEY);
        }
        Flush();
        return;
    }
    Log("The cloud save moved on from another device, asking which one to keep");
    // Holding the choice first shuts the upload gate, so the SaveGame below secures progress on
    // the device without overwriting the other device's copy.
    HoldSaveChoice();
    SaveGame();
    Call(ports.showSaveChoice);
}

void CloudSync::RetryCloudSyncIfNeeded() {
    // While an adopted copy still waits to be written, the stamps on the device describe the save
    // it replaces, so DeviceAhead says nothing about the record in use.
    if (cloudSaveInProgress || adoptedCloudSaveTime || !CanUploadToCloud() || !DeviceAhead() ||
        Now() < nextUploadRetry) {
        return;
    }
    Log("Unsynced local changes detected, retrying cloud upload");
    SaveGame();
}

void CloudSync::RecheckCloudAfterBackground(bool initialized) {
    if (!initialized || saveConflictPending || Ask(ports.accountActionRunning) || !HasCloudAccount()) {
        return;
    }
    // The refresh skips a cloud state that is already known, so the earlier read has to be
    // forgotten for a new one to start.
    Call(ports.forgetCloudRead);
    RefreshCloudStateIfNeeded();
}

void CloudSync::HoldSaveChoice() {
    saveConflictPending = true;
    ports.preferences->SetString(SAVE_CHOICE_KEY, ports.accountId ? ports.accountId() : std::string());
    Flush();
}

void CloudSync::ReleaseSaveChoice() {
    saveConflictPending = false;
    ports.preferences->DeleteKey(SAVE_CHOICE_KEY);
    Flush();
}

void CloudSync::ApplySaveChoice(bool keepDevice) {
    if (keepDevice) {
        Call(ports.reportResolved, "device", "player_choice");
        // Released first, because both the reward claim and the upload refuse to run while the
        // choice is held.
        ReleaseSaveChoice();
        Call(ports.backupCloud);
        // A claim that grants the reward has already called SaveGame; in the other cases the save
        // is still to be made.
        if (!ClaimLinkRewardIfPending()) {
            SaveGame();
        }
        return;
    }
    Call(ports.showWait);
    keepCloudDeadline = (ports.realSeconds ? ports.realSeconds() : 0) + CLOUD_REREAD_TIMEOUT_SECONDS;
    // The number ties an answer to its wait: if request 1 times out, Update raises the counter to
    // 2, and the late answer to 1 is dropped.
    const std::uint64_t request = ++keepCloudRequest;
    if (!ports.rereadForKeepCloud) {
        // The deadline set above still ends the wait through Update.
        return;
    }
    std::weak_ptr<int> token = alive;
    ports.rereadForKeepCloud([this, token, request](bool succeeded) {
        if (token.expired() || request != keepCloudRequest) {
            return;
        }
        keepCloudDeadline.reset();
        Call(ports.closeWait);
        OnKeepCloudReread(succeeded);
    });
}

void CloudSync::OnKeepCloudReread(bool succeeded) {
    if (!succeeded) {
        // The choice key is untouched on failure, so the question stays open and uploads stay
        // blocked.
        Call(ports.showSaveChoice);
        Call(ports.showCloudReadFailed);
        return;
    }
    Call(ports.reportResolved, "cloud", "player_choice");
    Call(ports.backupDevice);
    // Swapping the keys in one flush hands the decision to the restarted scene, where LoadRecord
    // finds the keep-cloud key and adopts the copy.
    ports.preferences->DeleteKey(SAVE_CHOICE_KEY);
    ports.preferences->SetString(KEEP_CLOUD_KEY, ports.accountId ? ports.accountId() : std::string());
    Flush();
    Call(ports.restartScene);
}

void CloudSync::ForgetCloudSyncState() {
    saveConflictPending = false;
    Engine::PreferenceStore& store = *ports.preferences;
    // The device save, its stamp and its unsynced flag stay; what goes is the record of its
    // relation to a cloud copy.
    for (const std::string_view key :
         {LAST_CLOUD_SYNC_TIME, LAST_UPLOAD_SENT_TIME, SAVE_CHOICE_KEY, KEEP_CLOUD_KEY, KNOWN_CLOUD_TIME_KEY}) {
        store.DeleteKey(key);
    }
    Flush();
}

std::function<void()> CloudSync::ForgetCloudSyncStateCallback() {
    std::weak_ptr<int> token = alive;
    return [this, token] {
        if (!token.expired()) {
            ForgetCloudSyncState();
        }
    };
}

void CloudSync::ForgetLocalProgress() {
    Engine::PreferenceStore& store = *ports.preferences;
    for (const std::string_view key :
         {SAVE_DATA_KEY, LAST_SAVED_TIME, LAST_CLOUD_SYNC_TIME, LAST_UPLOAD_SENT_TIME, HIGHEST_SEEN_TIME,
          SAVE_CHOICE_KEY, KEEP_CLOUD_KEY, LINK_REWARD_KEY, LINK_REWARD_PENDING_KEY, std::string_view("luckyWheelSave"),
          UNSYNCED_KEY, KNOWN_CLOUD_TIME_KEY}) {
        store.DeleteKey(key);
    }
    Call(ports.clearBackup);
    Flush();
    // From here SaveGame returns at once, so the record still in memory is not written back over
    // the deletion.
    localProgressDeleted = true;
}

bool CloudSync::LinkRewardClaimed() const {
    // Either mark is enough: the one in the record goes wherever the save goes, while the key
    // stays on this device even if another record is adopted.
    return Ask(ports.recordLinkRewardClaimed) || ports.preferences->GetInt(LINK_REWARD_KEY) == 1;
}

bool CloudSync::ClaimLinkRewardIfPending() {
    Engine::PreferenceStore& store = *ports.preferences;
    const std::string user = ports.accountId ? ports.accountId() : std::string();
    // While a choice is open the record may yet be replaced, and a reward granted to it would be
    // lost; the claim stays pending instead.
    if (store.GetInt(LINK_REWARD_PENDING_KEY) != 1 || saveConflictPending || user.empty() ||
        store.HasKey(SAVE_CHOICE_KEY) || store.HasKey(KEEP_CLOUD_KEY)) {
        return false;
    }
    bool granted = false;
    if (!LinkRewardClaimed()) {
        Call(ports.grantLinkReward, user);
        granted = true;
        SaveGame();
    }
    store.SetInt(LINK_REWARD_KEY, 1);
    // Cleared after the save, so a run that ends in between finds the record already marked next
    // time and just clears the key without granting twice.
    store.DeleteKey(LINK_REWARD_PENDING_KEY);
    Flush();
    return granted;
}

} // namespace Kivvy
