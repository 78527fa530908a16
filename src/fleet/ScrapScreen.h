#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Engine {
class Animator;
class Assets;
class Image;
class Slider;
class Text;
class ToggleGroup;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class PartSelector;
class Truck;

// The scrap crusher of one truck: choose a part and how many of its duplicates to crush, then collect the scrap
// when the crusher is done, or finish it at once for Zindo. The only truck screen that follows the clock.
class ScrapScreen final : public Screen {
public:
    static constexpr std::string_view CRUSHING_FLAG = "isCrushing";

    using SelectorFactory = std::function<PartSelector&(Engine::Node& list)>;

    explicit ScrapScreen(std::string name = "Scrap");

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "SCRAP"; }
    void Load(Truck& shown);
    void Load() override;
    void Tick(Engine::DateTime utcNow) override;

    void SelectPart(PartSelector& selector);
    // The slider's value, truncated, is the chosen amount.
    void UpdateDuplicateSelection();
    void StartScraping();
    void CollectReward();
    void InstantFinishScraping();
    void OpenPartsScreen();

    Truck* ShownTruck() const { return truck.Get(); }
    PartSelector* SelectedSelector() const { return selectedSelector; }
    int SelectedPartDuplicateAmount() const { return selectedPartDuplicateAmount; }
    bool NoParts() const { return noParts; }
    const std::vector<PartSelector*>& PartSelectors() const { return partSelectors; }
    // The crusher's line: "Nothing to scrap!", the countdown, the time a load would take, or done.
    std::string CrusherStatusText() const;

    // Scene parts, set by the art.
    Engine::Weak<Engine::Node> listContent;
    SelectorFactory makeSelector;
    Engine::Weak<Engine::Text> partNameLabel;
    Engine::Weak<Engine::Text> amountLabel;
    Engine::Weak<Engine::Text> rewardLabel;
    Engine::Weak<Engine::Text> crusherRewardLabel;
    Engine::Weak<Engine::Text> crusherStatusLabel;
    Engine::Weak<Engine::Text> finishButtonLabel;
    Engine::Weak<Engine::Animator> crusherAnimator;
    Engine::Weak<Engine::Slider> slider;
    Engine::Weak<Engine::Node> scrapButton;
    Engine::Weak<Engine::Node> collectButton;
    Engine::Weak<Engine::Node> finishButton;
    Engine::Weak<Engine::Node> inProgressOverlay;
    Engine::Weak<Engine::Image> partIcon;
    Engine::Weak<Engine::Node> noPartIcon;
    const Engine::Assets* assets = nullptr;

private:
    // The crusher honours its end time whenever it is read here, also for a truck the world does not tick.
    void CatchUpCrusher();
    // Buttons, icons, labels and, unless the slider itself moved, the slider (which resets the amount).
    void RefreshView(bool withSlider = true);
    void RefreshStatus();

    Engine::Weak<Truck> truck;
    Engine::ToggleGroup* toggleGroup = nullptr; // own child
    std::vector<PartSelector*> partSelectors;   // children of the list; created on demand, never destroyed
    std::vector<Engine::ScopedConnection> selectorLinks;
    Engine::ScopedConnection sliderLink;
    PartSelector* selectedSelector = nullptr;
    int selectedPartDuplicateAmount = 0;
    bool noParts = true;
};

} // namespace Kivvy
