#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Weak.h"
#include "ui/Screen.h"

namespace Engine {
class Animator;
class Assets;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class PartDetailsCard;
class RewardView;
class VehiclePart;
class VehiclePartBase;

enum class CrateState : int { Appearing = 0, Idle = 1, Opening = 2, ShowingCards = 3, Done = 4 };

// The part reveal: a crate that opens with taps and then shows the granted parts one big card at a time; each
// card closed joins the grid of small cards, and once all are in the OK button closes the popup.
class PartsChestPopup final : public Screen {
public:
    struct Reward {
        Engine::Weak<VehiclePart> part;
        int count = 0;
    };
    // Kept while the popup is hidden with its state stored.
    struct ChestStoredState {
        CrateState currentState = CrateState::Appearing;
        int rewardIndex = 0;
        std::vector<Reward> rewards;
    };
    // One more grid card under the grid, pressing which calls the action; the art's, or a bare row.
    using CardFactory = std::function<RewardView&(Engine::Node& grid, std::function<void()> onClick)>;

    explicit PartsChestPopup(std::string name = "PartsChestPopup");

    // The way in for every reward that grants parts: shows the popup over the current screen with what the
    // reward's last grant drew. None when the scene has no such popup.
    static PartsChestPopup* Open(Game& game, const VehiclePartBase& granted);
    static PartsChestPopup* Open(Game& game, std::span<const std::pair<VehiclePart*, int>> granted);

    bool ActAsPopup() const override { return true; }
    TopPanelFlags TopPanel() const override { return TopPanelFlags::INFO; }
    std::string ToString() const override { return std::string(); }
    void Show() override;
    void Hide(bool storeState) override;

    // Replaces the rewards, in the order given, and lets the crate appear.
    void Load(std::span<const std::pair<VehiclePart*, int>> granted);
    void OnCrateClick();
    void OnCardClicked(int card);
    void ContinueShowingCards();

    CrateState CurrentState() const { return currentState; }
    int RewardIndex() const { return rewardIndex; }
    const std::vector<Reward>& Rewards() const { return rewards; }
    // The reward index of each grid card that is shown, in the order they were placed.
    std::vector<int> ShownCards() const;
    bool HasStoredState() const { return storedState.has_value(); }

    // Scene parts, set by the art.
    Engine::Weak<Engine::Animator> crateAnimator;
    Engine::Weak<Engine::Node> okButton;
    Engine::Weak<Engine::Node> cardParent;
    Engine::Weak<PartDetailsCard> detailsCard;
    CardFactory makeCard;
    const Engine::Sprite* commonCardBackground = nullptr;
    const Engine::Sprite* rareCardBackground = nullptr;
    const Engine::Sprite* epicCardBackground = nullptr;
    const Engine::Assets* assets = nullptr;

private:
    void SetState(CrateState state);
    void PlaceCard(int reward);
    void ShowDetails(int reward, std::function<void()> onContinue);
    void PlayCrate(std::string_view state);

    std::vector<Reward> rewards;
    CrateState currentState = CrateState::Appearing;
    int rewardIndex = 0;
    std::vector<Engine::Weak<RewardView>> cards; // created on demand and reused, by reward position
    std::vector<int> cardRewardIndex;            // parallel to cards; -1 for a card not in use
    std::optional<ChestStoredState> storedState;
};

} // namespace Kivvy
