#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Platform {

// One item of the store's catalogue with the price text the store shows for it.
struct StoreProduct {
    std::string id;
    std::string priceLabel;
};

enum class PurchaseOutcome { Delivered, Cancelled, Failed };

// The in-app store. A purchase reports its outcome through onPurchaseResult, at once or later. A delivered item
// stays pending in the store, across restarts, until the game acknowledges it.
class StoreService {
public:
    virtual ~StoreService() = default;

    virtual const std::vector<StoreProduct>& Catalogue() const = 0;
    virtual void Purchase(const std::string& productId) = 0;
    // Delivered and not yet acknowledged, oldest first; an item bought twice appears twice.
    virtual std::vector<std::string> PendingDeliveries() const = 0;
    // Removes one pending delivery of the item.
    virtual void Acknowledge(const std::string& productId) = 0;

    // The price text of an item; empty for one the catalogue does not hold.
    std::string PriceLabel(const std::string& productId) const {
        for (const StoreProduct& product : Catalogue()) {
            if (product.id == productId) {
                return product.priceLabel;
            }
        }
        return {};
    }

    std::function<void(const std::string& productId, PurchaseOutcome outcome)> onPurchaseResult;
};

} // namespace Platform
