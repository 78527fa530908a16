/*
 * Checks a wheel payload and answers questions about an accepted one. Tier::OnDeserialized first
 * joins the two places a tier's rewards can come from, because Validate compares the joined list
 * with the wheel's slots. Validate stops at the first broken rule and leaves one message in the
 * error. It also parses the start and end texts into the window that IsRunningAt reads, so it has
 * to succeed before IsRunningAt is asked.
 */
#include "economy/LuckyWheelPayload.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "shell/CurrencyType.h"

namespace Kivvy {

namespace {

// The shortest text that reads back to the value, as the invariant culture writes it: "100", "0.01", "NaN".
std::string NumberText(double value) {
    // to_chars would write "nan" and "inf", so the values that are not finite are spelled out by
    // hand.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough. No
    // terminating zero is written, which is why the string is cut at the returned end.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// An empty text counts as blank too, since all_of is true for an empty range.
bool IsBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

bool Contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Fills the error and refuses, so each rule reads as one line.
bool Fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

// The match is exact, including case; an unknown name gives nullopt, not a default currency.
std::optional<CurrencyType> ParseCurrencyTypeName(std::string_view name) {
    for (const auto& [type, typeName] : CURRENCY_TYPE_NAMES) {
        if (typeName == name) {
            return type;
        }
    }
    return std::nullopt;
}

std::string Reward::ToString() const {
    return "Reward { Name: " + Name + ", Amount: " + std::to_string(Amount) + ", Probability: " +
           NumberText(Probability) + " }";
}

// Puts the rewards from listedAsRewards in front of those in Wheel: with A and B in the first and
// C in the second, Wheel becomes A, B, C. When listedAsRewards is empty, Wheel stays as it was.
void Tier::OnDeserialized() {
    if (listedAsRewards.empty()) {
        return;
    }
    listedAsRewards.insert(listedAsRewards.end(), std::make_move_iterator(Wheel.begin()),
                           std::make_move_iterator(Wheel.end()));
    Wheel = std::move(listedAsRewards);
    // A moved-from vector has no guaranteed content; clearing it makes a second call return at
    // once instead of joining the lists again.
    listedAsRewards.clear();
}

bool LuckyWheelPayload::Validate(int wheelSlots, const std::vector<std::string>& iconKeys, std::string& error) {
    error.clear();
    if (WheelId < 1) {
        return Fail(error, "WheelId must be a positive number, not " + std::to_string(WheelId));
    }
    // On success this fills the window member, which is why Validate cannot be const; on failure
    // TryParse has been handed the error to fill.
    if (!UtcWindow::TryParse(StartUtc, EndUtc, window, error)) {
        return false;
    }
    if (FirstRunTickets < 0) {
        return Fail(error, "FirstRunTickets is negative (" + std::to_string(FirstRunTickets) + ")");
    }
    if (RewardTypes.empty()) {
        return Fail(error, "RewardTypes is empty");
    }
    // Empty entries must be refused here, because the segment check further down reads the name of
    // every reward type without testing it.
    for (const std::optional<RewardType>& type : RewardTypes) {
        if (!type) {
            return Fail(error, "RewardTypes has an empty entry");
        }
        if (!IsCurrencyTypeName(type->Name)) {
            return Fail(error, "reward type " + Quoted(type->Name) + " is not a CurrencyType");
        }
        if (!Contains(iconKeys, type->Icon)) {
            return Fail(error, "icon " + Quoted(type->Icon) + " of reward type " + Quoted(type->Name) +
                                   " is not in the prefab");
        }
    }
    if (Tiers.empty()) {
        return Fail(error, "Tiers is empty");
    }
    for (std::size_t t = 0; t < Tiers.size(); ++t) {
        const std::string index = std::to_string(t);
        const std::optional<Kivvy::Tier>& tier = Tiers[t];
        if (!tier) {
            return Fail(error, "tier " + index + " is empty");
        }
        if (tier->RequiredSpins < 1 || tier->RequiredSpins > MaxRequiredSpins) {
            return Fail(error, "tier " + index + " requires " + std::to_string(tier->RequiredSpins) + " spins");
        }
        // A missing bonus is reported with an empty name, so one message covers both a missing
        // reward and an unknown currency.
        const std::string bonusType = tier->Reward ? tier->Reward->Type : "";
        if (!tier->Reward || !IsCurrencyTypeName(bonusType)) {
            return Fail(error, "tier " + index + " reward type " + Quoted(bonusType) + " is not a CurrencyType");
        }
        // Zero is accepted, so a tier can have a bonus that pays nothing; the same holds for the
        // segments below.
        if (tier->Reward->Amount < 0) {
            return Fail(error, "tier " + index + " bonus pays " + std::to_string(tier->Reward->Amount) + " " +
                                   Quoted(bonusType));
        }
        // The size is cast to a signed type so that a negative slot count compares as negative and
        // matches no list, instead of turning into a huge unsigned number.
        if (static_cast<long long>(tier->Wheel.size()) != wheelSlots) {
            return Fail(error, "tier " + index + " has " + std::to_string(tier->Wheel.size()) +
                                   " rewards, the wheel has " + std::to_string(wheelSlots) + " segments");
        }
        for (const std::optional<Kivvy::Reward>& segment : tier->Wheel) {
            if (!segment) {
                return Fail(error, "tier " + index + " has an empty segment");
            }
            // Written so that a value that is not a number fails too.
            if (!(segment->Probability > 0 && segment->Probability <= MaxProbability)) {
                return Fail(error, "tier " + index + " has probability " + NumberText(segment->Probability) +
                                       " on " + Quoted(segment->Name));
            }
            if (segment->Amount < 0) {
                return Fail(error, "tier " + index + " pays " + std::to_string(segment->Amount) + " on " +
                                       Quoted(segment->Name));
            }
            // Segments are linked to reward types by exact name. As every listed type is a known
            // currency with a known icon, a segment that passes has both as well.
            const bool listed = std::any_of(RewardTypes.begin(), RewardTypes.end(), [&](const auto& type) {
                return type->Name == segment->Name;
            });
            if (!listed) {
                return Fail(error, "tier " + index + " pays " + Quoted(segment->Name) + ", which is not in RewardTypes");
            }
        }
    }
    const std::string maxRotationText = std::to_string(MaxRotationCount);
    // An absent value passes here; the view's default takes its place in the comparison below.
    if (MinRotations && (*MinRotations < 1 || *MinRotations > MaxRotationCount)) {
        return Fail(error, "MinRotations is not between 1 and " + maxRotationText + " (" +
                               std::to_string(*MinRotations) + ")");
    }
    if (MaxRotations && (*MaxRotations < 1 || *MaxRotations > MaxRotationCount)) {
        return Fail(error, "MaxRotations is not between 1 and " + maxRotationText + " (" +
                               std::to_string(*MaxRotations) + ")");
    }
    // Checked with the view's values in place of an absent end: one end alone may cross the other.
    const int minRotations = MinRotationsOr(DefaultMinRotations);
    // For example, a payload that gives only MinRotations, and sets it above DefaultMaxRotations,
    // is refused although that number alone is within range.
    const int maxRotations = MaxRotationsOr(DefaultMaxRotations);
    if (maxRotations < minRotations) {
        return Fail(error, "MaxRotations (" + std::to_string(maxRotations) + ") is below MinRotations (" +
                               std::to_string(minRotations) + ")");
    }
    // Negating the accepted range also refuses NaN, for which both comparisons are false. An
    // absent duration is accepted.
    if (SpinDuration && !(*SpinDuration > 0 && *SpinDuration <= MaxSpinDuration)) {
        return Fail(error, "SpinDuration must be above 0 and at most " + NumberText(MaxSpinDuration) +
                               " seconds, not " + NumberText(*SpinDuration));
    }
    // No offers at all is valid; the loop then has nothing to check.
    for (std::size_t o = 0; o < TicketOffers.size(); ++o) {
        const std::optional<Kivvy::TicketOffer>& offer = TicketOffers[o];
        if (!offer) {
            return Fail(error, "ticket offer " + std::to_string(o) + " is empty");
        }
        if (IsBlankText(offer->ProductId)) {
            return Fail(error, "ticket offer " + std::to_string(o) + " has no ProductId");
        }
        // Only entries before this one are searched. They have already passed the test for empty
        // entries, so they can be read directly, and for the first offer the range is empty. Of
        // two equal ids, the second one triggers the error.
        const bool repeated = std::any_of(TicketOffers.begin(), TicketOffers.begin() + static_cast<std::ptrdiff_t>(o),
                                          [&](const auto& earlier) { return earlier->ProductId == offer->ProductId; });
        if (repeated) {
            return Fail(error, "ticket offer " + Quoted(offer->ProductId) + " appears more than once");
        }
        if (offer->Amount < 1) {
            return Fail(error, "ticket offer " + Quoted(offer->ProductId) + " grants " + std::to_string(offer->Amount) +
                                   " tickets");
        }
        if (!Contains(iconKeys, offer->Icon)) {
            return Fail(error, "icon " + Quoted(offer->Icon) + " of ticket offer " + Quoted(offer->ProductId) +
                                   " is not in the prefab");
        }
    }
    return true;
}

// The switch and the window must both allow it: a wheel with IsActive off is not running even
// inside its dates.
bool LuckyWheelPayload::IsRunningAt(Engine::DateTime utcNow) const {
    return IsActive && window.Contains(utcNow);
}

// The result points into TicketOffers, so the caller must keep the payload alive while using it.
// An unknown id gives null. In a validated payload the ids are unique, so the first match is the
// only one.
const Kivvy::TicketOffer* LuckyWheelPayload::FindTicketOffer(std::string_view productId) const {
    for (const std::optional<Kivvy::TicketOffer>& offer : TicketOffers) {
        if (offer && offer->ProductId == productId) {
            return &*offer;
        }
    }
    return nullptr;
}

} // namespace Kivvy
