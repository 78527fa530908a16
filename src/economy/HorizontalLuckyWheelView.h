#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "economy/LuckyWheelPayload.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
class Image;
class Random;
class Text;
class WallClock;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class LuckyWheelSave;
class TicketOfferView;

// One segment of the wheel: its picture and amount. Its place on the ring is the point whose distance to the
// marker decides the landing.
class LuckyWheelItemView : public Engine::Node {
public:
    using Node::Node;

    Engine::Weak<Engine::Image> image;
    Engine::Weak<Engine::Text> amountText;
    Engine::Vector2 AmountTransform; // in the ring's frame, the marker being above the centre
};

// The wheel panel: a ring of segments turning under a fixed marker at the top, the main button (spin or open the
// ticket packs), the tickets label, the tier's spin points and bonus, one ad ticket a day, the reward popup and the
// campaign countdown. It keeps the player's wheel save up to date while spinning and raises events; it pays
// nothing itself. The ring is drawn without rotating any picture: the segments move along the circle and the
// spokes between them turn, so the art stays on the pixel grid.
class HorizontalLuckyWheelView : public Engine::Node {
public:
    enum class SpinButtonMode { Spin = 0, Shop = 1 };

    struct KeyIconPair {
        std::string Key;
        const Engine::Sprite* Icon = nullptr;
    };

    // One draw: the pool position, the segment it names, the pool and the whole turns.
    struct RandomInfo {
        int Index = 0;
        int Segment = 0; // segments that look alike are still told apart by their index
        const Kivvy::Reward* Reward = nullptr; // the drawn segment record
        std::shared_ptr<const std::vector<int>> WeightedRewards;
        int AmountOfFullRotations = 0;
    };

    static constexpr const char* AdPlacement = "lucky_wheel_ad_ticket";
    static constexpr float TIMER_REFRESH_INTERVAL_SECONDS = 1.0f;

    explicit HorizontalLuckyWheelView(std::string name = "LuckyWheel");
    ~HorizontalLuckyWheelView() override;

    // The model, free of the scene.
    // Draw slots of a weight: the whole numbers n >= 0 with n < probability x 100, the product taken at
    // hundredths so that 1.1 gives 110; none for a weight that is not positive.
    static int PoolCopies(double probability);
    // Segment indices, each as often as its weight asks, in segment order.
    static std::vector<int> BuildPool(std::span<const std::optional<Reward>> wheel);
    // The absolute angle a turn ends at: the segment's angle plus the whole turns.
    static float TargetAngle(int segment, float anglePerReward, int rotations) {
        return static_cast<float>(segment) * anglePerReward + static_cast<float>(rotations) * 360.0f;
    }
    // S(S(p)) with S(x) = 3x^2 - 2x^3, each clamped to [0, 1].
    static float Ease(float p);
    // The point nearest the marker; on equal distances the lower index.
    static int NearestSegmentIndex(std::span<const Engine::Vector2> points, Engine::Vector2 marker);
    // Into [0, 360).
    static float NormalizeAngle(float degrees);

    // Called by the controller.
    bool BuildWheel();
    HorizontalLuckyWheelView& SetTicketsCount(LuckyWheelSave& save);
    void GrantTickets(int count);
    void ChangeSpinToShop();
    void EnableButtons();
    void DisableButtons();
    TicketOfferView* FindTicketOffer(std::string_view productId) const;
    void ShowTicketOffer();
    void HideTicketOffer();
    void ShowRewardPopup();
    void HideRewardPopup();
    void Close();

    // Bound to the buttons. A spin while one runs is refused (false) and spends nothing.
    bool SpinTheWheel();
    void WatchAd();
    void OnMainButton();

    bool IsSpinning() const { return isSpinning; }
    SpinButtonMode Mode() const { return spinButtonMode; }
    int WheelSlots() const { return static_cast<int>(itemViews.size()); }
    std::vector<std::string> IconKeys() const;
    const Tier* CurrentTier() const;
    std::span<const std::optional<Reward>> Wheel() const;
    float WheelAngle() const { return wheelAngle; }
    // Sets the ring's angle and lays the segments and spokes out for it.
    void SetWheelAngle(float degrees);
    const std::vector<int>& Pool() const { return *weightedRewards; }
    int RotationsMin() const { return minRotations; }
    int RotationsMax() const { return maxRotations; }
    float SpinDurationPerTurn() const { return spinDuration; }
    float SpinTime() const { return spinTime; }
    float SpinLength() const { return spinLength; }

    // Authored parts (set by the art).
    Engine::Weak<Engine::Node> itemsTransform;
    std::vector<Engine::Weak<LuckyWheelItemView>> itemViews;
    std::vector<Engine::Weak<Engine::Node>> spokes; // lines between the segments, turned with the ring
    float ringRadius = 40;                          // from the centre to a segment's middle
    // The marker, in the ring's frame: the segment nearest to it when the ring stops is the one won.
    Engine::Vector2 rewardAreaTransform{0, 40};
    float spokeInner = 12;
    float spokeOuter = 56;
    std::vector<KeyIconPair> keyIconPairs;
    Engine::Weak<Engine::Node> rewardPopup;
    Engine::Weak<Engine::Text> rewardPopupText;
    Engine::Weak<Engine::Image> rewardPopupImage;
    Engine::Weak<Engine::Button> continueButton;
    Engine::Weak<Engine::Button> spinButton;
    Engine::Weak<Engine::Button> closeButton;
    Engine::Weak<Engine::Button> watchAdButton;
    Engine::Weak<Engine::Text> TicketsText;
    Engine::Weak<Engine::Text> timerText;
    Engine::Weak<Engine::Node> ticketOffer;
    Engine::Weak<Engine::Button> ticketOfferCloseButton;
    std::vector<Engine::Weak<TicketOfferView>> ticketOfferViews;
    float packSpacing = 64; // between the centres of neighbouring packs
    Engine::Weak<Engine::Node> spinPointsContainer;
    const Engine::Sprite* spinPointOnSprite = nullptr;
    const Engine::Sprite* spinPointOffSprite = nullptr;
    Engine::Weak<Engine::Image> spinPointsRewardImage;
    Engine::Weak<Engine::Text> spinPointsRewardText;
    int minRotations = LuckyWheelPayload::DefaultMinRotations;
    int maxRotations = LuckyWheelPayload::DefaultMaxRotations;
    float spinDuration = 1.0f;

    // Collaborators: the clock of the daily ad ticket and the countdown, the draws, and the rewarded video.
    const Engine::WallClock* clock = nullptr;
    Engine::Random* random = nullptr; // none: the engine's shared generator
    std::function<void(std::string placement, std::function<void()> paid)> showRewardedAd;

    Engine::Event<const std::string&, int> Rewarded;
    Engine::Event<const std::string&, int, int, int> SpinResolved;
    Engine::Event<int, const std::string&, int> TierCompleted;
    Engine::Event<> TicketsAdded;
    // Raised by a main-button click in spin mode, before the spin starts; the controller spends the ticket here.
    Engine::Event<> SpinClicked;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StartRewardProbabilities();
    void StartSpinProgression();
    void SkinSegments();
    void ShowTierBonus();
    void RefreshWatchAdButton();
    void RefreshTimer();
    void UpdateTicketsLabel();
    void SetMainLabel(const char* text);
    RandomInfo DrawReward();
    void Land();
    void GrantSegment(int segmentIndex);
    void ShowTierBonusPopup();
    const Engine::Sprite* IconFor(const std::string& currencyName) const;
    void SetSpinPoint(int index, bool on);
    Engine::DateTime UtcNow() const;

    SpinButtonMode spinButtonMode = SpinButtonMode::Spin;
    bool isSpinning = false;
    bool continueShowsBonus = false;
    float nextTimerRefresh = 0;
    std::shared_ptr<const LuckyWheelPayload> config;
    LuckyWheelSave* save = nullptr;
    int previousTier = 0;
    float anglePerReward = 0;
    std::shared_ptr<const std::vector<int>> weightedRewards = std::make_shared<std::vector<int>>();
    std::vector<Engine::Weak<Engine::Image>> spinPoints;
    float wheelAngle = 0;
    // The turn in progress.
    float spinFrom = 0;
    float spinTo = 0;
    float spinTime = 0;
    float spinLength = 0;
    float unscaledTime = 0;
    std::vector<Engine::ScopedConnection> buttonLinks;
};

} // namespace Kivvy
