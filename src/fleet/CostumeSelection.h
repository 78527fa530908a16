#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Geometry.h"
#include "fleet/DotlingData.h"
#include "ui/Screen.h"

namespace Engine {
class Assets;
class ScrollView;
} // namespace Engine

namespace Kivvy {

class CostumeSelector;
enum class CostumeState : int;
class Dotling;
class Truck;

// The costume screen of one truck's driver: a card per costume of the catalogue, created a screenful at a
// time as the list scrolls, and the no-costume card first. A card equips, takes off or offers to buy.
class CostumeSelection final : public Screen {
public:
    static constexpr float GRID_SPACING = 4;
    static constexpr float LOAD_MORE_AT = 0.3f; // of the list left below the view

    CostumeSelection(std::string name, const DotlingData* data, const Engine::Assets* assets);
    ~CostumeSelection() override;

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "DRIVER"; }
    void Init(Game& game) override;
    // The truck detail screen's door: keeps the truck, then shows the cards for its driver.
    void Load(Truck& truck);
    void Load() override;

    // Columns fit the view whole (rounded down); rows cover it (rounded up).
    static Engine::Vector2 ChunkSize(Engine::Vector2 viewSize, Engine::Vector2 cellSize, Engine::Vector2 spacing);
    void OnScroll(Engine::Vector2 position);
    void SelectCostume(CostumeSelector& card);

    Engine::Node* costumeContainer = nullptr;
    Engine::ScrollView* scrollRect = nullptr;
    const DotlingData* dotlingData = nullptr;
    std::vector<CostumeSelector*> selectors; // in catalogue order
    Truck* truck = nullptr;
    Engine::Vector2 chunkSize;
    int costumesLoaded = 0;
    CostumeSelector* noCostumeSelector = nullptr;
    CostumeSelector* selectedSelector = nullptr;
    CostumeInfo noCostume;

private:
    void LoadChunk();
    void RefreshSelectorsState();
    CostumeState NotWornState(const CostumeSelector& card) const;
    CostumeSelector& AddCard(std::string name);
    Dotling* Driver() const;
    const CostumeInfo& CardCostume(const CostumeSelector& card) const;

    const Engine::Assets* assets = nullptr;
    Engine::ScopedConnection scrollLink;
    std::vector<Engine::ScopedConnection> cardLinks;
};

} // namespace Kivvy
