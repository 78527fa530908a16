/*
 * Tests a cloud client whose server is an SQLite file on the same machine, together with the
 * signer behind its tokens. Several clients share one cloud file, each with its own device folder
 * that holds its session and its undelivered writes. Calls return operations that complete only
 * when the main-thread queue runs, so the fixture pumps that queue while it waits. Restarts are
 * played by destroying a client and making another on the same folder, and a lost network by
 * opening one as Offline.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/LocalCloudClient.h"
#include "platform/TokenSigner.h"
#include "support/TemporaryFolder.h"

namespace {

using Platform::AuthUser;
using Platform::CloudError;
using Platform::CloudOperation;
using Platform::DocumentMap;
using Platform::DocumentValue;
using Platform::LocalCloudClient;
using Platform::ReadSource;
using Connection = Platform::LocalCloudClient::Connection;

// The folder is declared first because the cloud path is built from it, and so it is also
// destroyed last. Clients are locals of the tests, so they go before the queue they were given.
class LocalCloudClientTest : public testing::Test {
protected:
    // One game copy: its own device folder on the shared cloud file.
    std::unique_ptr<LocalCloudClient> Copy(const std::string& device, Connection connection = Connection::Online) {
        // The same device name gives the same folder, so a second call with it acts as a restart
        // of that copy. A different name acts as another player's machine.
        return std::make_unique<LocalCloudClient>(cloudFile, folder.path / device, mainThread, connection);
    }
    // Runs the frame loop until the call has completed; the worker answers within its bound.
    template <class T> Platform::CloudOutcome<T> Await(const CloudOperation<T>& operation) {
        // Waits at most 500 rounds of 5 ms, about 2.5 seconds. An operation that is already
        // complete on entry fails the test, since no result may arrive before the queue has run.
        EXPECT_FALSE(operation.IsCompleted()) << "completions arrive through the main thread";
        for (int i = 0; i < 500 && !operation.IsCompleted(); ++i) {
            // The queue runs before the sleep, so an answer that is already waiting costs no
            // delay.
            mainThread.RunPending();
            if (!operation.IsCompleted()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return Platform::OutcomeOf(operation);
    }
    AuthUser SignIn(LocalCloudClient& client) {
        auto user = Await(client.SignInAnonymously());
        // A failed sign-in marks the test as failed but does not stop it; the caller then goes on
        // with an empty user.
        EXPECT_TRUE(user) << (user ? "" : user.Error().message);
        return user ? user.Value() : AuthUser{};
    }
    // Fetches a signed token for the test identity, since a bare subject is not accepted as a
    // credential.
    Platform::AuthCredential Credential(LocalCloudClient& client, const std::string& subject) {
        auto token = Await(client.IdentityToken(subject));
        EXPECT_TRUE(token);
        return {"google.com", token ? token.Value().idToken : "", "code"};
    }

    KivvyTest::TemporaryFolder folder;
    std::filesystem::path cloudFile = folder.path / "cloud.sqlite";
    Engine::MainThreadQueue mainThread;
    Engine::LogCapture log;
};

TEST_F(LocalCloudClientTest, OnlyTheSignedInOwnerReadsWritesOrDeletesADocument) {
    auto first = Copy("first");
    auto second = Copy("second");
    const AuthUser owner = SignIn(*first);
    const AuthUser other = SignIn(*second);
    ASSERT_NE(owner.uid, other.uid);
    EXPECT_TRUE(owner.isAnonymous);
    EXPECT_EQ(owner.providerData.size(), 1u);

    // The SQL inside the name must come back unchanged, which the equality check on the whole
    // document proves.
    const DocumentValue save(DocumentMap{{"Coins", 40}, {"Name", "x'); DROP TABLE documents; --"}});
    ASSERT_TRUE(Await(first->Set("CloudSaves", owner.uid, save)));
    auto read = Await(first->Get("CloudSaves", owner.uid, ReadSource::Server));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read.Value().exists);
    EXPECT_EQ(read.Value().data, save);
    EXPECT_FALSE(read.Value().hasPendingWrites);

    // The second copy is properly signed in, only as someone else. Being signed in is not enough
    // for reading, writing or deleting.
    EXPECT_EQ(Await(second->Get("CloudSaves", owner.uid, ReadSource::Server)).Error().kind, CloudError::PERMISSION);
    EXPECT_EQ(Await(second->Set("CloudSaves", owner.uid, DocumentValue(1))).Error().kind, CloudError::PERMISSION);
    EXPECT_EQ(Await(second->Delete("CloudSaves", owner.uid)).Error().kind, CloudError::PERMISSION);
    // None of these ids is the owner's uid either, yet the error is INVALID and not PERMISSION.
    // The form of the id is judged before the ownership.
    for (const std::string& id : std::vector<std::string>{"", "../x", "a/b", "id with space", std::string(200, 'a')}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Await(first->Set("CloudSaves", id, save)).Error().kind, CloudError::INVALID);
    }
    EXPECT_EQ(Await(first->Get("CloudSaves", owner.uid, ReadSource::Server)).Value().data, save) << "untouched";

    // A forged session naming the owner is not the owner.
    {
        // A token begins with the plain value it signs, so this one names the owner but carries a
        // made-up signature. The block closes the stream before the next copy reads the file.
        std::ofstream forged(folder.path / "second" / LocalCloudClient::SESSION_FILE, std::ios::trunc);
        forged << R"({"token": ")" << owner.uid << R"(.0000", "uid": ")" << owner.uid << R"("})";
    }
    auto forger = Copy("second");
    EXPECT_EQ(Await(forger->Get("CloudSaves", owner.uid, ReadSource::Server)).Error().kind, CloudError::PERMISSION);

    // Signed out or deleted: no more writes.
    first->SignOut();
    EXPECT_EQ(Await(first->Set("CloudSaves", owner.uid, save)).Error().kind, CloudError::PERMISSION);
    // Signing in after a sign-out makes a new account, which is then deleted. Deleting also ends
    // the session, so there is no current user afterwards.
    const AuthUser doomed = SignIn(*first);
    ASSERT_TRUE(Await(first->Set("CloudSaves", doomed.uid, save)));
    ASSERT_TRUE(Await(first->DeleteUser(doomed)));
    EXPECT_FALSE(first->CurrentUser());
    EXPECT_EQ(Await(first->Set("CloudSaves", doomed.uid, save)).Error().kind, CloudError::PERMISSION);
    // The uid was valid a moment ago; the cloud file no longer knows it.
    EXPECT_EQ(Await(first->Reload(doomed)).Error().code, Platform::AuthErrorCodes::USER_NOT_FOUND);
    // The log is captured for the whole test, refused calls included. The owner's uid must not
    // appear in a single line of it.
    for (const Engine::LogLine& line : log.Lines()) {
        EXPECT_EQ(line.text.find(owner.uid), std::string::npos) << line.text;
    }
}

TEST_F(LocalCloudClientTest, SessionsSurviveARestartAndTheKeyIsTheFilesOwn) {
    std::string uid;
    {
        auto copy = Copy("device");
        uid = SignIn(*copy).uid;
    }
    auto restarted = Copy("device");
    ASSERT_TRUE(restarted->CurrentUser());
    EXPECT_EQ(restarted->CurrentUser()->uid, uid);
    // The current user comes from the session file, while Reload asks the cloud whether that
    // session still holds.
    EXPECT_TRUE(Await(restarted->Reload(*restarted->CurrentUser())));

    // The session is a file of the device folder, never a key of the preference store.
    EXPECT_TRUE(std::filesystem::exists(folder.path / "device" / LocalCloudClient::SESSION_FILE));

    // Another cloud file has another random key: this session means nothing there.
    auto elsewhere = std::make_unique<LocalCloudClient>(folder.path / "other.sqlite", folder.path / "device",
                                                        mainThread, Connection::Online);
    // This copy still shows a current user, because the device folder has a session. Only the
    // question to the other cloud file reveals that its token does not verify there.
    EXPECT_EQ(Await(elsewhere->Reload(*elsewhere->CurrentUser())).Error().code,
              Platform::AuthErrorCodes::USER_NOT_FOUND);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(cloudFile.string().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* key = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT value FROM cloud_keys WHERE name = 'token_key'", -1, &key, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(key), SQLITE_ROW);
    // SQLite owns the returned text only until the statement is finalized, so it is copied into a
    // string first.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(key, 0))).size(), 64u);
    // The statement goes before the connection, because sqlite3_close refuses to close while a
    // statement is open.
    sqlite3_finalize(key);
    sqlite3_close(raw);
}

TEST_F(LocalCloudClientTest, AWriteMadeOfflineIsDeliveredOnTheNextOnlineStart) {
    std::string uid;
    {
        auto online = Copy("device");
        uid = SignIn(*online).uid;
    }
    const DocumentValue save(DocumentMap{{"Coins", 12}});
    {
        auto offline = Copy("device", Connection::Offline);
        EXPECT_EQ(Await(offline->SignInAnonymously()).Error().code, Platform::AuthErrorCodes::NETWORK_REQUEST_FAILED);
        EXPECT_EQ(Await(offline->Get("CloudSaves", uid, ReadSource::Server)).Error().kind, CloudError::UNAVAILABLE);
        // UNAVAILABLE does not mean the write is lost. It is reported as not delivered and also
        // kept in the outbox, which now holds one entry.
        EXPECT_EQ(Await(offline->Set("CloudSaves", uid, save)).Error().kind, CloudError::UNAVAILABLE);
        EXPECT_EQ(offline->OutboxSize(), 1u);
        // A Server read fails offline, but a Default read falls back to the device and marks the
        // data as not yet delivered.
        auto local = Await(offline->Get("CloudSaves", uid, ReadSource::Default));
        ASSERT_TRUE(local);
        EXPECT_TRUE(local.Value().hasPendingWrites);
        EXPECT_EQ(local.Value().data, save);
    }
    // Going online is enough to start the delivery; the test never repeats the Set.
    auto online = Copy("device");
    auto read = Await(online->Get("CloudSaves", uid, ReadSource::Server));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read.Value().hasPendingWrites) << "asked while the delivery was on its way";
    // By the second read the delivery has finished, so the mark is gone and the data comes from
    // the server.
    read = Await(online->Get("CloudSaves", uid, ReadSource::Server));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.Value().hasPendingWrites);
    EXPECT_EQ(read.Value().data, save);
    EXPECT_EQ(online->OutboxSize(), 0u);
    // An emptied outbox leaves no file behind, so a later start finds nothing to send.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "device" / LocalCloudClient::OUTBOX_FILE));
}

TEST_F(LocalCloudClientTest, AnOfflineWriteOfASignedOutAccountIsNeverDelivered) {
    std::string uid;
    {
        auto online = Copy("device");
        uid = SignIn(*online).uid;
    }
    {
        auto offline = Copy("device", Connection::Offline);
        (void)Await(offline->Set("CloudSaves", uid, DocumentValue(DocumentMap{{"Coins", 1}})));
        // Signing out while the write still waits is what makes it undeliverable.
        offline->SignOut();
    }
    auto online = Copy("device");
    const AuthUser next = SignIn(*online);
    // The waiting write must not land under the account that signs in next either.
    EXPECT_FALSE(Await(online->Get("CloudSaves", next.uid, ReadSource::Server)).Value().exists);
    EXPECT_TRUE(log.Contains("offline write(s) of a signed-out account dropped"));
}

TEST_F(LocalCloudClientTest, TestIdentitiesLinkOnceAndSignInAnotherCopyToTheSameAccount) {
    auto first = Copy("first");
    auto second = Copy("second");
    const AuthUser anonymous = SignIn(*first);
    auto identities = Await(first->TestIdentities());
    ASSERT_TRUE(identities);
    ASSERT_GE(identities.Value().size(), 2u);
    const std::string subject = identities.Value().front().subject;

    // The subject is real but the signature is not, so the link is refused before anything changes
    // on the account.
    EXPECT_EQ(Await(first->LinkWithCredential(anonymous, {"google.com", subject + ".forged", ""})).Error().code,
              Platform::AuthErrorCodes::INVALID_CREDENTIAL);
    auto linked = Await(first->LinkWithCredential(anonymous, Credential(*first, subject)));
    ASSERT_TRUE(linked);
    EXPECT_FALSE(linked.Value().isAnonymous);
    // Linking adds a second provider beside the anonymous one and keeps the uid, so the document
    // saved next still belongs to the same account.
    EXPECT_EQ(linked.Value().providerData.size(), 2u);
    ASSERT_TRUE(Await(first->Set("CloudSaves", anonymous.uid, DocumentValue(DocumentMap{{"Coins", 7}}))));

    const AuthUser secondAnonymous = SignIn(*second);
    // An identity belongs to one account. Linking it to a second is refused, with both a precise
    // code and the broader ACCOUNT_LINK kind for callers to act on.
    auto refused = Await(second->LinkWithCredential(secondAnonymous, Credential(*second, subject)));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error().code, Platform::AuthErrorCodes::CREDENTIAL_ALREADY_IN_USE);
    EXPECT_EQ(refused.Error().kind, CloudError::ACCOUNT_LINK);
    // Signing in, unlike linking, leaves the second copy's anonymous account and moves to the
    // first one, whose save it can then read.
    auto signedIn = Await(second->SignInWithCredential(Credential(*second, subject)));
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn.Value().uid, anonymous.uid);
    EXPECT_EQ(Await(second->Get("CloudSaves", anonymous.uid, ReadSource::Server)).Value().data,
              DocumentValue(DocumentMap{{"Coins", 7}}));
}

TEST_F(LocalCloudClientTest, ThePickerCancelsOrSignsTheChosenIdentity) {
    auto client = Copy("device");
    std::optional<std::size_t> choice;
    std::vector<std::string> shown;
    // The picker is handed a function instead of a window. It captures the choice by reference, so
    // the test can change the answer between two calls; no value means the player cancelled.
    Platform::LocalIdentitySignInService picker(*client, [&](const auto& identities, auto answer) {
        for (const auto& identity : identities) {
            shown.push_back(identity.displayName);
        }
        answer(choice);
    });
    EXPECT_EQ(Await(picker.SignIn()).Error().kind, CloudError::CANCELLED);
    EXPECT_EQ(shown.front(), "Test Player 1");
    // The choice is an index from zero, so 1 is the second identity and the token starts with its
    // subject.
    choice = 1;
    auto chosen = Await(picker.SignIn());
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen.Value().idToken.starts_with("test-player-2."));
}

TEST(TokenSignerTest, DigestsMatchTheStandardsVectorsAndTokensCheckTheirPurpose) {
    // Fixed digests are needed because tokens alone prove little: a wrong hash used for both
    // signing and verifying would still agree with itself.
    EXPECT_EQ(Platform::TokenSigner::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Platform::TokenSigner::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Platform::TokenSigner::HmacSha256Hex("key", "The quick brown fox jumps over the lazy dog"),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    const Platform::TokenSigner signer(Platform::TokenSigner::NewKey());
    const std::string token = signer.Sign("session", "abc");
    EXPECT_EQ(signer.Verify("session", token), "abc");
    // The purpose is part of what is signed, so an identity check does not accept a session token
    // made with the same key.
    EXPECT_FALSE(signer.Verify("identity", token));
    EXPECT_FALSE(Platform::TokenSigner(Platform::TokenSigner::NewKey()).Verify("session", token));
    // Replaces the first three characters, abc, with abd and leaves the signature as it was, so
    // value and signature no longer match.
    EXPECT_FALSE(signer.Verify("session", "abd" + token.substr(3)));
    EXPECT_NE(Platform::TokenSigner::NewKey(), Platform::TokenSigner::NewKey());
}

} // namespace
