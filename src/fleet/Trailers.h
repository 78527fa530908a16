#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Engine {
class Text;
}

namespace Kivvy {

class TrailerSelector;
class Truck;

// The trailers a truck can tow: one tile for towing none, then one per trailer; a bought one is equipped by a
// click, any other is offered for sale.
class Trailers final : public Screen {
public:
    explicit Trailers(std::string name = "Trailers") : Screen(std::move(name)) {}

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "TRAILERS"; }
    void Load(Truck& shown);
    void Load() override;
    void Hide(bool storeState) override;

    void SelectTrailer(TrailerSelector& selector);
    void BuyTrailer(TrailerSelector& selector);

    // The tiles made so far, in order; never destroyed, hidden when not needed.
    const std::vector<Engine::Weak<TrailerSelector>>& Selectors() const { return selectors; }
    TrailerSelector* SelectedSelector() const { return selected.Get(); }

    // Scene parts, set by the art.
    Engine::Weak<Engine::Node> truckHolder;
    Engine::Weak<TrailerSelector> selectorTemplate;
    Engine::Weak<Engine::Node> selectorContainer;
    Engine::Weak<Engine::Node> statsContainer;
    Engine::Weak<Engine::Text> statsLabel;

private:
    TrailerSelector* SelectorAt(std::size_t index);
    void MarkSelected(TrailerSelector& selector);
    void RefreshStats();

    Engine::Weak<Truck> truck;
    std::vector<Engine::Weak<TrailerSelector>> selectors;
    std::vector<Engine::ScopedConnection> selectorLinks;
    Engine::Weak<TrailerSelector> selected;
};

} // namespace Kivvy
