/*
 * Checks the silent sign-in, linking, unlinking and account deletion flows of FirebaseLoginAuth
 * against scripted fakes for authentication, documents and identity, so that a failure can be
 * provoked at a chosen step. A test queues replies in the fakes, runs a flow with the callbacks of
 * an Answers object, then compares the number of answers, the signed-in user and the recorded
 * calls. Replies under script.next are queued one by one for coming calls, while those under
 * script.standing are set for a whole table row. One fixture serves all rows of a table, so each
 * loop puts users, calls and replies back before it runs the next flow. The last test covers the
 * component that displays the user id.
 */
#include <gtest/gtest.h>

#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "services/CloudFixture.h"
#include "services/FirebaseLoginAuth.h"
#include "ui/FirebaseUserIdDisplayer.h"

namespace {

using Kivvy::FirebaseHandler;
using Kivvy::FirebaseLoginAuth;
using Platform::CloudError;
using Platform::FakeReply;
namespace Codes = Platform::AuthErrorCodes;

// What a flow answered: it must answer exactly once.
struct Answers {
    int successes = 0;
    std::vector<std::string> errors;

    // The callback keeps a pointer to this object, so an Answers must stay where it is and outlive
    // any flow that may still answer.
    FirebaseLoginAuth::Action Success() {
        return [this] { ++successes; };
    }
    FirebaseLoginAuth::ErrorAction Error() {
        return [this](const std::string& message) { errors.push_back(message); };
    }
    // Adds both kinds of answer, so a flow that reported success and then an error would give 2
    // and fail the checks for 1.
    int Count() const { return successes + static_cast<int>(errors.size()); }
};

// Tests start as a later run of the installation, with the backend started; first-run behaviour
// appears only where a test deletes the marker.
class FirebaseLoginAuthTest : public KivvyTest::CloudFixture {
public:
    FirebaseLoginAuthTest() {
        // Without this marker the silent sign-in takes the installation for new and signs the
        // current user out, which would upset tests that begin with a signed-in user.
        preferences->SetInt("hasRunBefore", 1);
        // The hook is a static member that captures this fixture; it counts how often a flow drops
        // the cloud sync state.
        FirebaseLoginAuth::forgetCloudSyncState = [this] { ++syncForgotten; };
        StartBackend();
    }
    // The hook outlives the fixture, so it is emptied here; otherwise it would keep a pointer to a
    // destroyed object.
    ~FirebaseLoginAuthTest() override { FirebaseLoginAuth::forgetCloudSyncState = nullptr; }

    void SignInAnonymous(const std::string& uid = "guest") {
        // The second argument marks the account as anonymous. The account is added first, then
        // made the current one.
        auth.AddUser(uid, true);
        auth.SetSignedIn(uid);
    }
    // Compares whole recorded strings, so an entry that carries more text than the bare call name
    // does not match.
    bool Called(const std::string& call) const {
        return std::find(auth.script.calls.begin(), auth.script.calls.end(), call) != auth.script.calls.end();
    }
    // The kind can be changed separately from the code, which lets a table pair a code that
    // normally leads to the fallback with an error kind that must not.
    static CloudError LinkError(std::optional<int> code, const char* kind = CloudError::ACCOUNT_LINK) {
        return CloudError{kind, code, "the link was refused", nullptr};
    }

    int syncForgotten = 0;
};

// Two outcomes are checked for each row: SignOut is called only on the first run, and a new
// anonymous account is made when nobody is signed in or the first run has just signed the old user
// out. A failed reload does not cost the player the session.
TEST_F(FirebaseLoginAuthTest, SilentSignInKeepsAUserAndSignsOutOnAnInstallationsFirstRun) {
    struct Case {
        const char* name;
        bool firstRun;
        bool signedIn;
        FakeReply reload;
        // Also the expected value of loginInProgress while the anonymous sign-in is held open.
        bool newAnonymous;
    };
    const Case cases[] = {
        {"a kept user", false, true, FakeReply::Complete(), false},
        {"a kept user whose reload fails", false, true, FakeReply::Fail(CloudError::Backend(19, "offline")), false},
        {"nobody signed in", false, false, FakeReply::Complete(), true},
        {"the first run with an earlier installation's session", true, true, FakeReply::Complete(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auth.users.clear();
        auth.currentUid.reset();
        auth.script.calls.clear();
        auth.script.standing["Reload"] = c.reload;
        if (c.signedIn) {
            SignInLinked("kept");
        }
        if (c.firstRun) {
            // Only the fourth row removes the marker. The flow writes it again, which is why the
            // check for 1 further down holds for that row too.
            preferences->DeleteKey("hasRunBefore");
        }
        // Holding this reply stops the flow halfway, so loginInProgress can be read while the
        // sign-in is still running.
        auth.script.next["SignInAnonymously"].push_back(FakeReply::Hold());
        auto login = FirebaseLoginAuth::LoginAnonymously();
        EXPECT_EQ(FirebaseHandler::loginInProgress, c.newAnonymous) << "for the whole run";
        // Lets a held sign-in finish. Rows that keep their user have nothing waiting at this point
        // and are already complete.
        auth.script.ReleaseHeld();
        ASSERT_TRUE(login.IsCompleted());
        EXPECT_FALSE(FirebaseHandler::loginInProgress);
        EXPECT_EQ(Called("SignOut"), c.firstRun);
        EXPECT_EQ(Called("SignInAnonymously"), c.newAnonymous);
        // Compares two truths: the user id is "kept" exactly when no new anonymous account was
        // expected.
        EXPECT_EQ(FirebaseHandler::UserId() == "kept", !c.newAnonymous);
        EXPECT_EQ(preferences->GetInt("hasRunBefore"), 1);
        // Rows that keep their user never use the held reply, so it would otherwise stay queued
        // and reach a later row.
        auth.script.next.clear();
    }
    ExpectNoAccountInLog("kept");
}

// Linking keeps the account and its id: "guest" is still the user afterwards, only no longer
// anonymous, and the name and photo now come from the chosen identity.
TEST_F(FirebaseLoginAuthTest, LinkingMakesTheAnonymousAccountLinkedWithTheProvidersProfile) {
    SignInAnonymous();
    Answers answers;
    FirebaseLoginAuth::OnLinkAccountClick(answers.Success(), answers.Error());
    EXPECT_EQ(answers.successes, 1);
    EXPECT_EQ(answers.Count(), 1);
    EXPECT_EQ(FirebaseHandler::UserId(), "guest");
    EXPECT_FALSE(FirebaseHandler::IsAnonymous());
    EXPECT_EQ(FirebaseHandler::UserName(), "Player player@example.test");
    EXPECT_EQ(FirebaseHandler::PhotoUrl(), "https://photos.example.test/player@example.test");
    EXPECT_EQ(identity.configureCount, 1);
    // The second click is made only to see that the identity service is not configured again; its
    // answer is not checked.
    FirebaseLoginAuth::OnLinkAccountClick(answers.Success(), answers.Error());
    EXPECT_EQ(identity.configureCount, 1) << "configured once";
    ExpectNoAccountInLog("guest");
}

// When linking is refused with code 10, 4 or 6, the flow deletes the anonymous user and signs in
// to the account that owns the identity. Other errors leave the guest signed in and are reported.
// If the fallback sign-in fails as well, the guest is gone already, so the player ends on a new
// anonymous account and still gets the error.
TEST_F(FirebaseLoginAuthTest, ALinkRefusedForAnIdentityOfAnotherAccountSignsInToThatAccount) {
    struct Case {
        const char* name;
        std::optional<CloudError> linkError; // none: the fake's own refusal of an identity in use (code 10)
        bool fallback;
        bool fallbackSignInFails;
        std::vector<std::string> errors;
        const char* finalUser; // "guest" kept, "owner" the existing account, "" a fresh anonymous one
    };
    // The outer error has no code of its own, so the flow can find the refusal only by looking at
    // the inner error.
    const auto inner = [](int code) {
        CloudError outer = CloudError::Of("AggregateException", "one or more errors occurred");
        outer.inner = std::make_shared<CloudError>(CloudError::Backend(code, "refused"));
        return outer;
    };
    const Case cases[] = {
        {"code 10", std::nullopt, true, false, {}, "owner"},
        {"code 4", LinkError(Codes::INVALID_CREDENTIAL), true, false, {}, "owner"},
        {"code 6 of the inner error",
         inner(Codes::ACCOUNT_EXISTS_WITH_DIFFERENT_CREDENTIALS),
         true,
         false,
         {},
         "owner"},
        {"a network error",
         LinkError(Codes::NETWORK_REQUEST_FAILED),
         false,
         false,
         {"Error when linking account"},
         "guest"},
        {"an error without a code",
         CloudError::Of(CloudError::TIMEOUT, "no answer"),
         false,
         false,
         {"Error when linking account"},
         "guest"},
        {"a code from another kind of error",
         LinkError(10, CloudError::NETWORK),
         false,
         false,
         {"Error when linking account"},
         "guest"},
        {"the fallback sign-in fails", std::nullopt, true, true, {"Error when linking account"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auth.users.clear();
        auth.identities.clear();
        auth.script.calls.clear();
        auth.script.next.clear();
        // The owner already holds the identity that the picker returns. With no error queued, the
        // fake therefore refuses to link it to the guest by itself.
        auth.AddUser("owner", false, "player@example.test");
        SignInAnonymous("guest");
        // A queued failure is returned in place of the fake's own refusal, which lets each row
        // choose the kind and code.
        if (c.linkError) {
            auth.script.next["LinkWithCredential"].push_back(FakeReply::Fail(*c.linkError));
        }
        if (c.fallbackSignInFails) {
            auth.script.next["SignInWithCredential"].push_back(FakeReply::Fail(CloudError::Backend(19, "offline")));
        }
        Answers answers;
        FirebaseLoginAuth::OnLinkAccountClick(answers.Success(), answers.Error());
        EXPECT_EQ(answers.Count(), 1);
        EXPECT_EQ(answers.errors, c.errors);
        EXPECT_EQ(Called("DeleteUser"), c.fallback) << "the anonymous user goes only for the fallback";
        EXPECT_EQ(auth.users.contains("guest"), !c.fallback);
        // The id of a new anonymous account is not known in advance, so an empty name leads to
        // checks that the user is anonymous and is not the old guest.
        if (*c.finalUser != '\0') {
            EXPECT_EQ(FirebaseHandler::UserId(), c.finalUser);
        } else {
            EXPECT_TRUE(FirebaseHandler::IsAnonymous());
            EXPECT_NE(FirebaseHandler::UserId(), "guest");
        }
        // Has to hold after failures as well; a flag left set would make a later unlink wait for a
        // sign-in that is no longer running.
        EXPECT_FALSE(FirebaseHandler::loginInProgress);
    }
}

TEST_F(FirebaseLoginAuthTest, ACancelledPickerIsACredentialError) {
    SignInAnonymous();
    // With no identity chosen, the fake behaves like a picker that the player closed. Linking and
    // unlinking both ask for a credential, but each reports the failure with its own message.
    identity.chosenIdentity.reset();
    Answers answers;
    FirebaseLoginAuth::OnLinkAccountClick(answers.Success(), answers.Error());
    EXPECT_EQ(answers.errors, (std::vector<std::string>{"Error when obtaining credentials"}));
    // The same Answers object collects from both flows, so the last entry belongs to the unlink.
    FirebaseLoginAuth::UnlinkAccount(answers.Success(), answers.Error());
    EXPECT_EQ(answers.errors.back(), "Error when unlinking");
    EXPECT_TRUE(FirebaseHandler::IsAnonymous());
    EXPECT_TRUE(log.Contains("Google credential error: the player cancelled the sign-in"));
}

// A failure while reauthenticating, deleting the document or deleting the user gives the same
// single error and leaves the owner signed in. The last two rows differ only in the reload that
// follows a failed DeleteUser: if it answers USER_NOT_FOUND, the account counts as gone and the
// unlink succeeds; if it finds the user, the unlink fails.
TEST_F(FirebaseLoginAuthTest, UnlinkingDeletesTheDocumentAndTheAccountAndStartsAFreshAnonymousOne) {
    struct Case {
        const char* name;
        // The comparator has to match that of the fake's own map, because the whole map is
        // assigned to script.standing.
        std::map<std::string, FakeReply, std::less<>> replies;
        std::map<std::string, FakeReply, std::less<>> storeReplies;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"everything succeeds", {}, {}, {}},
        {"reauthentication fails",
         {{"Reauthenticate", FakeReply::Fail(CloudError::Backend(4, "stale"))}},
         {},
         {"Error when unlinking"}},
        {"the document cannot be deleted",
         {},
         {{"Delete", FakeReply::Fail(CloudError::Of(CloudError::UNAVAILABLE, "offline"))}},
         {"Error when unlinking"}},
        {"the user is gone already (code 14)",
         {{"DeleteUser", FakeReply::Fail(CloudError::Backend(17, "try later"))},
          {"Reload", FakeReply::Fail(CloudError::Backend(Codes::USER_NOT_FOUND, "no user"))}},
         {},
         {}},
        {"the user cannot be deleted and is still there",
         {{"DeleteUser", FakeReply::Fail(CloudError::Backend(17, "try later"))}},
         {},
         {"Error when unlinking"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auth.users.clear();
        auth.identities.clear();
        auth.script.calls.clear();
        // Assigning the map replaces all standing replies, so none from the row before remain.
        auth.script.standing = c.replies;
        documents.script.standing = c.storeReplies;
        documents.script.calls.clear();
        syncForgotten = 0;
        SignInLinked("owner");
        documents.server[{"CloudSaves", "owner"}] = Platform::DocumentValue(Platform::DocumentMap{});
        // A read from this device's cache would say "not found"; the document must go all the same.
        documents.pending[{"CloudSaves", "owner"}] = std::nullopt;
        // Services are installed anew for each row, and the backend is started again after that.
        FirebaseHandler::ScopedServices fresh({&backend, &auth, &documents, &identity, preferences.get()});
        StartBackend();
        Answers answers;
        FirebaseLoginAuth::UnlinkAccount(answers.Success(), answers.Error());
        EXPECT_EQ(answers.Count(), 1);
        EXPECT_EQ(answers.errors, c.errors);
        // An empty error list marks a row that is expected to succeed and selects the checks that
        // follow.
        const bool unlinked = c.errors.empty();
        // The sync state may be dropped only once the account is really gone; after a failure the
        // owner stays signed in and still needs it.
        EXPECT_EQ(syncForgotten, unlinked ? 1 : 0);
        if (unlinked) {
            EXPECT_FALSE(documents.server.contains({"CloudSaves", "owner"}));
            EXPECT_TRUE(FirebaseHandler::IsAnonymous());
            EXPECT_NE(FirebaseHandler::UserId(), "owner");
            EXPECT_EQ(FirebaseHandler::CloudReadResult(), FirebaseHandler::CloudReadOutcome::NotAttempted);
        } else {
            EXPECT_EQ(FirebaseHandler::UserId(), "owner");
        }
        // The pending entry above claims that the document does not exist. A flow that asked with
        // a default read could believe it and leave the server copy behind, so that read must not
        // appear among the calls.
        EXPECT_TRUE(std::find(documents.script.calls.begin(), documents.script.calls.end(),
                              "Get CloudSaves/owner Default") == documents.script.calls.end());
        documents.pending.clear();
        ExpectNoAccountInLog("owner");
    }
    auth.script.standing.clear();
    documents.script.standing.clear();
}

// An anonymous account is deleted directly, while a linked one goes through the unlink flow and so
// needs reauthentication. The two failures have different texts for the player, neither of which
// is the unlink's own message.
TEST_F(FirebaseLoginAuthTest, DeletingAnAccountReportsDeletedOnlyWhenItIsGone) {
    struct Case {
        const char* name;
        bool signedIn;
        bool anonymous;
        std::map<std::string, FakeReply, std::less<>> replies;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"not signed in",
         false,
         true,
         {},
         {"You are not signed in right now. Please check your connection and try again."}},
        {"an anonymous account", true, true, {}, {}},
        {"an anonymous account whose deletion fails",
         true,
         true,
         {{"DeleteUser", FakeReply::Fail(CloudError::Backend(17, "try later"))}},
         {"Your account could not be deleted. Please check your connection and try again."}},
        {"a linked account", true, false, {}, {}},
        {"a linked account whose unlink fails",
         true,
         false,
         {{"Reauthenticate", FakeReply::Fail(CloudError::Backend(4, "stale"))}},
         {"Your account could not be deleted. Please try again."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auth.users.clear();
        auth.identities.clear();
        auth.currentUid.reset();
        auth.script.standing = c.replies;
        documents.server.clear();
        // When nobody is signed in, the anonymous flag of the row has no effect and no user is
        // added at all.
        if (c.signedIn && c.anonymous) {
            SignInAnonymous("doomed");
        } else if (c.signedIn) {
            SignInLinked("doomed");
        }
        documents.server[{"CloudSaves", "doomed"}] = Platform::DocumentValue(Platform::DocumentMap{});
        Answers answers;
        FirebaseLoginAuth::DeleteAccount(answers.Success(), answers.Error());
        EXPECT_EQ(answers.Count(), 1);
        EXPECT_EQ(answers.errors, c.errors);
        // The first row expects an error but never had a user, so signedIn keeps the expectation
        // false there; the account must survive only in the two rows where deletion was tried and
        // failed.
        EXPECT_EQ(auth.users.contains("doomed"), !c.errors.empty() && c.signedIn);
        if (c.errors.empty()) {
            // Success leaves the player on a new anonymous account and removes the cloud save, for
            // anonymous and linked accounts alike.
            EXPECT_TRUE(FirebaseHandler::IsAnonymous());
            EXPECT_FALSE(documents.server.contains({"CloudSaves", "doomed"}));
        }
    }
    auth.script.standing.clear();
}

TEST_F(FirebaseLoginAuthTest, UnlinkAndDeleteWaitForARunningSignIn) {
    SignInLinked("owner");
    // The held reload keeps the silent sign-in running while the unlink is requested.
    auth.script.next["Reload"].push_back(FakeReply::Hold());
    auto login = FirebaseLoginAuth::LoginAnonymously();
    ASSERT_TRUE(FirebaseHandler::loginInProgress);
    Answers answers;
    FirebaseLoginAuth::UnlinkAccount(answers.Success(), answers.Error());
    EXPECT_TRUE(identity.script.calls.empty()) << "no credential asked for while the sign-in runs";
    EXPECT_EQ(answers.Count(), 0);
    // One release finishes the sign-in and then lets the waiting unlink run to its end, so both
    // results can be checked straight away.
    auth.script.ReleaseHeld();
    EXPECT_TRUE(login.IsCompleted());
    EXPECT_EQ(answers.successes, 1);
    EXPECT_EQ(answers.Count(), 1);
    EXPECT_TRUE(FirebaseHandler::IsAnonymous());
}

TEST_F(FirebaseLoginAuthTest, TheUserIdDisplayerShowsTheAccountOrHidesWithoutItsLabel) {
    SignInLinked("shown-id");
    Engine::Scene scene("Settings", clock);
    auto& displayer = scene.Root().AddChild<Kivvy::FirebaseUserIdDisplayer>("UserId");
    auto& label = displayer.AddChild<Engine::Text>("Label");
    // Set before the scene is activated, because the displayer fills the label when it becomes
    // visible.
    displayer.userIdLabel = Engine::Weak<Engine::Text>(&label);
    scene.Activate();
    EXPECT_EQ(label.GetText(), "shown-id") << "set when it becomes visible";
    // With no current user, an update must clear the old id instead of leaving it on screen.
    auth.currentUid.reset();
    displayer.UpdateUserId();
    EXPECT_EQ(label.GetText(), "");

    auto& unlabelled = scene.Root().AddChild<Kivvy::FirebaseUserIdDisplayer>("NoLabel");
    // Without a label the displayer logs the problem and deactivates itself.
    unlabelled.UpdateUserId();
    EXPECT_TRUE(log.Contains("[FirebaseUserIdDisplayer] User ID label is not set"));
    EXPECT_FALSE(unlabelled.ActiveSelf());
}

} // namespace
