/*
 * Holds what one offer keeps between runs and lists it under its save keys through Members; the
 * offer system matches records to offers by id and copies the fields both ways.
 */
#pragma once

#include <optional>
#include <string>

#include "engine/core/DateTime.h"

namespace Kivvy {

// The saved state of one special offer.
class SpecialOffersSaveData {
public:
    // Values of specialOfferState.
    static constexpr int CHECKING_CONDITIONS = 0;
    // These numbers are cast directly to and from SpecialOfferState, so both must keep the same
    // values.
    static constexpr int VISIBLE = 1;
    static constexpr int ON_COOLDOWN = 2;
    static constexpr int PURCHASED = 3;

    std::optional<std::string> specialOfferId;
    int specialOfferState = CHECKING_CONDITIONS;
    // The expiry while visible, otherwise the end of the timed rest.
    Engine::DateTime specialOfferDate;
    int specialOfferTimesGenerated = 0;
    int specialOfferLevel = 0;

    template <class A> void Members(A& a) {
        // The key is spelled differently from the field; changing it would orphan the ids in
        // existing saves.
        a("specialOffersId", specialOfferId);
        a("specialOfferState", specialOfferState);
        a("specialOfferDate", specialOfferDate);
        a("specialOfferTimesGenerated", specialOfferTimesGenerated);
        a("specialOfferLevel", specialOfferLevel);
    }
};

} // namespace Kivvy
