#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class Node;
class ScrollView;
} // namespace Engine

namespace Kivvy {

class Game;
class ShopCurrencyButton;
class SpecialOffer;
class SpecialOffersSystem;

// One authored entry of the shop's offer carousel: its tile and the offer it shows.
struct ButtonOfferIAPPair {
    Engine::Weak<ShopCurrencyButton> button;
    std::string IAPId;
};

// The shop's offer section: a vertical carousel with one entry per offer, showing the visible ones and moving to
// the next every 10 seconds; a drag restarts the wait. While the shop is hidden it ignores the offers' events
// and its next Load rebuilds the shown entries.
class SpecialOffersMechanic {
public:
    static constexpr double TIME_BEFORE_NEXT_SPECIAL_OFFER = 10.0; // seconds

    SpecialOffersMechanic(std::vector<ButtonOfferIAPPair> specialOffers,
                          Engine::Weak<Engine::ScrollView> specialOffersScrollView, Game& game,
                          SpecialOffersSystem& specialOffersSystem, std::function<bool()> shopShown,
                          Engine::Weak<Engine::Node> section, Engine::Weak<Engine::Node> menuButton,
                          const Engine::Assets* assets);
    SpecialOffersMechanic(const SpecialOffersMechanic&) = delete;
    SpecialOffersMechanic& operator=(const SpecialOffersMechanic&) = delete;

    void Load();
    void Tick(Engine::DateTime utcNow);
    void UpdateLabels();
    void CheckSpecialOffersSectionVisibility();

    int CurrentSpecialOfferIndex() const { return currentSpecialOfferIndex; }
    // The shown entries' tiles, in display order.
    std::vector<ShopCurrencyButton*> ShownEntries() const;

private:
    void MoveToNextSpecialOffer();
    void ScrollTo(int index);
    void OnScrolled();
    void OnSpawned(const SpecialOffer& offer);
    void OnRemoved(const SpecialOffer& offer);
    void SetIndex(int position);
    // Stacks the shown tiles from the top of the content, one view height each.
    void Relayout();
    float EntryHeight() const;

    std::vector<ButtonOfferIAPPair> specialOffers;
    Engine::Weak<Engine::ScrollView> specialOffersScrollView;
    Game& game;
    SpecialOffersSystem& specialOffersSystem;
    std::function<bool()> shopShown;
    Engine::Weak<Engine::Node> section;
    Engine::Weak<Engine::Node> menuButton;
    const Engine::Assets* assets;
    std::vector<Engine::Weak<ShopCurrencyButton>> specialOffersTransforms;
    int currentSpecialOfferIndex = -1;
    Engine::DateTime nextSpecialOfferTime;
    bool movingByItself = false;
    Engine::ScopedConnection scrollLink;
    Engine::ScopedConnection spawnedLink;
    Engine::ScopedConnection removedLink;
};

} // namespace Kivvy
