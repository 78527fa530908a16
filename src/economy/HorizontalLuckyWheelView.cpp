/*
 * Runs a prize wheel panel: draws a weighted segment, turns the ring to it over several frames and
 * records the result in the player's save. A main-button click goes through SpinClicked to
 * SpinTheWheel, which fixes the target angle; Update eases the ring there, Land picks the segment
 * nearest the marker, and GrantSegment updates the save, shows the popup and raises the reward
 * events. The config supplies tiers and segments, while the save selects the current tier.
 * BuildWheel needs a save already attached to build the draw pool, because Wheel() is empty
 * without one. SetTicketsCount, in turn, corrects the saved tier only when a config is already
 * loaded.
 */
#include "economy/HorizontalLuckyWheelView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "economy/LuckyWheelConfig.h"
#include "economy/LuckyWheelSave.h"
#include "economy/TicketOfferView.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "services/AdsManager.h"
#include "shell/GameTime.h"
#include "shell/TimeFormat.h"

namespace Kivvy {

namespace {

constexpr const char* TAG = "HorizontalLuckyWheelView";
constexpr float SPIN_POINT_SIZE = 5;
// Measured from one point's start to the next, so points of size 5 stand 2 apart.
constexpr float SPIN_POINT_PITCH = 7;
constexpr int SPIN_POINTS_PER_ROW = 16;

float Clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

float Smooth(float x) {
    return Clamp01(3 * x * x - 2 * x * x * x);
}

// The point on the ring at an angle measured clockwise from the marker above the centre.
Engine::Vector2 OnRing(float degrees, float radius) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    return {static_cast<float>(std::sin(radians) * radius), static_cast<float>(std::cos(radians) * radius)};
}

// A button that is absent or already destroyed is passed over, so callers need no check of their
// own.
void SetInteractable(const Engine::Weak<Engine::Button>& button, bool value) {
    if (Engine::Button* shown = button.Get()) {
        shown->SetInteractable(value);
    }
}

} // namespace

HorizontalLuckyWheelView::HorizontalLuckyWheelView(std::string name) : Node(std::move(name)) {
    // The default way to show an ad; the member is public and can be replaced. WatchAd does
    // nothing when it is empty.
    showRewardedAd = [](std::string placement, std::function<void()> paid) {
        AdsManager::ShowRewardedVideoAd(std::move(placement), std::move(paid));
    };
}

HorizontalLuckyWheelView::~HorizontalLuckyWheelView() = default;

int HorizontalLuckyWheelView::PoolCopies(double probability) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0 copies.
    if (!(probability > 0)) {
        return 0;
    }
    // Weights are given to hundredths; a product like 1.1 x 100 = 110.00000000000001 is that whole number.
    const double hundredths = probability * 100.0;
    // Rounding noise must not add a slot: a plain ceil would turn 110.00000000000001 into 111. A
    // real fraction is still rounded up, so 0.125 gives 12.5 and then 13 slots.
    const double whole = std::round(hundredths);
    if (std::fabs(hundredths - whole) <= 1e-9 * std::max(1.0, whole)) {
        return static_cast<int>(whole);
    }
    return static_cast<int>(std::ceil(hundredths));
}

std::vector<int> HorizontalLuckyWheelView::BuildPool(std::span<const std::optional<Reward>> wheel) {
    std::vector<int> pool;
    for (std::size_t i = 0; i < wheel.size(); ++i) {
        // Unset segments get no slots but keep their index. Weights 0.02, unset, 0.03 give the
        // pool {0, 0, 2, 2, 2}, whose entries still address the wheel directly.
        if (wheel[i]) {
            pool.insert(pool.end(), static_cast<std::size_t>(PoolCopies(wheel[i]->Probability)), static_cast<int>(i));
        }
    }
    return pool;
}

// Smoothing twice makes the start and the stop gentler than one pass: a quarter of the time covers
// about 6.6% of the way (0.25 to 0.15625 to 0.0656), and half the time covers half of it.
float HorizontalLuckyWheelView::Ease(float p) {
    return Smooth(Smooth(Clamp01(p)));
}

int HorizontalLuckyWheelView::NearestSegmentIndex(std::span<const Engine::Vector2> points, Engine::Vector2 marker) {
    // Stays -1 when there are no points; GrantSegment rejects that value.
    int best = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float dx = points[i].x - marker.x;
        const float dy = points[i].y - marker.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The strict comparison keeps the earlier index when two points are equally far away.
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Steps by whole turns, so -30 becomes 330 and 765 becomes 45. The number of steps grows with the
// number of turns in the angle.
float HorizontalLuckyWheelView::NormalizeAngle(float degrees) {
    while (degrees < 0) {
        degrees += 360;
    }
    while (degrees >= 360) {
        degrees -= 360;
    }
    return degrees;
}

std::vector<std::string> HorizontalLuckyWheelView::IconKeys() const {
    std::vector<std::string> keys;
    for (const KeyIconPair& pair : keyIconPairs) {
        keys.push_back(pair.Key);
    }
    return keys;
}

// Without a save this falls back to the first tier, whereas Wheel() stays empty. The pointer
// refers into config, so it must not be kept past a change of config. Null also means that the
// chosen tier entry is unset.
const Tier* HorizontalLuckyWheelView::CurrentTier() const {
    if (config == nullptr || config->Tiers.empty()) {
        return nullptr;
    }
    const int last = static_cast<int>(config->Tiers.size()) - 1;
    // Clamped on read because the save may hold a tier from a config with more tiers, and
    // SetTicketsCount may have run before any config was loaded.
    const int index = save != nullptr ? std::clamp(save->Tier, 0, last) : 0;
    const auto& tier = config->Tiers[static_cast<std::size_t>(index)];
    return tier ? &*tier : nullptr;
}

std::span<const std::optional<Reward>> HorizontalLuckyWheelView::Wheel() const {
    const Tier* tier = save != nullptr ? CurrentTier() : nullptr;
    if (tier == nullptr) {
        return {};
    }
    return tier->Wheel;
}

Engine::DateTime HorizontalLuckyWheelView::UtcNow() const {
    return GameTime::UtcNow(clock);
}

// Can be called again for a new config. A missing config returns false before the buttons, pool or
// packs are touched, but the held config has by then been replaced with null.
bool HorizontalLuckyWheelView::BuildWheel() {
    config = LuckyWheelConfig::Current();
    if (config == nullptr) {
        return false;
    }
    minRotations = config->MinRotationsOr(minRotations);
    maxRotations = config->MaxRotationsOr(maxRotations);
    // A config without a duration leaves the authored or previously loaded value in place.
    if (config->SpinDuration) {
        spinDuration = static_cast<float>(*config->SpinDuration);
    }
    SkinSegments();
    // Drops the links of an earlier build, so that a click after a rebuild does not run its
    // handler twice.
    buttonLinks.clear();
    if (Engine::Button* main = spinButton.Get()) {
        buttonLinks.push_back(main->onClick.Add([this] { OnMainButton(); }));
    }
    if (Engine::Button* next = continueButton.Get()) {
        buttonLinks.push_back(next->onClick.Add([this] {
            // The flag is read at the moment of the click. After a tier is completed, the first
            // click swaps the popup to the bonus text and clears the flag, and the next click
            // hides the popup.
            if (continueShowsBonus) {
                ShowTierBonusPopup();
            } else {
                HideRewardPopup();
            }
        }));
    }
    if (Engine::Button* close = closeButton.Get()) {
        buttonLinks.push_back(close->onClick.Add([this] { Close(); }));
    }
    if (Engine::Button* closePacks = ticketOfferCloseButton.Get()) {
        buttonLinks.push_back(closePacks->onClick.Add([this] { HideTicketOffer(); }));
    }
    if (Engine::Button* ad = watchAdButton.Get()) {
        buttonLinks.push_back(ad->onClick.Add([this] { WatchAd(); }));
    }
    RefreshWatchAdButton();
    StartRewardProbabilities();
    StartSpinProgression();
    // Views beyond the number of offers are unbound and hidden below.
    const std::size_t bound = std::min(ticketOfferViews.size(), config->TicketOffers.size());
    for (std::size_t i = 0; i < ticketOfferViews.size(); ++i) {
        TicketOfferView* view = ticketOfferViews[i].Get();
        if (view == nullptr) {
            continue;
        }
        // With spacing 64, three packs are placed at -64, 0 and 64, and two at -32 and 32. An
        // unset offer hides its view but still counts towards the row, so the others do not close
        // the gap.
        if (i < bound && config->TicketOffers[i]) {
            view->Bind(*config->TicketOffers[i], keyIconPairs);
            view->SetActive(true);
            // The shown packs sit centred in their row.
            view->Rect().anchoredPosition.x =
                (static_cast<float>(i) - static_cast<float>(bound - 1) / 2) * packSpacing;
        } else {
            view->Unbind();
            view->SetActive(false);
        }
    }
    SetMainLabel(spinButtonMode == SpinButtonMode::Spin ? "SPIN" : "SHOP");
    return true;
}

// Keeps a pointer to the caller's save without owning it, so the save must outlive its use here.
// It also brings the saved tier into the loaded config's range.
HorizontalLuckyWheelView& HorizontalLuckyWheelView::SetTicketsCount(LuckyWheelSave& wheelSave) {
    save = &wheelSave;
    if (config != nullptr && !config->Tiers.empty()) {
        const int last = static_cast<int>(config->Tiers.size()) - 1;
        // Checked before the clamp below, which erases the evidence that the player was past the
        // end. Without the flag, the last tier's bonus could be paid to a player who had gone
        // beyond it.
        if (save->Tier > last) {
            save->TierRewardPaid = true; // the last tier counts as completed
        }
        save->Tier = std::clamp(save->Tier, 0, last);
        // Settles the paid flag once for a save that does not yet record it. Only the last tier
        // needs this, as GrantSegment moves on from lower tiers and resets their count, while the
        // last one stays at its full count.
        if (!save->TierRewardKnown) {
            const auto& tier = config->Tiers[static_cast<std::size_t>(last)];
            if (save->Tier == last && tier && save->TierSpinsCount >= tier->RequiredSpins) {
                save->TierRewardPaid = true;
            }
            save->TierRewardKnown = true;
        }
    }
    UpdateTicketsLabel();
    RefreshWatchAdButton();
    return *this;
}

void HorizontalLuckyWheelView::GrantTickets(int count) {
    if (save == nullptr) {
        return;
    }
    save->AddTickets(count);
    UpdateTicketsLabel();
    // The panel leaves shop mode and announces the tickets only when the resulting total is
    // positive; otherwise only the label changes.
    if (save->TicketsCount > 0) {
        HideTicketOffer();
        spinButtonMode = SpinButtonMode::Spin;
        SetMainLabel("SPIN");
        TicketsAdded.Raise();
    }
}

// From here the main button opens the packs instead of spinning, until GrantTickets leaves a
// positive total.
void HorizontalLuckyWheelView::ChangeSpinToShop() {
    spinButtonMode = SpinButtonMode::Shop;
    SetMainLabel("SHOP");
}

void HorizontalLuckyWheelView::EnableButtons() {
    SetInteractable(spinButton, true);
    SetInteractable(closeButton, true);
    // The ad button is not simply switched on, because it also depends on whether today's ad has
    // been watched.
    RefreshWatchAdButton();
}

void HorizontalLuckyWheelView::DisableButtons() {
    SetInteractable(watchAdButton, false);
    SetInteractable(closeButton, false);
    SetInteractable(spinButton, false);
}

TicketOfferView* HorizontalLuckyWheelView::FindTicketOffer(std::string_view productId) const {
    for (const auto& weak : ticketOfferViews) {
        TicketOfferView* view = weak.Get();
        // An empty id finds nothing, even where a view's own id is empty.
        if (view != nullptr && view->ProductId() == productId && !productId.empty()) {
            return view;
        }
    }
    return nullptr;
}

void HorizontalLuckyWheelView::ShowTicketOffer() {
    if (Engine::Node* packs = ticketOffer.Get()) {
        packs->SetActive(true);
    }
}

void HorizontalLuckyWheelView::HideTicketOffer() {
    if (Engine::Node* packs = ticketOffer.Get()) {
        packs->SetActive(false);
    }
}

void HorizontalLuckyWheelView::ShowRewardPopup() {
    if (Engine::Node* popup = rewardPopup.Get()) {
        popup->SetActive(true);
    }
}

void HorizontalLuckyWheelView::HideRewardPopup() {
    if (Engine::Node* popup = rewardPopup.Get()) {
        popup->SetActive(false);
    }
}

void HorizontalLuckyWheelView::Close() {
    SetActive(false);
}

void HorizontalLuckyWheelView::OnMainButton() {
    if (isSpinning) {
        return; // a second spin is refused before any ticket is spent
    }
    if (spinButtonMode == SpinButtonMode::Shop) {
        ShowTicketOffer();
        return;
    }
    // Raised before the spin, so handlers run while IsSpinning() is still false and the result is
    // not yet drawn.
    SpinClicked.Raise();
    SpinTheWheel();
}

bool HorizontalLuckyWheelView::SpinTheWheel() {
    // DrawReward indexes both the pool and the wheel without checks and relies on this guard. A
    // missing save or config shows up here as an empty wheel.
    if (isSpinning || weightedRewards->empty() || Wheel().empty()) {
        return false;
    }
    HideRewardPopup();
    continueShowsBonus = false;
    const RandomInfo info = DrawReward();
    // The start is brought into [0, 360) but the target is not, so with at least one full rotation
    // the ring turns forward. With eight segments of 45 degrees, segment 3 and 4 rotations give
    // 135 + 1440 = 1575.
    const float from = NormalizeAngle(wheelAngle);
    const float to = TargetAngle(info.Segment, anglePerReward, info.AmountOfFullRotations);
    Engine::Log::Info("Will spin " + std::to_string(info.AmountOfFullRotations) + " times before ending at " +
                      info.Reward->ToString() + " with index " + std::to_string(info.Index) + " and angle of " +
                      std::to_string(static_cast<int>(std::lround(static_cast<float>(info.Segment) * anglePerReward))));
    spinFrom = from;
    spinTo = to;
    spinTime = 0;
    // The duration is per full rotation: 1.5 seconds with 4 rotations makes a turn of 6 seconds.
    spinLength = spinDuration * static_cast<float>(info.AmountOfFullRotations);
    isSpinning = true;
    // A turn without length lands at once; this also keeps Update from dividing by zero.
    if (spinLength <= 0) {
        Land();
        return true;
    }
    SetWheelAngle(spinFrom);
    return true;
}

// Takes two numbers from the generator, first the pool position and then the rotations. A supplied
// generator with a fixed sequence gives other results if that order changes.
HorizontalLuckyWheelView::RandomInfo HorizontalLuckyWheelView::DrawReward() {
    Engine::Random& draws = random != nullptr ? *random : Engine::Random::Global();
    RandomInfo info;
    // Shares the pool instead of copying it. A later rebuild installs a new pool, so this draw
    // keeps the one it was made from.
    info.WeightedRewards = weightedRewards;
    info.Index = draws.Range(0, static_cast<int>(weightedRewards->size()));
    info.Segment = (*weightedRewards)[static_cast<std::size_t>(info.Index)];
    const std::optional<Reward>& drawn = Wheel()[static_cast<std::size_t>(info.Segment)];
    info.Reward = drawn ? &*drawn : nullptr;
    const int low = std::min(minRotations, maxRotations);
    // The + 1 lets the larger bound be drawn, as Range leaves out its upper end. Taking min and
    // max accepts the two limits in either order.
    info.AmountOfFullRotations = draws.Range(low, std::max(minRotations, maxRotations) + 1);
    return info;
}

void HorizontalLuckyWheelView::Update() {
    if (isSpinning) {
        // The turn follows scaled time, while the countdown below follows unscaled time and so
        // does not depend on the time scale.
        spinTime += Clock().DeltaTime();
        if (spinTime >= spinLength) {
            Land();
        } else {
            SetWheelAngle(spinFrom + Ease(spinTime / spinLength) * (spinTo - spinFrom));
        }
    }
    unscaledTime += Clock().UnscaledDeltaTime();
    if (unscaledTime >= nextTimerRefresh) {
        nextTimerRefresh = unscaledTime + TIMER_REFRESH_INTERVAL_SECONDS;
        RefreshTimer();
    }
}

void HorizontalLuckyWheelView::Land() {
    // Sets the exact end angle instead of the last eased one, and refreshes the segment positions
    // that are read below.
    SetWheelAngle(spinTo);
    // Cleared before the grant, so event handlers already see the wheel at rest.
    isSpinning = false;
    std::vector<Engine::Vector2> points;
    for (const auto& weak : itemViews) {
        const LuckyWheelItemView* item = weak.Get();
        // A missing view gets a far-off point instead of being skipped; otherwise the following
        // points would shift and the result would name the wrong segment.
        points.push_back(item != nullptr ? item->AmountTransform : Engine::Vector2{1e9f, 1e9f});
    }
    // The winner is read from the ring's geometry, not from the drawn index. Both agree because
    // TargetAngle brings the drawn segment under the marker, so changes to the layout or to
    // rewardAreaTransform also affect what is won.
    GrantSegment(NearestSegmentIndex(points, rewardAreaTransform));
}

void HorizontalLuckyWheelView::SetWheelAngle(float degrees) {
    wheelAngle = degrees;
    for (std::size_t i = 0; i < itemViews.size(); ++i) {
        LuckyWheelItemView* item = itemViews[i].Get();
        if (item == nullptr) {
            continue;
        }
        // Segment i stands at the marker when the ring's angle is i steps. With steps of 45 and an
        // angle of 90, segment 2 is at the top, segment 1 is 45 degrees clockwise and segment 3 is
        // 45 degrees the other way.
        item->AmountTransform = OnRing(degrees - static_cast<float>(i) * anglePerReward, ringRadius);
        // Drawn on whole art pixels; the landing reads the exact point.
        item->Rect().anchoredPosition = {std::round(item->AmountTransform.x), std::round(item->AmountTransform.y)};
    }
    for (std::size_t i = 0; i < spokes.size(); ++i) {
        auto* line = dynamic_cast<Engine::LineRenderer*>(spokes[i].Get());
        if (line == nullptr) {
            continue;
        }
        // The extra half step puts spoke i midway between segments i and i + 1.
        const float at = degrees - (static_cast<float>(i) + 0.5f) * anglePerReward;
        const Engine::Vector2 inner = OnRing(at, spokeInner);
        const Engine::Vector2 outer = OnRing(at, spokeOuter);
        line->SetPoints({{std::round(inner.x), std::round(inner.y)}, {std::round(outer.x), std::round(outer.y)}});
    }
}

// Order matters here: the popup and the progress come first, then the tier's bonus events, then
// the move to the next tier, and last the events for the segment itself.
void HorizontalLuckyWheelView::GrantSegment(int segmentIndex) {
    const std::span<const std::optional<Reward>> wheel = Wheel();
    const Tier* tier = CurrentTier();
    if (segmentIndex < 0 || segmentIndex >= static_cast<int>(wheel.size()) || tier == nullptr || save == nullptr ||
        !wheel[static_cast<std::size_t>(segmentIndex)]) {
        Engine::Log::Error(std::string(TAG) + ": segment " + std::to_string(segmentIndex) + " is outside a wheel of " +
                           std::to_string(wheel.size()) + ".");
        return;
    }
    // A copy, because Wheel() shows another tier's segments once the save moves on below, while
    // the last two events still need this one.
    const Reward segment = *wheel[static_cast<std::size_t>(segmentIndex)];
    if (Engine::Text* text = rewardPopupText.Get()) {
        text->SetText("Congratulations! You gained " + std::to_string(segment.Amount) + " " + segment.Name + "!");
    }
    if (Engine::Image* picture = rewardPopupImage.Get()) {
        if (const Engine::Sprite* icon = IconFor(segment.Name)) {
            picture->SetSprite(icon);
        }
    }
    ShowRewardPopup();

    const int before = save->TierSpinsCount;
    const int required = tier->RequiredSpins;
    const int tierIndex = save->Tier;
    const std::optional<TierReward> bonus = tier->Reward;
    // The bonus popup opens on a later click, when save->Tier may already point to the next tier.
    previousTier = tierIndex;
    // The count stops at the required number. On a finished last tier it therefore no longer
    // grows, and no further point is lit.
    save->TierSpinsCount = std::min(before + 1, required);
    if (save->TierSpinsCount > before) {
        SetSpinPoint(save->TierSpinsCount - 1, true);
    }
    // On a finished last tier the first condition holds again on each spin, so TierRewardPaid is
    // what keeps the bonus from being paid twice. A tier without a bonus still raises both events,
    // with amount 0.
    if (before + 1 >= required && !save->TierRewardPaid) {
        save->TierRewardPaid = true;
        continueShowsBonus = true;
        const std::string type = bonus ? bonus->Type : "";
        const int amount = bonus ? bonus->Amount : 0;
        Rewarded.Raise(type, amount);
        TierCompleted.Raise(tierIndex, type, amount);
    }
    const int last = static_cast<int>(config->Tiers.size()) - 1;
    // With 5 spins required and 4 done, this spin makes 5, pays the bonus, then moves to the next
    // tier with a count of 0. The last tier has no successor and keeps its full count.
    if (save->TierSpinsCount >= required && tierIndex < last) {
        save->Tier = tierIndex + 1;
        save->TierSpinsCount = 0;
        save->TierRewardPaid = false;
        // The save must be changed before these three calls, since they read the new tier through
        // it to rebuild the pool, the points and the segment pictures.
        StartRewardProbabilities();
        StartSpinProgression();
        SkinSegments();
    }
    Rewarded.Raise(segment.Name, segment.Amount);
    // Reports the tier the spin was made in but the count after any reset, so a spin that
    // completes a tier before the last reports 0.
    SpinResolved.Raise(segment.Name, segment.Amount, tierIndex, save->TierSpinsCount);
}

void HorizontalLuckyWheelView::ShowTierBonusPopup() {
    // Cleared first, so the next click on the continue button closes the popup.
    continueShowsBonus = false;
    if (config == nullptr || config->Tiers.empty()) {
        HideRewardPopup();
        return;
    }
    const int index = std::clamp(previousTier, 0, static_cast<int>(config->Tiers.size()) - 1);
    const auto& tier = config->Tiers[static_cast<std::size_t>(index)];
    const std::string type = tier && tier->Reward ? tier->Reward->Type : "";
    const int amount = tier && tier->Reward ? tier->Reward->Amount : 0;
    if (Engine::Text* text = rewardPopupText.Get()) {
        text->SetText("You gained also " + std::to_string(amount) + " " + type + " as tier reward!");
    }
    if (Engine::Image* picture = rewardPopupImage.Get()) {
        if (const Engine::Sprite* icon = IconFor(type)) {
            picture->SetSprite(icon);
        }
    }
    ShowRewardPopup();
}

// Also stops a turn in progress without landing it. When the wheel is empty, the previous pool and
// step remain, and SpinTheWheel refuses to spin.
void HorizontalLuckyWheelView::StartRewardProbabilities() {
    isSpinning = false;
    const std::span<const std::optional<Reward>> wheel = Wheel();
    if (wheel.empty()) {
        return;
    }
    anglePerReward = 360.0f / static_cast<float>(wheel.size());
    weightedRewards = std::make_shared<std::vector<int>>(BuildPool(wheel));
    // Lays the ring out again at its present angle, because the step between segments may have
    // changed.
    SetWheelAngle(wheelAngle);
}

// Rebuilds the row of points from nothing, since tiers can require different numbers of spins.
void HorizontalLuckyWheelView::StartSpinProgression() {
    for (const auto& point : spinPoints) {
        if (Engine::Image* image = point.Get()) {
            image->Destroy();
        }
    }
    spinPoints.clear();
    const Tier* tier = CurrentTier();
    Engine::Node* container = spinPointsContainer.Get();
    if (tier == nullptr || container == nullptr) {
        return;
    }
    const int count = tier->RequiredSpins;
    // The width comes from the first row, so a shorter last row starts at the same left edge
    // instead of being centred. For 20 points the width is 15 x 7 = 105, and both rows start at
    // -53, the second one 7 lower.
    const int perRow = std::min(count, SPIN_POINTS_PER_ROW);
    for (int i = 0; i < count; ++i) {
        auto& point = container->AddChild<Engine::Image>("SpinPoint", spinPointOffSprite);
        const int column = i % SPIN_POINTS_PER_ROW;
        const int row = i / SPIN_POINTS_PER_ROW;
        const float rowWidth = static_cast<float>(perRow - 1) * SPIN_POINT_PITCH;
        point.Rect().Place({0.5f, 1}, {std::round(static_cast<float>(column) * SPIN_POINT_PITCH - rowWidth / 2),
                                       -static_cast<float>(row) * SPIN_POINT_PITCH},
                           {SPIN_POINT_SIZE, SPIN_POINT_SIZE});
        point.SetRaycastTarget(false);
        // Must come before SetSpinPoint, which finds the image through this list and ignores an
        // index outside it.
        spinPoints.emplace_back(&point);
        SetSpinPoint(i, save != nullptr && i < save->TierSpinsCount);
    }
    ShowTierBonus();
}

void HorizontalLuckyWheelView::ShowTierBonus() {
    const Tier* tier = CurrentTier();
    if (tier == nullptr || !tier->Reward) {
        return;
    }
    if (Engine::Text* text = spinPointsRewardText.Get()) {
        text->SetText(std::to_string(tier->Reward->Amount));
    }
    if (Engine::Image* picture = spinPointsRewardImage.Get()) {
        if (const Engine::Sprite* icon = IconFor(tier->Reward->Type)) {
            picture->SetSprite(icon);
        }
    }
}

void HorizontalLuckyWheelView::SetSpinPoint(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(spinPoints.size())) {
        return;
    }
    if (Engine::Image* point = spinPoints[static_cast<std::size_t>(index)].Get()) {
        point->SetSprite(on ? spinPointOnSprite : spinPointOffSprite);
    }
}

void HorizontalLuckyWheelView::SkinSegments() {
    const std::span<const std::optional<Reward>> wheel = Wheel();
    const std::size_t count = std::min(wheel.size(), itemViews.size());
    for (std::size_t i = 0; i < count; ++i) {
        LuckyWheelItemView* item = itemViews[i].Get();
        if (item == nullptr || !wheel[i]) {
            continue;
        }
        if (Engine::Text* amount = item->amountText.Get()) {
            amount->SetText(std::to_string(wheel[i]->Amount));
        }
        if (Engine::Image* picture = item->image.Get()) {
            // When no icon is found, the picture keeps the sprite it already has.
            if (const Engine::Sprite* icon = IconFor(wheel[i]->Name)) {
                picture->SetSprite(icon);
            }
        }
    }
}

// Resolves in two steps: the name to an icon key, taken from the config or else from the built-in
// list, then the key to a sprite in keyIconPairs. A failure in either step is logged and gives
// null, so callers must check the result.
const Engine::Sprite* HorizontalLuckyWheelView::IconFor(const std::string& currencyName) const {
    std::string key;
    if (config != nullptr) {
        for (const auto& type : config->RewardTypes) {
            if (type && type->Name == currencyName) {
                key = type->Icon;
                break;
            }
        }
    }
    // Reached both when the config does not list the name and when its entry has no icon key.
    if (key.empty()) {
        if (currencyName == "CityKeys") {
            key = "icons16x9_0";
        } else if (currencyName == "Zindo") {
            key = "icons16x9_1";
        } else if (currencyName == "Coins") {
            key = "icons16x9_2";
        } else if (currencyName == "Scrap") {
            key = "icons16x9_11";
        } else {
            Engine::Log::Error(std::string(TAG) + ": no reward type named '" + currencyName + "'.");
            return nullptr;
        }
    }
    for (const KeyIconPair& pair : keyIconPairs) {
        if (pair.Key == key) {
            return pair.Icon;
        }
    }
    Engine::Log::Error(std::string(TAG) + ": no icon for key '" + key + "'.");
    return nullptr;
}

void HorizontalLuckyWheelView::RefreshWatchAdButton() {
    SetInteractable(watchAdButton, save != nullptr && !save->HadWatchedAdToday(UtcNow()));
}

void HorizontalLuckyWheelView::WatchAd() {
    // Asked again at the click, because the button's state dates from its last refresh and the day
    // may have changed since.
    if (save == nullptr || save->HadWatchedAdToday(UtcNow()) || !showRewardedAd) {
        return;
    }
    // The ad can finish long after this call returns, so the callback holds a weak handle and does
    // nothing if the panel is gone by then.
    const Engine::Weak<HorizontalLuckyWheelView> self(this);
    showRewardedAd(AdPlacement, [self] {
        HorizontalLuckyWheelView* view = self.Get();
        if (view == nullptr || view->save == nullptr) {
            return;
        }
        // Set before GrantTickets, so handlers of TicketsAdded find the new time already in the
        // save.
        view->save->LastWatchAdUtc = view->UtcNow();
        view->GrantTickets(1);
        view->RefreshWatchAdButton();
    });
}

void HorizontalLuckyWheelView::RefreshTimer() {
    Engine::Text* text = timerText.Get();
    if (text == nullptr) {
        return;
    }
    // Reads the current config afresh instead of the one held since BuildWheel, so the countdown
    // follows a replaced campaign without a rebuild.
    const auto& current = LuckyWheelConfig::Current();
    if (current == nullptr) {
        text->SetText("");
        return;
    }
    const Engine::TimeSpan remaining = current->End() - UtcNow();
    // Exactly zero time left already counts as ended.
    text->SetText(remaining.Ticks() <= 0 ? "Ended" : "Ends in: " + TimeFormat::Clock(remaining));
}

void HorizontalLuckyWheelView::UpdateTicketsLabel() {
    if (Engine::Text* text = TicketsText.Get(); text != nullptr && save != nullptr) {
        text->SetText(std::to_string(save->TicketsCount));
    }
}

void HorizontalLuckyWheelView::SetMainLabel(const char* text) {
    if (Engine::Button* main = spinButton.Get()) {
        if (Engine::Text* label = main->Label()) {
            label->SetText(text);
        }
    }
}

void HorizontalLuckyWheelView::OnEnable() {
    // Showing the panel again undoes an earlier DisableButtons and brings the ad button up to
    // date.
    EnableButtons();
    nextTimerRefresh = unscaledTime; // the countdown is right on the first frame shown
}

// Hiding the panel leaves the spin state, the button links and the save pointer as they are.
void HorizontalLuckyWheelView::OnDisable() {}

} // namespace Kivvy
