/*
 * Ends purchases the way the current mode says and reports them through the optional
 * onPurchaseResult callback. Purchase records the request, then either answers at once or parks
 * the item in late for Finish; a delivered item stays in pending until Acknowledge moves it on.
 */
#include "platform/FakeStoreService.h"

#include <algorithm>

namespace Platform {

void FakeStoreService::Purchase(const std::string& productId) {
    requests.push_back(productId);
    switch (mode) {
    case Mode::Deliver:
        // Filled before the callback, so a listener that calls Acknowledge from inside it finds
        // the item.
        pending.push_back(productId);
        if (onPurchaseResult) {
            onPurchaseResult(productId, PurchaseOutcome::Delivered);
        }
        break;
    case Mode::Cancel:
        if (onPurchaseResult) {
            onPurchaseResult(productId, PurchaseOutcome::Cancelled);
        }
        break;
    case Mode::Fail:
        if (onPurchaseResult) {
            onPurchaseResult(productId, PurchaseOutcome::Failed);
        }
        break;
    case Mode::Late:
        late.push_back(productId);
        break;
    }
}

void FakeStoreService::Acknowledge(const std::string& productId) {
    const auto found = std::find(pending.begin(), pending.end(), productId);
    if (found != pending.end()) {
        // One entry goes per call: an item delivered twice needs two acknowledgements. An unknown
        // id changes nothing.
        pending.erase(found);
        acknowledged.push_back(productId);
    }
}

bool FakeStoreService::Finish(const std::string& productId, PurchaseOutcome outcome) {
    const auto found = std::find(late.begin(), late.end(), productId);
    if (found == late.end()) {
        return false;
    }
    late.erase(found);
    if (outcome == PurchaseOutcome::Delivered) {
        pending.push_back(productId);
    }
    if (onPurchaseResult) {
        onPurchaseResult(productId, outcome);
    }
    return true;
}

} // namespace Platform
