#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"

namespace Platform {
class StoreService;
}

namespace Kivvy {

// Routes the store's deliveries to the grants of the paid items. A delivery whose grant is not bound yet stays
// pending in the store and is granted when the grant is bound (or at GrantPending); the store is told only
// once the grant has taken effect, so nothing paid for is lost, also across a restart.
class PaidItems {
public:
    // True when the item took effect; false keeps the delivery pending for a later try.
    using Grant = std::function<bool()>;
    // Whether the item may be bought now.
    using Sellable = std::function<bool()>;

    PaidItems(Platform::StoreService& store, bool& purchaseOccured);
    ~PaidItems();
    PaidItems(const PaidItems&) = delete;
    PaidItems& operator=(const PaidItems&) = delete;

    // Deliveries of the item that were waiting are granted at once.
    void Bind(const std::string& productId, Grant grant, Sellable sellable = {});
    void Unbind(const std::string& productId);
    bool IsBound(const std::string& productId) const { return bindings.contains(productId); }
    // Asks the store for the item; false (nothing asked) without a grant or while it is not for sale.
    bool Buy(const std::string& productId);
    // Tries every pending delivery whose grant is bound, oldest first.
    void GrantPending();
    std::string PriceLabel(const std::string& productId) const;

    Engine::Event<const std::string&> onItemGranted;
    Engine::Event<const std::string&> onPurchaseCancelled;
    Engine::Event<const std::string&> onPurchaseFailed;

private:
    struct Binding {
        Grant grant;
        Sellable sellable;
    };

    void OnPurchaseResult(const std::string& productId, int outcome);
    bool TryGrant(const std::string& productId);

    Platform::StoreService& store;
    bool& purchaseOccured;
    std::map<std::string, Binding, std::less<>> bindings;
};

} // namespace Kivvy
