/*
 * Runs a vertical carousel of offer tiles that advances on a timer, follows drags and reacts to
 * offers coming and going. specialOffers keeps the authored entries, while specialOffersTransforms
 * lists the shown ones; the current index points into the shown list and is -1 when that is empty.
 * Load rebuilds the shown list. The spawn and removal handlers edit it in place, then restack the
 * tiles, set the index and update the section's visibility. A flag keeps the carousel's own
 * scrolling from being taken for a drag.
 */
#include "ui/SpecialOffersMechanic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "economy/SpecialOffersSystem.h"
#include "engine/ui/ScrollView.h"
#include "shell/Game.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/SpecialOfferTile.h"

namespace Kivvy {

SpecialOffersMechanic::SpecialOffersMechanic(std::vector<ButtonOfferIAPPair> specialOffers,
                                             Engine::Weak<Engine::ScrollView> specialOffersScrollView, Game& game,
                                             SpecialOffersSystem& specialOffersSystem, std::function<bool()> shopShown,
                                             Engine::Weak<Engine::Node> section, Engine::Weak<Engine::Node> menuButton,
                                             const Engine::Assets* assets)
    : specialOffers(std::move(specialOffers)), specialOffersScrollView(std::move(specialOffersScrollView)), game(game),
      specialOffersSystem(specialOffersSystem), shopShown(std::move(shopShown)), section(std::move(section)),
      menuButton(std::move(menuButton)), assets(assets), nextSpecialOfferTime(game.UtcNow()) {
    // The parameter of the same name has been moved from in the initialiser list, so the member
    // must be read here.
    if (Engine::ScrollView* view = this->specialOffersScrollView.Get()) {
        scrollLink = view->onValueChanged.Add([this](Engine::Vector2) { OnScrolled(); });
    }
    spawnedLink = specialOffersSystem.onSpecialOfferSpawned.Add([this](SpecialOffer& offer) { OnSpawned(offer); });
    removedLink = specialOffersSystem.onSpecialOfferRemoved.Add(
        [this](SpecialOffer& offer, SpecialOfferState) { OnRemoved(offer); });
}

// One entry is as high as the scroll view itself. Without a view the height is 0, which Relayout
// and OnScrolled have to cope with.
float SpecialOffersMechanic::EntryHeight() const {
    const Engine::ScrollView* view = specialOffersScrollView.Get();
    return view != nullptr ? view->Rect().sizeDelta.y : 0.0f;
}

std::vector<ShopCurrencyButton*> SpecialOffersMechanic::ShownEntries() const {
    std::vector<ShopCurrencyButton*> shown;
    // Tiles that no longer exist are skipped, so the result can be shorter than
    // specialOffersTransforms.
    for (const auto& entry : specialOffersTransforms) {
        if (ShopCurrencyButton* tile = entry.Get()) {
            shown.push_back(tile);
        }
    }
    return shown;
}

// Rebuilds the shown list from the offers' current states, then returns to the first entry. Hidden
// tiles are filled as well, so OnSpawned only has to activate and place them. The visibility of
// the section is not touched here; CheckSpecialOffersSectionVisibility does that.
void SpecialOffersMechanic::Load() {
    specialOffersTransforms.clear();
    for (ButtonOfferIAPPair& entry : specialOffers) {
        ShopCurrencyButton* tile = entry.button.Get();
        SpecialOffer* offer = specialOffersSystem.GetSpecialOfferById(entry.IAPId);
        if (tile == nullptr || offer == nullptr) {
            continue;
        }
        const bool visible = offer->OfferCurrentState == SpecialOfferState::visible;
        tile->SetActive(visible);
        SpecialOfferTile::Load(*tile, *offer, game, assets);
        if (visible) {
            specialOffersTransforms.emplace_back(tile);
        }
    }
    Relayout();
    SetIndex(specialOffersTransforms.empty() ? -1 : 0);
    ScrollTo(currentSpecialOfferIndex);
}

void SpecialOffersMechanic::Relayout() {
    const float height = EntryHeight();
    for (std::size_t i = 0; i < specialOffersTransforms.size(); ++i) {
        if (ShopCurrencyButton* tile = specialOffersTransforms[i].Get()) {
            // Positions go negative downwards: with a height of 300, the entry at index 2 sits at
            // -600, and three entries make the content 900 high.
            tile->Rect().anchoredPosition.y = -static_cast<float>(i) * height;
        }
    }
    if (Engine::ScrollView* view = specialOffersScrollView.Get()) {
        view->Content().Rect().sizeDelta.y = static_cast<float>(specialOffersTransforms.size()) * height;
    }
}

void SpecialOffersMechanic::Tick(Engine::DateTime utcNow) {
    // nextSpecialOfferTime holds the moment the current wait began, not the moment of the next
    // move. A spawn, a removal or a drag sets it to the present and so restarts the wait.
    if ((utcNow - nextSpecialOfferTime).TotalSeconds() > TIME_BEFORE_NEXT_SPECIAL_OFFER) {
        MoveToNextSpecialOffer();
        nextSpecialOfferTime = utcNow;
    }
}

void SpecialOffersMechanic::MoveToNextSpecialOffer() {
    const int count = static_cast<int>(specialOffersTransforms.size());
    // A single entry has nowhere to move to, and an empty list would make the modulo below divide
    // by zero.
    if (count < 2) {
        return;
    }
    // With three entries, index 2 gives (2 + 1) % 3 = 0, back to the first.
    currentSpecialOfferIndex = (currentSpecialOfferIndex + 1) % count;
    ScrollTo(currentSpecialOfferIndex);
}

void SpecialOffersMechanic::ScrollTo(int index) {
    Engine::ScrollView* view = specialOffersScrollView.Get();
    if (view == nullptr || index < 0) {
        return;
    }
    const float height = EntryHeight();
    // An index of 0 or more means at least one shown entry, so the lower limit of the clamp stays
    // below the upper one for a positive height. With a height of 300 and three entries the limits
    // are -150 and 750, and index 2 scrolls to 600.
    const float contentHeight = static_cast<float>(specialOffersTransforms.size()) * height;
    // The content's top minus the entry's top, kept within half a view of either end.
    const float target = std::clamp(static_cast<float>(index) * height, -height / 2, contentHeight - height / 2);
    // If setting the position raises onValueChanged during the call, OnScrolled sees the flag and
    // leaves the index and the wait alone.
    movingByItself = true;
    view->SetContentPosition({view->ContentPosition().x, target});
    movingByItself = false;
}

void SpecialOffersMechanic::OnScrolled() {
    const Engine::ScrollView* view = specialOffersScrollView.Get();
    // Only movement during a drag may choose the entry; other position changes leave the index as
    // it was.
    if (movingByItself || view == nullptr || !view->IsDragging() || specialOffersTransforms.empty()) {
        return;
    }
    const float height = EntryHeight();
    // Entries are stacked one view high, so the one nearest the view's centre is the rounded position.
    const int nearest = height > 0 ? static_cast<int>(std::lround(view->ContentPosition().y / height)) : 0;
    // With a height of 300, an offset of 470 rounds 1.57 to entry 2. Pulling past the top to -200
    // rounds to -1, which is clamped to 0.
    SetIndex(std::clamp(nearest, 0, static_cast<int>(specialOffersTransforms.size()) - 1));
    nextSpecialOfferTime = game.UtcNow();
}

void SpecialOffersMechanic::SetIndex(int position) {
    const int count = static_cast<int>(specialOffersTransforms.size());
    // The index is kept inside the shown list, with -1 standing for no entries.
    currentSpecialOfferIndex = count == 0 ? -1 : std::clamp(position, 0, count - 1);
}

void SpecialOffersMechanic::OnSpawned(const SpecialOffer& offer) {
    // An empty shopShown counts as a hidden shop. Events skipped here are made up for by the next
    // Load, which reads the states afresh.
    if (!shopShown || !shopShown()) {
        return;
    }
    for (std::size_t i = 0; i < specialOffers.size(); ++i) {
        ShopCurrencyButton* tile = specialOffers[i].button.Get();
        if (tile == nullptr || specialOffers[i].IAPId != offer.offerId) {
            continue;
        }
        // A tile already shown must not be inserted twice, as it would then take up two places in
        // the stack. The wait is still restarted below.
        const bool listed = std::any_of(specialOffersTransforms.begin(), specialOffersTransforms.end(),
                                        [tile](const auto& entry) { return entry.Get() == tile; });
        if (!listed) {
            tile->SetActive(true);
            // At the entry's authored place among the shown ones.
            const std::size_t position = std::min(i, specialOffersTransforms.size());
            specialOffersTransforms.insert(specialOffersTransforms.begin() + static_cast<std::ptrdiff_t>(position),
                                           Engine::Weak<ShopCurrencyButton>(tile));
            Relayout();
            SetIndex(static_cast<int>(position));
            CheckSpecialOffersSectionVisibility();
        }
        break;
    }
    nextSpecialOfferTime = game.UtcNow();
}

void SpecialOffersMechanic::OnRemoved(const SpecialOffer& offer) {
    if (!shopShown || !shopShown()) {
        return;
    }
    for (ButtonOfferIAPPair& entry : specialOffers) {
        ShopCurrencyButton* tile = entry.button.Get();
        if (tile == nullptr || entry.IAPId != offer.offerId) {
            continue;
        }
        // Deactivated even when the tile is not in the shown list.
        tile->SetActive(false);
        const auto found = std::find_if(specialOffersTransforms.begin(), specialOffersTransforms.end(),
                                        [tile](const auto& shown) { return shown.Get() == tile; });
        if (found != specialOffersTransforms.end()) {
            const int position = static_cast<int>(found - specialOffersTransforms.begin());
            specialOffersTransforms.erase(found);
            Relayout();
            // The index goes to the place of the removed entry, which now holds the following one.
            // If the last was removed it falls back by one: removing index 2 of three leaves two
            // entries and gives 1.
            SetIndex(position);
        }
        CheckSpecialOffersSectionVisibility();
        break;
    }
    nextSpecialOfferTime = game.UtcNow();
}

void SpecialOffersMechanic::UpdateLabels() {
    const Engine::DateTime now = game.UtcNow();
    for (ShopCurrencyButton* tile : ShownEntries()) {
        // The offer is found through the id the tile carries; if the offer system does not return
        // one, the label stays as it is.
        if (const SpecialOffer* offer = specialOffersSystem.GetSpecialOfferById(tile->OfferId())) {
            tile->SetTimeLeft(SpecialOfferTile::TimeText(offer->TimeLeft(now)));
        }
    }
}

// The section and the menu button share one condition: at least one shown tile still exists.
void SpecialOffersMechanic::CheckSpecialOffersSectionVisibility() {
    const bool any = !ShownEntries().empty();
    if (Engine::Node* node = section.Get()) {
        node->SetActive(any);
    }
    if (Engine::Node* node = menuButton.Get()) {
        node->SetActive(any);
    }
}

} // namespace Kivvy
