/*
 * Sells catalogue items by asking a yes/no question, and keeps each sold item in a list of pending
 * deliveries in the preference store. Purchase appends to that list and Acknowledge takes one
 * entry off. The list has no copy in this class: each change reads the stored text, edits it and
 * writes it all back through WritePending, so the preference store must outlive this service.
 */
#include "platform/LocalTestStoreService.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace Platform {

LocalTestStoreService::LocalTestStoreService(Engine::PreferenceStore& preferences, std::vector<StoreProduct> catalogue,
                                             Ask ask)
    : preferences(preferences), catalogue(std::move(catalogue)), ask(std::move(ask)) {}

// The price lookup doubles as the check that the item exists, so an item listed with an empty
// price label is refused as well.
void LocalTestStoreService::Purchase(const std::string& productId) {
    const std::string price = PriceLabel(productId);
    if (price.empty()) {
        Engine::Log::Warning("[LocalTestStoreService] Unknown item " + productId);
        if (onPurchaseResult) {
            onPurchaseResult(productId, PurchaseOutcome::Failed);
        }
        return;
    }
    // Without a question nobody can agree to the purchase, and calling an empty std::function
    // would throw.
    if (!ask) {
        if (onPurchaseResult) {
            onPurchaseResult(productId, PurchaseOutcome::Failed);
        }
        return;
    }
    const std::string question =
        "This is a local test store: nothing is charged. Buy " + productId + " for " + price + "?";
    // The answer may come after this call has returned, so the id is captured by value. The
    // service itself is captured by pointer and must still exist when the answer comes.
    ask(question, [this, productId](bool buy) {
        if (!buy) {
            if (onPurchaseResult) {
                onPurchaseResult(productId, PurchaseOutcome::Cancelled);
            }
            return;
        }
        // Written before the game hears of it, so a crash in between keeps the delivery.
        std::vector<std::string> pending = PendingDeliveries();
        // The list was read when the answer came, not when the question was asked, so changes made
        // in between are kept. Appending keeps it oldest first.
        pending.push_back(productId);
        WritePending(pending);
        if (onPurchaseResult) {
            onPurchaseResult(productId, PurchaseOutcome::Delivered);
        }
    });
}

// The stored text holds one id per line: "a\nb\na\n" reads as a, b, a. An id must therefore not
// contain a line break. No text gives an empty list.
std::vector<std::string> LocalTestStoreService::PendingDeliveries() const {
    std::vector<std::string> pending;
    std::istringstream lines(preferences.GetString(PENDING_KEY));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) {
            pending.push_back(line);
        }
    }
    return pending;
}

void LocalTestStoreService::Acknowledge(const std::string& productId) {
    std::vector<std::string> pending = PendingDeliveries();
    // Only the first match goes: acknowledging a in a, b, a leaves b, a. An id that is not pending
    // returns without a write.
    const auto found = std::find(pending.begin(), pending.end(), productId);
    if (found == pending.end()) {
        return;
    }
    pending.erase(found);
    WritePending(pending);
}

void LocalTestStoreService::WritePending(const std::vector<std::string>& pending) {
    std::string text;
    for (const std::string& id : pending) {
        text += id + "\n";
    }
    preferences.SetString(PENDING_KEY, text);
    if (!preferences.Flush()) {
        Engine::Log::Warning(
            "[LocalTestStoreService] Pending deliveries kept in memory only: the store was not written");
    }
}

} // namespace Platform
