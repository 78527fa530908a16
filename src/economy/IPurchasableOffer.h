#pragma once

#include <string>

#include "engine/core/DateTime.h"

namespace Kivvy {

// An offer as analytics reports it; the shop's offers and the lucky wheel's ticket packs implement it.
class IPurchasableOffer {
public:
    virtual ~IPurchasableOffer() = default;

    // The offer's own id, which doubles as its analytics id ("vip_pack", "special_offer_3"...).
    virtual std::string OfferId() const = 0;
    // The store item id of the purchase.
    virtual std::string IAPId() const = 0;
    // When the offer became available.
    virtual Engine::DateTime DateTimeEnabled() const = 0;
};

} // namespace Kivvy
