#pragma once

#include <string>
#include <vector>

#include "platform/StoreService.h"

namespace Platform {

// The tests' store: each purchase ends as the test asks, at once, or later when it calls Finish. Pending
// deliveries live in this object, so a test keeps them over a restart of the game by keeping the store.
class FakeStoreService final : public StoreService {
public:
    enum class Mode { Deliver, Cancel, Fail, Late };

    const std::vector<StoreProduct>& Catalogue() const override { return catalogue; }
    void Purchase(const std::string& productId) override;
    std::vector<std::string> PendingDeliveries() const override { return pending; }
    void Acknowledge(const std::string& productId) override;

    // Ends the oldest late purchase of the item; false when none waits.
    bool Finish(const std::string& productId, PurchaseOutcome outcome);

    std::vector<StoreProduct> catalogue;
    Mode mode = Mode::Deliver;
    std::vector<std::string> requests;     // every purchase asked for, in order
    std::vector<std::string> late;         // purchases still waiting for Finish
    std::vector<std::string> pending;      // delivered, not acknowledged
    std::vector<std::string> acknowledged; // in order
};

} // namespace Platform
