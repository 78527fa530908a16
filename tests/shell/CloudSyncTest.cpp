#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/store/PreferenceStore.h"
#include "shell/CloudSync.h"
#include "shell/SaveTimestamps.h"

namespace Kivvy {
namespace {

using Engine::DateTime;
using Engine::TimeSpan;

// Base time of the tests. Stamps are written as seconds after it, so At(20) is 10:00:20 UTC on 1
// March 2026.
const DateTime T0(2026, 3, 1, 10, 0, 0, Engine::DateTimeKind::Utc);

DateTime At(double seconds) {
    return T0 + TimeSpan::FromSeconds(seconds);
}

// A device, its cloud account and the calls the sync made, all in memory.
struct Rig {
    // Kept apart from the sync object, so a second sync made over the same store sees what the
    // first one left, as after a restart.
    std::unique_ptr<Engine::PreferenceStore> store = Engine::PreferenceStore::InMemory();
    // Starts at 11:00 UTC, an hour after T0, so the small stamps in the load cases lie in its
    // past.
    Engine::ManualWallClock clock{At(3600)};
    // Seconds for the time limits, kept separate from the wall clock so that a test can move one
    // without the other.
    double real = 0;
    // The sync works on these flags in place: the tests read conflictPending and progressDeleted
    // here after calling it, and their values outlive a sync that Make replaces.
    bool conflictPending = false;
    bool progressDeleted = false;
    bool deletion = false;
    bool linked = true;
    bool stateKnown = true;
    bool tutorialFinished = true;
    std::vector<std::string> calls;
    std::vector<DateTime> uploads;
    // With autoAnswer off, each upload leaves its unanswered completion here, in the order of
    // uploads, for a test to complete later or not at all.
    std::vector<Platform::AsyncCompletion<bool>> pendingUploads;
    bool autoAnswer = true;
    bool uploadSucceeds = true;
    std::function<void(CloudSnapshot)> readAnswer;
    std::function<void(bool)> rereadAnswer;
    int zindo = 0;
    bool recordClaimed = false;
    // Declared last and so destroyed first, while the store, the clock and the flags it was given
    // still exist.
    std::unique_ptr<CloudSync> sync;

    Rig() { Make(); }

    // Builds a sync whose functions all work on this rig. Calling it again replaces the sync but
    // keeps store, clock, flags and recorded calls, which is how a test plays a second start.
    void Make() {
        CloudSyncPorts p;
        p.preferences = store.get();
        p.utcClock = &clock;
        p.realSeconds = [this] { return real; };
        // Mirrors a local save: it reports its time through stamp and returns false without
        // writing a thing while the tutorial is unfinished.
        p.saveLocally = [this](DateTime& stamp) {
            if (!tutorialFinished) {
                return false;
            }
            stamp = clock.UtcNow();
            store->SetString("saveData", "{}");
            SaveTimestamps::WriteUtc(*store, CloudSync::LAST_SAVED_TIME, stamp);
            // This stamp only moves up. A save made after the clock was set back leaves it alone,
            // so the gap between the two shows that the clock cannot be believed.
            if (stamp > SaveTimestamps::ReadUtc(*store, CloudSync::HIGHEST_SEEN_TIME, stamp)) {
                SaveTimestamps::WriteUtc(*store, CloudSync::HIGHEST_SEEN_TIME, stamp);
            }
            // Marked before the flush, so the save and the note that the cloud lacks it are stored
            // together.
            CloudSync::MarkDeviceSaveUnsynced(*store);
            calls.push_back("save");
            return store->Flush();
        };
        p.loadDevice = [this] { calls.push_back("loadDevice"); };
        p.adoptCloud = [this] {
            calls.push_back("adoptCloud");
            return true;
        };
        p.accountId = [this] { return linked ? std::string("acct") : std::string(); };
        p.accountLinked = [this] { return linked; };
        p.cloudStateKnown = [this] { return stateKnown; };
        p.accountActionRunning = [] { return false; };
        p.upload = [this](DateTime stamp) {
            uploads.push_back(stamp);
            if (autoAnswer) {
                // A failed upload is modelled as an answer that holds false.
                return Platform::AsyncOperation<bool>::Completed(Engine::Result<bool>(uploadSucceeds));
            }
            pendingUploads.emplace_back();
            return pendingUploads.back().Operation();
        };
        // The answer is kept instead of given, so a test decides when the cloud replies and with
        // what.
        p.readCloud = [this](std::function<void(CloudSnapshot)> done) {
            calls.push_back("read");
            readAnswer = std::move(done);
        };
        p.rereadForKeepCloud = [this](std::function<void(bool)> done) { rereadAnswer = std::move(done); };
        // After this the cloud state counts as unknown. A test that answers a later read has to
        // set stateKnown back itself.
        p.forgetCloudRead = [this] { stateKnown = false; };
        p.reconnectServices = [this] { calls.push_back("reconnect"); };
        p.backupDevice = [this] { calls.push_back("backupDevice"); };
        p.backupCloud = [this] { calls.push_back("backupCloud"); };
        p.clearBackup = [this] { calls.push_back("clearBackup"); };
        p.reportResolved = [this](std::string_view side, std::string_view reason) {
            calls.push_back("report:" + std::string(side) + ":" + std::string(reason));
        };
        p.showSaveChoice = [this] { calls.push_back("dialog"); };
        p.showWait = [this] { calls.push_back("wait"); };
        p.closeWait = [this] { calls.push_back("closeWait"); };
        p.showCloudReadFailed = [this] { calls.push_back("readFailed"); };
        p.restartScene = [this] { calls.push_back("restart"); };
        p.recordLinkRewardClaimed = [this] { return recordClaimed; };
        // Sets the record as claimed along with the payment, so that a second claim finds it.
        p.grantLinkReward = [this](const std::string&) {
            zindo += CloudSync::LINK_REWARD_ZINDO;
            recordClaimed = true;
        };
        sync = std::make_unique<CloudSync>(std::move(p), conflictPending, progressDeleted, deletion);
    }

    DateTime Get(std::string_view key) const { return SaveTimestamps::ReadUtc(*store, key, clock.UtcNow()); }
    void Set(std::string_view key, DateTime t) { SaveTimestamps::WriteUtc(*store, key, t); }
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    // A full start: the load, then the end of start-up.
    void Start(const CloudSnapshot& cloud) {
        // The order follows a real start: the load decides, an adopted save is then written, and
        // dialogs and rewards wait for the end of start-up. The closing Update lets the sync deal
        // with uploads that were already answered.
        sync->LoadRecord(cloud);
        sync->PersistAdoptedCloudSave();
        sync->FinishStartUp();
        sync->Update();
    }
};

CloudSnapshot Loaded(DateTime t) {
    return {CloudReadResult::Loaded, true, t};
}

// One start-up situation. The expected calls must appear in the given order but others may lie
// between them; the absent ones must not appear at all.
struct LoadCase {
    const char* name;
    std::function<void(Rig&)> arrange;
    CloudSnapshot cloud;
    std::vector<std::string> expected; // calls, in order, that must appear
    std::vector<std::string> absent;
    bool uploaded;
};

TEST(CloudSyncTest, LoadDecisionAndConflictRules) {
    const std::vector<LoadCase> cases = {
        {"no stamps, a document: the cloud copy is adopted and written",
         [](Rig&) {},
         Loaded(At(10)),
         {"adoptCloud", "save"},
         {"backupDevice"},
         false},
        {"no document: the device save plays",
         [](Rig& r) { r.Set(CloudSync::LAST_SAVED_TIME, At(10)); },
         {CloudReadResult::Missing, false, {}},
         {"loadDevice"},
         {"adoptCloud"},
         false},
        {"device ahead of an unchanged cloud: kept and uploaded",
         [](Rig& r) {
             // The cloud still carries the stamp this device knows, so nobody else has written.
             // The later unsynced save is plain progress and goes up without a conflict or a
             // backup.
             r.Set(CloudSync::LAST_CLOUD_SYNC_TIME, At(10));
             r.Set(CloudSync::KNOWN_CLOUD_TIME_KEY, At(10));
             r.Set(CloudSync::LAST_SAVED_TIME, At(20));
             CloudSync::MarkDeviceSaveUnsynced(*r.store);
         },
         Loaded(At(10)),
         {"loadDevice", "save"},
         {"adoptCloud"},
         true},
        {"same save at the store's precision: adopted, no backup, no report",
         [](Rig& r) {
             // A difference of four ticks is treated as the same save even though the unsynced
             // flag is set, so no conflict arises. The 0.6 s in the next case is already enough
             // for one.
             r.Set(CloudSync::LAST_SAVED_TIME, At(20) + TimeSpan::FromTicks(4));
             CloudSync::MarkDeviceSaveUnsynced(*r.store);
         },
         Loaded(At(20)),
         {"adoptCloud"},
         {"backupDevice", "backupCloud"},
         false},
        {"different saves 0.6 s apart are a conflict: the newer cloud wins, the device is backed up",
         [](Rig& r) {
             // No known cloud stamp is stored and the save is unsynced, so the two sides differ.
             // With the clock believed the later stamp wins, 20.6 against 20, and the losing
             // device save is backed up first.
             r.Set(CloudSync::LAST_SAVED_TIME, At(20));
             CloudSync::MarkDeviceSaveUnsynced(*r.store);
         },
         Loaded(At(20.6)),
         {"backupDevice", "adoptCloud"},
         {"loadDevice"},
         false},
        {"trusted clock, device newer: the cloud record is backed up and the device uploaded",
         [](Rig& r) {
             // The same conflict the other way round: 22 beats 20, so it is the cloud's copy that
             // is backed up before the device save is uploaded over it.
             r.Set(CloudSync::LAST_SAVED_TIME, At(22));
             CloudSync::MarkDeviceSaveUnsynced(*r.store);
         },
         Loaded(At(20)),
         {"backupCloud", "loadDevice", "save"},
         {"adoptCloud"},
         true},
        {"untrusted clock: the cloud wins even against a newer device save",
         [](Rig& r) {
             r.Set(CloudSync::LAST_SAVED_TIME, At(22));
             // The highest time seen is 600 s ahead of the clock, so the clock has gone back and
             // stamps cannot be compared. The cloud is taken although 22 is later than 20.
             r.Set(CloudSync::HIGHEST_SEEN_TIME, At(3600 + 600));
             CloudSync::MarkDeviceSaveUnsynced(*r.store);
         },
         Loaded(At(20)),
         {"backupDevice", "adoptCloud"},
         {"loadDevice"},
         false},
        {"a clock set back after a sync: offline saves older than the sync are uploaded, not dropped",
         [](Rig& r) {
             r.Set(CloudSync::LAST_CLOUD_SYNC_TIME, At(100));
             r.Set(CloudSync::KNOWN_CLOUD_TIME_KEY, At(100));
             // The save at 50 looks older than the sync at 100, yet it was made afterwards. The
             // unsynced flag decides, together with the cloud still standing at its known stamp of
             // 100; comparing times would lose the save.
             r.Set(CloudSync::LAST_SAVED_TIME, At(50));
             CloudSync::MarkDeviceSaveUnsynced(*r.store);
         },
         Loaded(At(100)),
         {"loadDevice", "save"},
         {"adoptCloud"},
         true},
        {"another device's save stamped before this device's sync has moved the cloud: a conflict with a backup",
         [](Rig& r) {
             r.Set(CloudSync::LAST_CLOUD_SYNC_TIME, At(100));
             // The cloud stands at 90 where 100 is known. Being different is enough to prove
             // another writer; a test for a later stamp would overlook it. The device's 200 then
             // wins and the cloud copy is backed up.
             r.Set(CloudSync::KNOWN_CLOUD_TIME_KEY, At(100));
             r.Set(CloudSync::LAST_SAVED_TIME, At(200));
             CloudSync::MarkDeviceSaveUnsynced(*r.store);
         },
         Loaded(At(90)),
         {"backupCloud", "loadDevice"},
         {"adoptCloud"},
         true},
        {"the choice open for this account: the device plays, the dialog opens after start-up",
         [](Rig& r) { r.store->SetString(CloudSync::SAVE_CHOICE_KEY, "acct"); },
         Loaded(At(10)),
         {"loadDevice"},
         {"adoptCloud"},
         false},
        {"keep-cloud for this account and a document: adopted",
         [](Rig& r) { r.store->SetString(CloudSync::KEEP_CLOUD_KEY, "acct"); },
         Loaded(At(10)),
         {"adoptCloud"},
         {"loadDevice"},
         false},
        {"a flag of another account is ignored",
         [](Rig& r) { r.store->SetString(CloudSync::SAVE_CHOICE_KEY, "other"); },
         Loaded(At(10)),
         {"adoptCloud"},
         {"loadDevice"},
         false},
        {"the document vanished while a choice was open: both flags drop and the device plays",
         [](Rig& r) {
             // Both flags concern a choice between two saves. With no cloud document there is
             // nothing to choose, so neither may keep the device save from playing.
             r.store->SetString(CloudSync::KEEP_CLOUD_KEY, "acct");
             r.store->SetString(CloudSync::SAVE_CHOICE_KEY, "acct");
         },
         {CloudReadResult::Missing, false, {}},
         {"loadDevice"},
         {"adoptCloud"},
         false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so stamps and flags from one cannot affect the next.
        Rig rig;
        c.arrange(rig);
        rig.Start(c.cloud);
        std::size_t at = 0;
        for (const std::string& call : c.expected) {
            // The search starts after the previous match, which enforces the order while allowing
            // calls in between. If backupCloud was found at index 0, loadDevice is looked for from
            // index 1.
            const auto found = std::find(rig.calls.begin() + static_cast<long>(at), rig.calls.end(), call);
            ASSERT_NE(found, rig.calls.end()) << call;
            at = static_cast<std::size_t>(found - rig.calls.begin()) + 1;
        }
        for (const std::string& call : c.absent) {
            EXPECT_FALSE(rig.Has(call)) << call;
        }
        // Checks whether an upload happened at all, not how many there were.
        EXPECT_EQ(!rig.uploads.empty(), c.uploaded);
    }
}

TEST(CloudSyncTest, FlagsAndStampsAfterTheLoad) {
    {
        SCOPED_TRACE("adoption records both stamps and the cloud stamp, and clears the unsynced flag");
        Rig rig;
        rig.store->SetString(CloudSync::KEEP_CLOUD_KEY, "acct");
        rig.Start(Loaded(At(10)));
        // Writing the adopted save goes through the local save, which stamps it with the clock's
        // At(3600) and marks it unsynced. The sync has to put the cloud's own stamp back and clear
        // the mark, or the device would seem ahead of the cloud it just copied.
        EXPECT_EQ(rig.Get(CloudSync::LAST_SAVED_TIME), At(10));
        EXPECT_EQ(rig.Get(CloudSync::LAST_CLOUD_SYNC_TIME), At(10));
        EXPECT_EQ(rig.Get(CloudSync::KNOWN_CLOUD_TIME_KEY), At(10));
        EXPECT_FALSE(rig.store->HasKey(CloudSync::UNSYNCED_KEY));
        EXPECT_FALSE(rig.store->HasKey(CloudSync::KEEP_CLOUD_KEY));
    }
    {
        SCOPED_TRACE("before the forced tutorial ends nothing is written and the keep-cloud flag stays");
        Rig rig;
        // The local save refuses to write, so the adopted progress is not on disk yet. Dropping
        // the flag now would make the next start forget the player's choice; it goes with the
        // first save that succeeds.
        rig.tutorialFinished = false;
        rig.store->SetString(CloudSync::KEEP_CLOUD_KEY, "acct");
        rig.Start(Loaded(At(10)));
        EXPECT_TRUE(rig.store->HasKey(CloudSync::KEEP_CLOUD_KEY));
        rig.tutorialFinished = true;
        rig.sync->SaveGame();
        EXPECT_FALSE(rig.store->HasKey(CloudSync::KEEP_CLOUD_KEY));
    }
    {
        SCOPED_TRACE("a held choice with a document: the dialog is asked for and nothing uploads");
        Rig rig;
        rig.store->SetString(CloudSync::SAVE_CHOICE_KEY, "acct");
        rig.Start(Loaded(At(10)));
        EXPECT_TRUE(rig.Has("dialog")) << "opened once start-up is done";
        EXPECT_TRUE(rig.conflictPending);
        // The save is made locally, but an upload would overwrite the cloud copy the player has
        // not decided about.
        rig.sync->SaveGame();
        EXPECT_TRUE(rig.uploads.empty());
    }
    {
        SCOPED_TRACE("a pending link reward is paid at the end of start-up");
        Rig rig;
        rig.store->SetInt(CloudSync::LINK_REWARD_PENDING_KEY, 1);
        rig.Start({CloudReadResult::Missing, false, {}});
        EXPECT_EQ(rig.zindo, CloudSync::LINK_REWARD_ZINDO);
    }
    {
        SCOPED_TRACE("the conflict is reported once, after the load");
        Rig rig;
        rig.Set(CloudSync::LAST_SAVED_TIME, At(20));
        // No cloud stamp is known and the device has an unsynced save at 20 against 30 in the
        // cloud, so the cloud wins as the newer save. The second report call finds nothing left to
        // report.
        CloudSync::MarkDeviceSaveUnsynced(*rig.store);
        rig.Start(Loaded(At(30)));
        rig.sync->ReportResolvedConflict();
        rig.sync->ReportResolvedConflict();
        EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "report:cloud:newer_save"), 1);
    }
}

TEST(CloudSyncTest, KeepCloudChosenThenOfflineProgressAsksAgainInsteadOfDropping) {
    Rig rig;
    rig.store->SetString(CloudSync::KEEP_CLOUD_KEY, "acct");
    // The cloud cannot be read, so the choice to keep it cannot be carried out and the device save
    // plays for now.
    rig.stateKnown = false;
    rig.Start({CloudReadResult::Failed, false, {}});
    EXPECT_TRUE(rig.Has("loadDevice"));
    rig.sync->SaveGame(); // offline progress
    EXPECT_FALSE(rig.store->HasKey(CloudSync::KEEP_CLOUD_KEY));
    // The player chose the cloud before this new progress existed. The save therefore turns the
    // decision back into an open question instead of letting a later start overwrite it.
    EXPECT_EQ(rig.store->GetString(CloudSync::SAVE_CHOICE_KEY), "acct");

    // The next online start opens the choice rather than adopting the cloud over the offline saves.
    rig.calls.clear();
    rig.stateKnown = true;
    // A new sync over the same store stands for the next start; what it knows of the choice comes
    // from the stored flag.
    rig.Make();
    rig.Start(Loaded(At(10)));
    EXPECT_FALSE(rig.Has("adoptCloud"));
    EXPECT_TRUE(rig.Has("dialog"));
}

TEST(CloudSyncTest, AdoptingAClockAheadUploadStillRetriesLaterFailedUploads) {
    Rig rig;
    // Two hours ahead of this device's clock, so saves made here for the next two hours carry
    // stamps earlier than the last sync.
    const DateTime future = rig.clock.UtcNow() + TimeSpan::FromHours(2);
    rig.Start(Loaded(future));
    ASSERT_EQ(rig.Get(CloudSync::LAST_CLOUD_SYNC_TIME), future);
    rig.uploadSucceeds = false;
    rig.sync->SaveGame();
    rig.sync->Update();
    ASSERT_EQ(rig.uploads.size(), 1U);
    rig.uploadSucceeds = true;
    // Two minutes pass the one-minute wait that follows a first failure. The retry must still see
    // unsynced work although the save's stamp is earlier than the sync's, so it has to go by the
    // flag and not by comparing times.
    rig.clock.Advance(TimeSpan::FromMinutes(2));
    rig.sync->RetryCloudSyncIfNeeded();
    rig.sync->Update();
    EXPECT_EQ(rig.uploads.size(), 2U);
    EXPECT_FALSE(rig.store->HasKey(CloudSync::UNSYNCED_KEY));
}

TEST(CloudSyncTest, BackOffAfterFailuresAndResetOnSuccess) {
    Rig rig;
    rig.Set(CloudSync::KNOWN_CLOUD_TIME_KEY, At(0));
    rig.uploadSucceeds = false;
    // The wait doubles after each failure up to 16 minutes; the next step would be 32 and is
    // capped at 30, where it stays.
    const std::vector<int> waits = {1, 2, 4, 8, 16, 30, 30};
    // The first failure happens before the loop, so pass i begins with i + 1 failures in a row and
    // the wait for that count already set.
    rig.sync->SaveGame();
    rig.sync->Update();
    for (std::size_t i = 0; i < waits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.sync->failedUploadsInARow, static_cast<int>(i) + 1);
        EXPECT_EQ(rig.sync->nextUploadRetry, rig.clock.UtcNow() + TimeSpan::FromMinutes(waits[i]));
        const std::size_t before = rig.uploads.size();
        // Stops one second short of the wait to show that no retry comes early; the second added
        // below reaches the limit exactly and is enough.
        rig.clock.Advance(TimeSpan::FromMinutes(waits[i]) - TimeSpan::FromSeconds(1));
        rig.sync->RetryCloudSyncIfNeeded();
        EXPECT_EQ(rig.uploads.size(), before) << "retried before the back-off";
        rig.clock.Advance(TimeSpan::FromSeconds(1));
        rig.sync->RetryCloudSyncIfNeeded();
        rig.sync->Update();
        EXPECT_EQ(rig.uploads.size(), before + 1);
    }
    rig.uploadSucceeds = true;
    // A direct save uploads at once although the 30-minute wait has just begun. The wait holds
    // back the retries, not the saves.
    rig.sync->SaveGame();
    rig.sync->Update();
    EXPECT_EQ(rig.sync->failedUploadsInARow, 0);
    EXPECT_EQ(rig.sync->nextUploadRetry, DateTime());
}

TEST(CloudSyncTest, OneUploadRunsOneIsQueuedAndAHungWriteEndsAtItsDeadline) {
    Rig rig;
    rig.autoAnswer = false;
    rig.sync->SaveGame();
    rig.clock.Advance(TimeSpan::FromSeconds(5));
    // The first upload is still open, so this save and the next one start none of their own. They
    // share a single follow-up rather than forming a queue of two.
    rig.sync->SaveGame();
    rig.clock.Advance(TimeSpan::FromSeconds(5));
    rig.sync->SaveGame();
    ASSERT_EQ(rig.uploads.size(), 1U);
    rig.pendingUploads[0].Complete(Engine::Result<bool>(true));
    rig.clock.Advance(TimeSpan::FromSeconds(5));
    rig.sync->Update();
    ASSERT_EQ(rig.uploads.size(), 2U) << "one re-upload of a fresh device save";
    // Saves were made at 0, 5 and 10 s from the start and the follow-up runs at 15 s with that
    // time as its stamp. It carries a save made then, not one of the two that waited.
    EXPECT_EQ(rig.uploads[1], rig.clock.UtcNow());

    // The second write never answers: it fails at its deadline and later saves upload again.
    rig.real += CloudSync::UPLOAD_TIMEOUT_SECONDS;
    rig.sync->Update();
    EXPECT_FALSE(rig.sync->cloudSaveInProgress);
    EXPECT_EQ(rig.sync->failedUploadsInARow, 1);
    rig.sync->SaveGame();
    EXPECT_EQ(rig.uploads.size(), 3U);
    // The late answer of the hung write changes nothing.
    rig.pendingUploads[1].Complete(Engine::Result<bool>(true));
    EXPECT_EQ(rig.sync->failedUploadsInARow, 1);
}

TEST(CloudSyncTest, InRunReadsAndTheResumeReread) {
    struct Case {
        const char* name;
        DateTime cloud;
        bool dialog;
    };
    const std::vector<Case> cases = {
        {"the cloud as this device left it", At(100), false},
        {"this device's own upload whose answer was lost", At(200), false},
        {"another device's save, stamped after", At(300), true},
        {"another device's save, stamped before this device's sync", At(50), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Set(CloudSync::LAST_CLOUD_SYNC_TIME, At(100));
        rig.Set(CloudSync::KNOWN_CLOUD_TIME_KEY, At(100));
        rig.Set(CloudSync::LAST_SAVED_TIME, At(100));
        // Stored when an upload is sent, before its answer is known. It lets the sync recognise
        // its own write in the cloud if that answer was lost.
        rig.Set(CloudSync::LAST_UPLOAD_SENT_TIME, At(200));
        rig.Start(Loaded(At(100)));
        rig.sync->RecheckCloudAfterBackground(true);
        ASSERT_TRUE(rig.Has("read"));
        // Stands for the read having come back: resuming forgets the earlier cloud state, and the
        // sync needs a known state to act on the snapshot.
        rig.stateKnown = true;
        // A conflict is found when the cloud's stamp is neither the known 100 nor the 200 of the
        // last upload sent. Both 300 and 50 fail that test, so the direction does not matter.
        rig.readAnswer(Loaded(c.cloud));
        EXPECT_EQ(rig.Has("dialog"), c.dialog);
        EXPECT_EQ(rig.conflictPending, c.dialog);
        // The open choice is stored under the account, so it survives if the game is closed before
        // the player answers.
        EXPECT_EQ(rig.store->GetString(CloudSync::SAVE_CHOICE_KEY), c.dialog ? "acct" : "");
        EXPECT_TRUE(rig.uploads.empty());
    }
}

TEST(CloudSyncTest, ReconnectActsOncePerMinuteAndAtOnceAfterTheClockWentBack) {
    Rig rig;
    const DateTime now = rig.clock.UtcNow();
    // At the very moment the sync was made nothing happens yet; one second later the first attempt
    // goes out.
    rig.sync->TryReconnectingServices(now);
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "reconnect"), 0);
    rig.sync->TryReconnectingServices(now + TimeSpan::FromSeconds(1));
    // Only 29 seconds after the attempt, so it is skipped.
    rig.sync->TryReconnectingServices(now + TimeSpan::FromSeconds(30));
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "reconnect"), 1);
    // The clock now reads an hour before the last attempt. Waiting for a minute past that attempt
    // would block reconnecting for over an hour, so a time that went back counts as due.
    rig.sync->TryReconnectingServices(now - TimeSpan::FromHours(1));
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "reconnect"), 2);
}

TEST(CloudSyncTest, SaveChoiceAnswers) {
    {
        SCOPED_TRACE("keep the device: released, the cloud backed up, the device uploaded");
        Rig rig;
        rig.sync->HoldSaveChoice();
        // Keeping the device overwrites the cloud copy, so that copy is backed up and the hold
        // released before the upload.
        rig.sync->ApplySaveChoice(true);
        EXPECT_FALSE(rig.conflictPending);
        EXPECT_TRUE(rig.Has("backupCloud"));
        EXPECT_EQ(rig.uploads.size(), 1U);
    }
    {
        SCOPED_TRACE("keep the cloud: backed up, flagged, restarted; the next load adopts");
        Rig rig;
        rig.sync->HoldSaveChoice();
        rig.sync->ApplySaveChoice(false);
        // The cloud is read again before anything is given up. After a good answer the device save
        // is backed up, the keep-cloud flag replaces the open choice and the scene restarts; the
        // adoption itself is left to the next load.
        rig.rereadAnswer(true);
        EXPECT_TRUE(rig.Has("backupDevice"));
        EXPECT_TRUE(rig.Has("restart"));
        EXPECT_EQ(rig.store->GetString(CloudSync::KEEP_CLOUD_KEY), "acct");
        EXPECT_FALSE(rig.store->HasKey(CloudSync::SAVE_CHOICE_KEY));
    }
    {
        SCOPED_TRACE("keep the cloud, no answer in time: the wait closes and the choice is offered again");
        Rig rig;
        rig.sync->HoldSaveChoice();
        rig.sync->ApplySaveChoice(false);
        // Moves real time to the limit without an answer; Update is what notices it, closes the
        // wait and tells the player.
        rig.real += CloudSync::CLOUD_REREAD_TIMEOUT_SECONDS;
        rig.sync->Update();
        EXPECT_TRUE(rig.Has("closeWait"));
        EXPECT_TRUE(rig.Has("readFailed"));
        rig.rereadAnswer(true); // late
        EXPECT_FALSE(rig.Has("restart"));
    }
    {
        SCOPED_TRACE("an answer after the scene restarted finds its controller gone");
        Rig rig;
        rig.sync->ApplySaveChoice(false);
        auto answer = rig.rereadAnswer;
        // The callback outlives the sync that made it and must notice that, since reaching into
        // the destroyed object would be undefined behaviour.
        rig.sync.reset();
        answer(true);
        EXPECT_FALSE(rig.Has("restart"));
    }
}

TEST(CloudSyncTest, LinkRewardOnceAndForgetting) {
    Rig rig;
    rig.store->SetInt(CloudSync::LINK_REWARD_PENDING_KEY, 1);
    rig.store->SetString(CloudSync::SAVE_CHOICE_KEY, "other");
    EXPECT_FALSE(rig.sync->ClaimLinkRewardIfPending()) << "a flag of any account blocks it";
    rig.store->DeleteKey(CloudSync::SAVE_CHOICE_KEY);
    EXPECT_TRUE(rig.sync->ClaimLinkRewardIfPending());
    rig.store->SetInt(CloudSync::LINK_REWARD_PENDING_KEY, 1);
    // The pending flag is back, but the record says the reward was paid. The claim pays nothing
    // and still removes the flag, so the total stays at 200 and later starts do not try again.
    EXPECT_FALSE(rig.sync->ClaimLinkRewardIfPending());
    EXPECT_EQ(rig.zindo, 200);
    EXPECT_FALSE(rig.store->HasKey(CloudSync::LINK_REWARD_PENDING_KEY));

    rig.sync->HoldSaveChoice();
    // Forgets what ties this device to the cloud: the open conflict and both cloud stamps. The
    // time of the device's own save stays, since that save is still valid.
    rig.sync->ForgetCloudSyncState();
    EXPECT_FALSE(rig.conflictPending);
    EXPECT_FALSE(rig.store->HasKey(CloudSync::LAST_CLOUD_SYNC_TIME));
    EXPECT_FALSE(rig.store->HasKey(CloudSync::KNOWN_CLOUD_TIME_KEY));
    EXPECT_TRUE(rig.store->HasKey(CloudSync::LAST_SAVED_TIME));

    rig.sync->ForgetLocalProgress();
    EXPECT_TRUE(rig.progressDeleted);
    EXPECT_FALSE(rig.store->HasKey("saveData"));
    EXPECT_TRUE(rig.Has("clearBackup"));
    rig.calls.clear();
    // The game may still hold the deleted progress in memory. The progressDeleted flag keeps this
    // save from writing it back to the store that was just emptied.
    rig.sync->SaveGame();
    EXPECT_FALSE(rig.Has("save"));
}

} // namespace
} // namespace Kivvy
