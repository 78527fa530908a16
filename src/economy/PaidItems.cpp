/*
 * Connects store purchases to the code that hands out the items. Buy only starts a purchase; the
 * result comes back through the store's callback, and a delivery then goes through TryGrant. Bind
 * and GrantPending feed deliveries still waiting in the store into that same step, so
 * acknowledging and announcing an item happen in one place. The caller's purchaseOccured flag is
 * shared by reference and must outlive this object.
 */
#include "economy/PaidItems.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "platform/StoreService.h"

namespace Kivvy {

PaidItems::PaidItems(Platform::StoreService& store, bool& purchaseOccured)
    : store(store), purchaseOccured(purchaseOccured) {
    // The header does not know the store's outcome enum, so the outcome crosses as an int and is
    // cast back in OnPurchaseResult.
    store.onPurchaseResult = [this](const std::string& productId, Platform::PurchaseOutcome outcome) {
        OnPurchaseResult(productId, static_cast<int>(outcome));
    };
}

PaidItems::~PaidItems() {
    // The callback captures this object, so it must be cleared before the object goes; the store
    // has to outlive it.
    store.onPurchaseResult = nullptr;
}

void PaidItems::Bind(const std::string& productId, Grant grant, Sellable sellable) {
    bindings[productId] = Binding{std::move(grant), std::move(sellable)};
    for (const std::string& pending : store.PendingDeliveries()) {
        // Each waiting entry of this product runs the grant once, and the first refusal ends the
        // loop, leaving the rest pending.
        if (pending == productId && !TryGrant(pending)) {
            break;
        }
    }
}

void PaidItems::Unbind(const std::string& productId) {
    const auto found = bindings.find(productId);
    if (found != bindings.end()) {
        bindings.erase(found);
    }
}

bool PaidItems::Buy(const std::string& productId) {
    const auto found = bindings.find(productId);
    if (found == bindings.end()) {
        Engine::Log::Warning("[PaidItems] Nothing grants " + productId + ", so it is not sold");
        return false;
    }
    // No predicate means no sale restriction; calling an empty std::function would throw, hence
    // the first test.
    if (found->second.sellable && !found->second.sellable()) {
        Engine::Log::Info("[PaidItems] " + productId + " is not for sale now");
        return false;
    }
    store.Purchase(productId);
    return true;
}

void PaidItems::GrantPending() {
    for (const std::string& pending : store.PendingDeliveries()) {
        if (bindings.contains(pending)) {
            (void)TryGrant(pending);
        }
    }
}

std::string PaidItems::PriceLabel(const std::string& productId) const {
    return store.PriceLabel(productId);
}

void PaidItems::OnPurchaseResult(const std::string& productId, int outcome) {
    switch (static_cast<Platform::PurchaseOutcome>(outcome)) {
    case Platform::PurchaseOutcome::Delivered:
        if (!bindings.contains(productId)) {
            Engine::Log::Info("[PaidItems] " + productId + " waits in the store until its grant is ready");
            return;
        }
        (void)TryGrant(productId);
        return;
    case Platform::PurchaseOutcome::Cancelled:
        onPurchaseCancelled.Raise(productId);
        return;
    case Platform::PurchaseOutcome::Failed:
        Engine::Log::Warning("[PaidItems] The purchase of " + productId + " failed");
        onPurchaseFailed.Raise(productId);
        return;
    }
}

bool PaidItems::TryGrant(const std::string& productId) {
    const auto found = bindings.find(productId);
    if (found == bindings.end() || !found->second.grant) {
        return false;
    }
    // Set before the grant runs, so it stays true even when the grant refuses and the delivery
    // remains pending.
    purchaseOccured = true;
    // The grant may unbind items, so it runs on its own copy.
    const Grant grant = found->second.grant;
    if (!grant()) {
        Engine::Log::Warning("[PaidItems] " + productId + " could not be granted now; it stays pending");
        return false;
    }
    // Acknowledged only after the grant succeeded; doing it earlier would lose the item if the
    // grant refused. Listeners hear of it last.
    store.Acknowledge(productId);
    onItemGranted.Raise(productId);
    return true;
}

} // namespace Kivvy
