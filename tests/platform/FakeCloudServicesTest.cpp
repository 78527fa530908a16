#include <gtest/gtest.h>

#include "platform/FakeAuthService.h"
#include "platform/FakeDocumentStore.h"

namespace {

using Platform::CloudError;
using Platform::DocumentMap;
using Platform::DocumentValue;
using Platform::FakeReply;
using Platform::ReadSource;

TEST(FakeCloudServicesTest, ADelayedWriteIsPendingForReadsUntilItLands) {
    Platform::FakeDocumentStore store;
    // Written straight into the server map, so it doesn't appear in the list of calls checked at
    // the end.
    store.server[{"CloudSaves", "u1"}] = DocumentValue(DocumentMap{{"Coins", 1}});
    store.script.next["Set"].push_back(FakeReply::Delay(2));
    auto write = store.Set("CloudSaves", "u1", DocumentValue(DocumentMap{{"Coins", 2}}));
    EXPECT_FALSE(write.IsCompleted());

    const auto local = store.Get("CloudSaves", "u1", ReadSource::Default);
    EXPECT_EQ((*local.Outcome()).Value().data, DocumentValue(DocumentMap{{"Coins", 2}})) << "this device's write";
    // A server read still returns the old value of 1, but flags that this device has a write on
    // its way.
    const auto server = store.Get("CloudSaves", "u1", ReadSource::Server);
    EXPECT_EQ((*server.Outcome()).Value().data, DocumentValue(DocumentMap{{"Coins", 1}}));
    EXPECT_TRUE((*server.Outcome()).Value().hasPendingWrites);

    // Together the two steps make exactly the delay of 2, and both are exact in binary, so the
    // write lands right on its due time.
    store.script.Advance(1.5);
    EXPECT_FALSE(write.IsCompleted());
    store.script.Advance(0.5);
    ASSERT_TRUE(write.IsCompleted());
    EXPECT_TRUE(*write.Outcome());
    EXPECT_TRUE(store.pending.empty());
    EXPECT_EQ(store.server.at({"CloudSaves", "u1"}), DocumentValue(DocumentMap{{"Coins", 2}}));
    EXPECT_EQ(store.script.calls,
              (std::vector<std::string>{"Set CloudSaves/u1", "Get CloudSaves/u1 Default", "Get CloudSaves/u1 Server"}));
}

TEST(FakeCloudServicesTest, ScriptedFailuresCarryTheirKindAndCodeAndOfflineFailsTheNetwork) {
    Platform::FakeAuthService auth;
    auth.script.next["SignInAnonymously"].push_back(
        FakeReply::Fail(CloudError::Backend(Platform::AuthErrorCodes::NETWORK_REQUEST_FAILED, "no network")));
    auto failed = auth.SignInAnonymously();
    // The outcome can be read straight away because a scripted failure without a delay completes
    // inside the call.
    ASSERT_FALSE(*failed.Outcome());
    EXPECT_EQ((*failed.Outcome()).Error().code, Platform::AuthErrorCodes::NETWORK_REQUEST_FAILED);
    EXPECT_TRUE(*auth.SignInAnonymously().Outcome()) << "the scripted reply is used once";

    auth.offline = true;
    EXPECT_EQ((*auth.SignInAnonymously().Outcome()).Error().code, Platform::AuthErrorCodes::NETWORK_REQUEST_FAILED);
    Platform::FakeDocumentStore store;
    store.offline = true;
    // The offline write reports failure at once but is kept, and Reconnect below then puts it on
    // the server.
    auto write = store.Set("CloudSaves", "u1", DocumentValue(1));
    EXPECT_EQ((*write.Outcome()).Error().kind, CloudError::UNAVAILABLE);
    EXPECT_EQ((*store.Get("CloudSaves", "u1", ReadSource::Server).Outcome()).Error().kind, CloudError::UNAVAILABLE);
    store.Reconnect();
    EXPECT_EQ(store.server.at({"CloudSaves", "u1"}), DocumentValue(1)) << "the write waited for the connection";
    // Tried after reconnecting, so the error is about the document name with its slash and not
    // about the network.
    EXPECT_EQ((*store.Set("CloudSaves", "../u1", DocumentValue(1)).Outcome()).Error().kind, CloudError::INVALID);
}

} // namespace
