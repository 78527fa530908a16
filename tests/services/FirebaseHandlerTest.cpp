/*
 * Runs the cloud account and save handler on scripted fakes: starting the backend, telling
 * anonymous accounts from linked ones, loading, refreshing and uploading the save, and reading the
 * link reward flags. A test arranges the fake server and account, starts a routine, steps it in
 * frames until idle, then checks the handler's static state, the log and the failure events.
 * Scripted replies come in two kinds: "standing" ones answer each call of that name, "next" ones
 * are queued for single calls. Apart from the reward flags, work on the cloud needs the backend
 * started first.
 */
#include <gtest/gtest.h>

#include "services/CloudFixture.h"

namespace {

using Kivvy::FirebaseHandler;
using Kivvy::FirebaseInitializationState;
using Outcome = Kivvy::FirebaseHandler::CloudReadOutcome;
using Platform::CloudError;
using Platform::DocumentMap;
using Platform::DocumentValue;
using Platform::FakeReply;

// The helpers are public because the case tables call them through a FirebaseHandlerTest
// reference, which protected access would not allow from inside a derived test class.
class FirebaseHandlerTest : public KivvyTest::CloudFixture {
public:
    // A save told apart by its experience points.
    static DocumentValue CloudSave(std::int64_t xp) {
        // The number comes back as PlayerData()->SaveData.XP, so a test that stores 75 and later
        // 90 can tell which document the handler holds.
        return DocumentValue(DocumentMap{{"SaveData", DocumentValue(DocumentMap{{"playerXp", xp}})},
                                         {"UserData", DocumentValue(DocumentMap{})},
                                         {"LastSavedTime", Platform::DocumentTimestamp{1'700'000'000'000'000}}});
    }
    void PutOnServer(const std::string& uid, DocumentValue document) {
        // Writes straight into the fake's map, as if another device had saved: no Set call is
        // recorded and no upload is left pending. An earlier document of the same account is
        // replaced.
        documents.server[{"CloudSaves", uid}] = std::move(document);
    }
    void Load() {
        // The callback is optional; here the result is read from the handler's state instead.
        Start(FirebaseHandler::TryLoadFromCloud(nullptr));
        RunUntilIdle();
    }
};

TEST_F(FirebaseHandlerTest, TheBackendStartsOnceAndAFailedStartLeavesTheCloudOff) {
    struct Case {
        const char* name;
        FakeReply reply;
        Platform::DependencyStatus status;
        FirebaseInitializationState expected;
        const char* line;
    };
    // The "held" case has no answer at all, so the state stays at Initializing and its empty line
    // means that no log text is checked.
    const Case cases[] = {
        {"available", FakeReply::Complete(), Platform::DependencyStatus::Available,
         FirebaseInitializationState::Success, "[FirebaseHandler] Check dependencies success. URL: local://fake"},
        {"missing", FakeReply::Complete(), Platform::DependencyStatus::UnavailableMissing,
         FirebaseInitializationState::Error, "UnavailableMissing"},
        {"faulted", FakeReply::Fail(CloudError::Of(CloudError::CANCELLED, "the check was cancelled")),
         Platform::DependencyStatus::Available, FirebaseInitializationState::Error, "the check was cancelled"},
        {"held", FakeReply::Hold(), Platform::DependencyStatus::Available, FirebaseInitializationState::Initializing,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::FakeCloudBackendService started;
        // Each case gets its own scope, which puts the handler back to Uninitialized. The backend
        // fake is declared first so that it outlives the scope pointing at it.
        FirebaseHandler::ScopedServices fresh({&started, &auth, &documents, &identity, preferences.get()});
        SignInLinked();
        started.status = c.status;
        // The reply must be in place before Initialize, which asks for the dependencies straight
        // away.
        started.script.standing["CheckAndFixDependencies"] = c.reply;
        EXPECT_EQ(FirebaseHandler::State(), FirebaseInitializationState::Uninitialized);
        // The auth fake already has a signed-in user, but the handler hides it until the start has
        // succeeded.
        EXPECT_FALSE(FirebaseHandler::CurrentUser()) << "no user before the start";
        log.Clear();
        FirebaseHandler::Initialize();
        EXPECT_EQ(FirebaseHandler::State(), c.expected);
        EXPECT_TRUE(*c.line == '\0' || log.Contains(c.line));
        EXPECT_EQ(FirebaseHandler::CurrentUser().has_value(), c.expected == FirebaseInitializationState::Success);
        // A second call does not repeat the check, whether the first succeeded, failed or is still
        // waiting.
        FirebaseHandler::Initialize();
        EXPECT_EQ(started.script.calls.size(), 1u) << "once per process";
    }
}

TEST_F(FirebaseHandlerTest, AnAccountIsAnonymousWhenMarkedOrWithOnlyTheBackendsProviderEntry) {
    StartBackend();
    EXPECT_FALSE(FirebaseHandler::IsAnonymous()) << "no user";
    EXPECT_EQ(FirebaseHandler::UserId(), "");
    EXPECT_EQ(FirebaseHandler::PhotoUrl(), "");
    struct Case {
        bool marked;
        std::size_t providers;
        bool anonymous;
    };
    // The mark alone is enough, whatever the entries. Without it, exactly one "firebase" entry
    // makes the account anonymous: one entry gives true, two give false, and none gives false as
    // well.
    for (const Case c : {Case{true, 1, true}, Case{false, 1, true}, Case{false, 2, false}, Case{true, 2, true},
                         Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "marked " << c.marked << ", entries " << c.providers);
        Platform::AuthUser& user = auth.AddUser("u1", c.marked);
        // Replaces whatever entries AddUser made, so the count is exactly the one of the case.
        user.providerData.assign(c.providers, Platform::ProviderEntry{"firebase", "", ""});
        auth.SetSignedIn("u1");
        EXPECT_EQ(FirebaseHandler::IsAnonymous(), c.anonymous);
        EXPECT_TRUE(FirebaseHandler::IsLoggedIn());
        EXPECT_EQ(FirebaseHandler::PhotoUrl(), "") << "a user without a photo";
    }
}

TEST_F(FirebaseHandlerTest, ALinkedAccountReadsItsOwnDocumentFromTheServerOnly) {
    StartBackend();
    SignInLinked("owner");
    // The reasons are those of the "cloud_sync_failed" events; an empty list means that the
    // outcome must not be reported as a sync failure, as with a missing document or a pending
    // upload.
    struct Case {
        const char* name;
        std::function<void(FirebaseHandlerTest&)> arrange;
        Outcome outcome;
        const char* line;
        std::vector<std::string> reasons;
    };
    const Case cases[] = {
        {"another device's document",
         [](FirebaseHandlerTest& t) { t.PutOnServer("owner", CloudSave(75)); },
         Outcome::Loaded,
         "[FirebaseHandler] Converting saves to PlayerData",
         {}},
        {"no document", [](FirebaseHandlerTest&) {}, Outcome::Missing, "[FirebaseHandler] No save data found", {}},
        {"an upload of this device still pending",
         [](FirebaseHandlerTest& t) {
             t.PutOnServer("owner", CloudSave(75));
             // Holding the one Set reply keeps this device's upload unfinished. The read then
             // counts as Failed although the server has a document, and no failure event is sent.
             t.documents.script.next["Set"].push_back(FakeReply::Hold());
             (void)FirebaseHandler::SaveToCloud(DocumentValue(DocumentMap{}), Engine::DateTime());
         },
         Outcome::Failed,
         "[FirebaseHandler] An upload is still pending, reading again later",
         {}},
        {"offline",
         [](FirebaseHandlerTest& t) {
             t.PutOnServer("owner", CloudSave(75));
             t.documents.offline = true;
         },
         Outcome::Failed,
         "[FirebaseHandler] Cloud load failed: UnavailableException. the client is offline",
         {"UnavailableException"}},
        {"a document that is no save",
         [](FirebaseHandlerTest& t) {
             // The timestamp is text here, so the document cannot be converted.
             t.PutOnServer("owner", DocumentValue(DocumentMap{{"LastSavedTime", "yesterday"}}));
         },
         Outcome::Failed,
         "deserialize_InvalidDocumentException",
         {"deserialize_InvalidDocumentException"}},
        {"a save record with a value of the wrong type deep inside",
         [](FirebaseHandlerTest& t) {
             // The outer shape is right and only playerXp has the wrong type. The whole document
             // is refused, and no partly filled PlayerData remains.
             t.PutOnServer("owner", DocumentValue(DocumentMap{
                                        {"SaveData", DocumentValue(DocumentMap{{"playerXp", "lots"}})},
                                        {"LastSavedTime", Platform::DocumentTimestamp{1'700'000'000'000'000}}}));
         },
         Outcome::Failed,
         "deserialize_InvalidDocumentException",
         {"deserialize_InvalidDocumentException"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one handler, account and set of fakes, so server content, pending
        // uploads, calls, events and log lines are emptied before each.
        documents.server.clear();
        documents.pending.clear();
        documents.offline = false;
        documents.script.calls.clear();
        analytics.events.clear();
        log.Clear();
        c.arrange(*this);
        Load();
        EXPECT_EQ(FirebaseHandler::CloudReadResult(), c.outcome);
        // The first case leaves a loaded save behind and the second expects null, so a full load
        // that finds nothing drops the earlier copy.
        EXPECT_EQ(FirebaseHandler::PlayerData() != nullptr, c.outcome == Outcome::Loaded);
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(SyncFailureReasons(), c.reasons);
        // The read must name the server as its source in each case, even offline or with an upload
        // pending.
        EXPECT_TRUE(std::find(documents.script.calls.begin(), documents.script.calls.end(),
                              "Get CloudSaves/owner Server") != documents.script.calls.end());
        // Lets the held upload finish here, so that it cannot reach into the next case.
        documents.script.ReleaseHeld();
    }
    ExpectNoAccountInLog("owner");
}

TEST_F(FirebaseHandlerTest, AnonymousOrUnstartedAccountsForgetTheCloudWithoutReading) {
    SignInLinked("owner");
    PutOnServer("owner", CloudSave(75));
    bool finished = false;
    // No frame is stepped after Start, so the routine has to finish in its first pass and still
    // run the callback.
    Start(FirebaseHandler::TryLoadFromCloud([&finished] { finished = true; }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(FirebaseHandler::CloudReadResult(), Outcome::NotAttempted) << "the backend did not start";

    StartBackend();
    auth.AddUser("guest", true);
    auth.SetSignedIn("guest");
    // Cleared so that the second check cannot pass on the first callback.
    finished = false;
    Start(FirebaseHandler::TryLoadFromCloud([&finished] { finished = true; }));
    EXPECT_TRUE(finished);
    EXPECT_EQ(FirebaseHandler::CloudReadResult(), Outcome::NotAttempted);
    EXPECT_TRUE(log.Contains("[FirebaseHandler] Anonymous user cannot load from cloud"));
    // The calls were not cleared in between, so this covers both attempts: neither the unstarted
    // backend nor the guest account led to a read.
    EXPECT_TRUE(documents.script.calls.empty());
}

TEST_F(FirebaseHandlerTest, AFailedRefreshKeepsTheLastGoodDocument) {
    StartBackend();
    SignInLinked("owner");
    PutOnServer("owner", CloudSave(75));
    Load();
    ASSERT_EQ(FirebaseHandler::CloudReadResult(), Outcome::Loaded);

    // Empty until the callback runs, so comparing with false also fails when there was no
    // callback.
    std::optional<bool> refreshed;
    documents.offline = true;
    Start(FirebaseHandler::TryRefreshCloudSave([&refreshed](bool ok) { refreshed = ok; }));
    RunUntilIdle();
    ASSERT_EQ(refreshed, false);
    // Unlike a full load, a failed refresh leaves both the outcome and the save as they were:
    // still Loaded, still 75.
    EXPECT_EQ(FirebaseHandler::CloudReadResult(), Outcome::Loaded);
    ASSERT_NE(FirebaseHandler::PlayerData(), nullptr);
    EXPECT_EQ(FirebaseHandler::PlayerData()->SaveData.XP, 75);

    documents.offline = false;
    PutOnServer("owner", CloudSave(90));
    Start(FirebaseHandler::TryRefreshCloudSave([&refreshed](bool ok) { refreshed = ok; }));
    RunUntilIdle();
    EXPECT_EQ(refreshed, true);
    EXPECT_EQ(FirebaseHandler::PlayerData()->SaveData.XP, 90);

    // A full load would end as Missing with no save; the refresh reports false and keeps the 90.
    documents.server.clear();
    Start(FirebaseHandler::TryRefreshCloudSave([&refreshed](bool ok) { refreshed = ok; }));
    RunUntilIdle();
    EXPECT_EQ(refreshed, false) << "a document gone is no refresh";
    EXPECT_EQ(FirebaseHandler::PlayerData()->SaveData.XP, 90);
}

TEST_F(FirebaseHandlerTest, RoutinesEndWithinTheirBoundAndIgnoreALateAnswer) {
    StartBackend();
    SignInLinked("owner");
    PutOnServer("owner", CloudSave(75));
    // A standing hold: however often the routine asks, no answer comes until ReleaseHeld.
    documents.script.standing["Get"] = FakeReply::Hold();
    bool finished = false;
    Start(FirebaseHandler::TryLoadFromCloud([&finished] { finished = true; }));
    const double started = clock.RealtimeSinceStartup();
    RunUntilIdle();
    EXPECT_TRUE(finished);
    // The clock moves in frames of half a second, so the end can fall slightly off the limit; the
    // tolerance of one second allows for that.
    EXPECT_NEAR(clock.RealtimeSinceStartup() - started, FirebaseHandler::OPERATION_TIMEOUT_SECONDS, 1.0);
    EXPECT_EQ(FirebaseHandler::CloudReadResult(), Outcome::Failed);
    EXPECT_TRUE(log.Contains("[FirebaseHandler] The cloud read did not answer in time"));
    // The answer now arrives after the routine has given up, carrying a valid save that must not
    // be taken over.
    documents.script.ReleaseHeld();
    EXPECT_EQ(FirebaseHandler::CloudReadResult(), Outcome::Failed) << "the late answer changes nothing";
    EXPECT_EQ(FirebaseHandler::PlayerData(), nullptr);

    auth.SetSignedIn("");
    // With no user left, the login has to sign in anew, and the held reply keeps that from
    // finishing.
    auth.currentUid.reset();
    preferences->SetInt("hasRunBefore", 1);
    auth.script.standing["SignInAnonymously"] = FakeReply::Hold();
    Start(FirebaseHandler::TryLogin());
    RunUntilIdle();
    // RunUntilIdle also stops at its own limit of 120 s, so only an empty runner proves that the
    // login ended by itself.
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_TRUE(log.Contains("[FirebaseHandler] The login did not answer in time"));
    EXPECT_FALSE(FirebaseHandler::loginInProgress) << "a login given up on no longer holds others back";
}

TEST_F(FirebaseHandlerTest, AnUploadWritesTheWholeDocumentWithTheAccountsFields) {
    StartBackend();
    SignInLinked("owner");
    // A field the upload does not contain, to show whether old content survives.
    PutOnServer("owner", DocumentValue(DocumentMap{{"Stale", true}}));
    const Engine::DateTime savedAt(2024, 5, 6, 7, 8, 9, Engine::DateTimeKind::Utc);
    auto saved = FirebaseHandler::SaveToCloud(DocumentValue(DocumentMap{{"Coins", 5}}), savedAt);
    // The upload is a task, not a routine: the fake answers at once, so no frames are needed.
    ASSERT_TRUE(saved.IsCompleted());
    EXPECT_TRUE(*saved.Outcome());
    const DocumentValue& written = documents.server.at({"CloudSaves", "owner"});
    EXPECT_EQ(written.Find("Stale"), nullptr) << "a set without merge";
    EXPECT_EQ(*written.Find("SaveData"), DocumentValue(DocumentMap{{"Coins", 5}}));
    EXPECT_EQ(*written.Find("LastSavedTime"), DocumentValue(Platform::DocumentTimestamp::FromDateTime(savedAt)));
    const DocumentValue& user = *written.Find("UserData");
    // The account fields come from the signed-in user, not from the caller, who passes only the
    // save and its time.
    EXPECT_EQ(*user.Find("userId"), DocumentValue("owner"));
    EXPECT_EQ(*user.Find("email"), DocumentValue("player@example.test"));
    EXPECT_TRUE(log.Contains("[FirebaseHandler] Game saved to the cloud"));

    // Queued for the next Set only. The refusal comes back as a completed upload with the result
    // false.
    documents.script.next["Set"].push_back(FakeReply::Fail(CloudError::Of(CloudError::PERMISSION, "denied")));
    saved = FirebaseHandler::SaveToCloud(DocumentValue(DocumentMap{}), savedAt);
    EXPECT_FALSE(*saved.Outcome());

    // Same services but no document store. The new scope starts uninitialized, so Initialize has
    // to run again before the upload can get as far as the missing store.
    FirebaseHandler::ScopedServices noDatabase({&backend, &auth, nullptr, &identity, preferences.get()});
    FirebaseHandler::Initialize();
    saved = FirebaseHandler::SaveToCloud(DocumentValue(DocumentMap{}), savedAt);
    EXPECT_FALSE(*saved.Outcome());
    // One reason for each failed upload, in order; the successful one added none.
    EXPECT_EQ(SyncFailureReasons(), (std::vector<std::string>{"PermissionDeniedException", "firestore_instance_null"}));
    ExpectNoAccountInLog("owner");
}

TEST_F(FirebaseHandlerTest, TheLinkRewardFlagsReadTheDeviceKeys) {
    struct Case {
        std::function<void(Engine::PreferenceStore&)> arrange;
        bool claimed;
        bool pending;
    };
    // Only the integer 1 sets a flag: 2 does not count, and neither does a "1" stored as text. The
    // two flags are read independently of the backend, which is not started here.
    const Case cases[] = {
        {[](Engine::PreferenceStore&) {}, false, false},
        {[](Engine::PreferenceStore& s) {
             s.SetInt("linkRewardClaimed", 1);
             s.SetInt("linkRewardPending", 1);
         },
         true, true},
        {[](Engine::PreferenceStore& s) {
             s.SetInt("linkRewardClaimed", 2);
             s.SetString("linkRewardPending", "1");
         },
         false, false},
    };
    for (const Case& c : cases) {
        // Keys set by the case before would otherwise still be read.
        preferences->DeleteAll();
        c.arrange(*preferences);
        EXPECT_EQ(FirebaseHandler::LinkRewardClaimed(), c.claimed);
        EXPECT_EQ(FirebaseHandler::LinkRewardPending(), c.pending);
    }
}

} // namespace
