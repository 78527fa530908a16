/*
 * Tests how a paid item travels from the store to the player: bought, delivered, granted, then
 * acknowledged. The router asks the store to sell and runs the grant bound to the item when a
 * delivery arrives. It acknowledges only a grant that returned true, so a delivery stays pending
 * in the store until it has taken effect. Most tests use a fake store whose mode picks the
 * outcome; the last one drives the local test store, which asks a question before it delivers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/PaidItems.h"
#include "engine/store/PreferenceStore.h"
#include "platform/FakeStoreService.h"
#include "platform/LocalTestStoreService.h"

namespace {

using Platform::FakeStoreService;
using Platform::PurchaseOutcome;

// The router over a fake store, with a grant that counts and records what it saw of the store.
struct PaidItemsFixture : ::testing::Test {
    // The router works on the fixture's store and flag, so replacing it plays a restart in which
    // the store keeps its deliveries.
    void MakeRouter() { items = std::make_unique<Kivvy::PaidItems>(store, purchaseOccured); }
    void BindCounting(bool result = true) {
        items->Bind("pack", [this, result] {
            ++grants;
            // Taken inside the grant: a count of 1 shows that the delivery was still
            // unacknowledged while the grant ran.
            pendingAtGrant = store.pending.size();
            return result;
        });
    }

    // Declared before the router, so it is destroyed after it.
    FakeStoreService store;
    bool purchaseOccured = false;
    std::unique_ptr<Kivvy::PaidItems> items;
    int grants = 0;
    std::size_t pendingAtGrant = 0;
    std::vector<std::string> granted;
};

TEST_F(PaidItemsFixture, ADeliveredItemIsGrantedOnceThenAcknowledged) {
    MakeRouter();
    BindCounting();
    Engine::ScopedConnection link = items->onItemGranted.Add([this](const std::string& id) { granted.push_back(id); });

    // The fake store answers within the call by default, so the grant has already run when Buy
    // returns.
    EXPECT_TRUE(items->Buy("pack"));

    EXPECT_EQ(grants, 1);
    EXPECT_EQ(pendingAtGrant, 1u) << "acknowledged only after the grant ran";
    EXPECT_TRUE(store.pending.empty());
    EXPECT_EQ(store.acknowledged, std::vector<std::string>{"pack"});
    EXPECT_EQ(granted, std::vector<std::string>{"pack"});
    EXPECT_TRUE(purchaseOccured);
    // Asking again finds nothing pending, because the delivery was acknowledged.
    items->GrantPending();
    EXPECT_EQ(grants, 1) << "never granted twice";
}

TEST_F(PaidItemsFixture, CancelledAndFailedPurchasesGrantNothing) {
    MakeRouter();
    BindCounting();
    int cancelled = 0;
    int failed = 0;
    Engine::ScopedConnection cancelLink = items->onPurchaseCancelled.Add([&](const std::string&) { ++cancelled; });
    Engine::ScopedConnection failLink = items->onPurchaseFailed.Add([&](const std::string&) { ++failed; });
    for (const auto mode : {FakeStoreService::Mode::Cancel, FakeStoreService::Mode::Fail}) {
        store.mode = mode;
        // Buy returns true even when the purchase is cancelled or fails. It says that the request
        // went to the store, not how it ended; the signals tell that.
        EXPECT_TRUE(items->Buy("pack"));
    }
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(purchaseOccured);
    EXPECT_TRUE(store.pending.empty());
}

TEST_F(PaidItemsFixture, ALateDeliveryIsGrantedWhenItArrives) {
    MakeRouter();
    BindCounting();
    // In this mode the store takes the request and stays silent until Finish is called.
    store.mode = FakeStoreService::Mode::Late;
    EXPECT_TRUE(items->Buy("pack"));
    EXPECT_EQ(grants, 0);
    EXPECT_TRUE(store.Finish("pack", PurchaseOutcome::Delivered));
    EXPECT_EQ(grants, 1);
    EXPECT_TRUE(store.pending.empty());
}

TEST_F(PaidItemsFixture, ADeliveryBeforeItsGrantIsReadyIsKeptAcrossARestart) {
    MakeRouter();
    store.mode = FakeStoreService::Mode::Late;
    BindCounting();
    EXPECT_TRUE(items->Buy("pack"));
    items->Unbind("pack"); // the receiver went away before the store answered
    EXPECT_TRUE(store.Finish("pack", PurchaseOutcome::Delivered));
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(store.pending.size(), 1u);

    // The game restarts over the same store; the grant is bound once the receiver is ready.
    items.reset();
    // The old router was reset first. Assigning over it would build the new one while the old one
    // still existed on the same store.
    MakeRouter();
    EXPECT_EQ(store.pending.size(), 1u);
    // Binding a grant is itself what picks up a waiting delivery; no new purchase and no call to
    // GrantPending is needed.
    BindCounting();
    EXPECT_EQ(grants, 1);
    EXPECT_TRUE(store.pending.empty());
    EXPECT_TRUE(purchaseOccured);
}

TEST_F(PaidItemsFixture, AGrantThatCannotTakeEffectKeepsTheDeliveryForALaterTry) {
    MakeRouter();
    BindCounting(false);
    EXPECT_TRUE(items->Buy("pack"));
    // The grant did run, but it returned false, so the delivery is neither acknowledged nor
    // dropped.
    EXPECT_EQ(grants, 1);
    EXPECT_EQ(store.pending.size(), 1u);
    EXPECT_TRUE(store.acknowledged.empty());
    // Binding the same id again replaces the refusing grant and tries the kept delivery at once,
    // which brings the count to 2.
    BindCounting(true);
    EXPECT_EQ(grants, 2);
    EXPECT_TRUE(store.pending.empty());
}

TEST_F(PaidItemsFixture, NothingIsSoldWithoutAGrantOrWhileNotForSale) {
    MakeRouter();
    EXPECT_FALSE(items->Buy("pack"));
    bool sellable = false;
    // The last argument is asked on each Buy, and it captures the flag by reference. Flipping the
    // flag later therefore opens the sale without a new binding.
    items->Bind(
        "pack", [] { return true; }, [&] { return sellable; });
    EXPECT_FALSE(items->Buy("pack"));
    // Both refusals happen before the store hears of them, so the player cannot pay for something
    // that would not be granted.
    EXPECT_TRUE(store.requests.empty());
    sellable = true;
    EXPECT_TRUE(items->Buy("pack"));
    EXPECT_EQ(store.requests.size(), 1u);
}

TEST(LocalTestStoreServiceTest, AsksBeforeDeliveringAndKeepsDeliveriesInThePreferences) {
    auto preferences = Engine::PreferenceStore::InMemory();
    std::vector<std::string> questions;
    std::function<void(bool)> answer;
    // Keeps the reply instead of answering, so the test decides when and how the player responds.
    auto ask = [&](const std::string& question, std::function<void(bool)> reply) {
        questions.push_back(question);
        answer = std::move(reply);
    };
    std::vector<std::pair<std::string, PurchaseOutcome>> results;
    {
        Platform::LocalTestStoreService store(*preferences, {{"pack", "$0.99"}}, ask);
        store.onPurchaseResult = [&](const std::string& id, PurchaseOutcome outcome) {
            results.emplace_back(id, outcome);
        };
        store.Purchase("pack");
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find("local test store"), std::string::npos);
        EXPECT_NE(questions[0].find("$0.99"), std::string::npos);
        answer(false);
        store.Purchase("pack");
        answer(true);
        // An item without a price fails on its own, without the test giving an answer.
        store.Purchase("unknown");
    }
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].second, PurchaseOutcome::Cancelled);
    EXPECT_EQ(results[1].second, PurchaseOutcome::Delivered);
    EXPECT_EQ(results[2].second, PurchaseOutcome::Failed);

    // A new store over the same preferences still holds the delivery until it is acknowledged.
    Platform::LocalTestStoreService reopened(*preferences, {{"pack", "$0.99"}}, ask);
    // A single entry: the cancelled attempt left nothing behind, and the delivered one outlived
    // the store object because the preferences hold it.
    EXPECT_EQ(reopened.PendingDeliveries(), std::vector<std::string>{"pack"});
    reopened.Acknowledge("pack");
    EXPECT_TRUE(reopened.PendingDeliveries().empty());
}

} // namespace
