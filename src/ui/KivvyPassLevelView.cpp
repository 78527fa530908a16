/*
 * Fills one level row of the pass track and keeps it in step with the player's progress. Load
 * stores both rewards and asks MakeTile for a tile in each container, picking the look from the
 * reward's dynamic type; later calls to UpdateProgress and UpdateRewardsState only restyle what
 * Load built. Scene parts are held through weak handles and tested before use, so a row lacking an
 * optional part still works. A premium truck is shown by moving its display object into the tile,
 * which is why it is placed again on each state update and handed back through ReleaseTruck.
 */
#include "ui/KivvyPassLevelView.h"

#include "economy/CurrencyReward.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "fleet/Truck.h"
#include "fleet/TruckViewSlot.h"
#include "fleet/VehiclePartBase.h"
#include "progression/KivvyPassTextureReward.h"
#include "progression/TruckReward.h"
#include "shell/ProgressionPointsAmount.h"
#include "ui/ProgressBar.h"

namespace Kivvy {
namespace {

// Coins leaves the switch by break and shares the final return, so a value outside the listed
// cases also gets the coin tile.
KivvyPassLevelView::TileKind CurrencyTile(CurrencyType type) {
    switch (type) {
    case CurrencyType::Zindo:
        return KivvyPassLevelView::TileKind::Zindo;
    case CurrencyType::Scrap:
        return KivvyPassLevelView::TileKind::Scrap;
    case CurrencyType::CityKeys:
        return KivvyPassLevelView::TileKind::CityKeys;
    case CurrencyType::Coins:
        break;
    }
    return KivvyPassLevelView::TileKind::Coins;
}

} // namespace

// The makeTile factory, the containers and textureName must be set beforehand, because the tiles
// are built here and not revisited. The row keeps shared ownership of both rewards, which the
// click handlers rely on.
void KivvyPassLevelView::Load(std::shared_ptr<IRewardable> premium, std::shared_ptr<IRewardable> free, int atLevel,
                              int maxLevel, ClaimAction onPremium, ClaimAction onFree) {
    level = atLevel;
    premiumReward = std::move(premium);
    freeReward = std::move(free);
    if (premiumReward != nullptr) {
        premiumRewardView = Engine::Weak<KivvyPassRewardView>(
            MakeTile(premiumRewardContainer.Get(), *premiumReward, true, level, onPremium));
    }
    if (freeReward != nullptr) {
        freeRewardView =
            Engine::Weak<KivvyPassRewardView>(MakeTile(freeRewardContainer.Get(), *freeReward, false, level, onFree));
    }
    if (Engine::Text* label = levelLabel.Get()) {
        label->SetText(std::to_string(level));
    }
    if (Engine::Node* ends = startEndProgressBar.Get()) {
        // The end marker shows on the first and last rows only; with a maxLevel of 1 the single
        // row keeps the unmirrored placement.
        ends->SetActive(level == 1 || level == maxLevel);
        if (level == maxLevel && level != 1) {
            // The track's end marker stands on the far side of the last badge.
            Engine::RectTransform& rect = ends->Rect();
            // Read the offset before it is overwritten: moving anchors and pivot to the right edge
            // and negating x mirrors the marker, so 12 from the left becomes -12 from the right.
            const float fromLeft = rect.anchoredPosition.x;
            rect.anchorMin.x = 1;
            rect.anchorMax.x = 1;
            rect.pivot.x = 1;
            rect.anchoredPosition.x = -fromLeft;
        }
    }
    if (ProgressBar* bar = progressBar.Get()) {
        // Level 1 has no earlier level to be joined to, so its bar is hidden.
        bar->SetActive(level != 1);
    }
}

// Returns null when there is no container, no factory, or no tile kind for the reward; a truck on
// the free track ends that way too, since its branch also requires premium.
KivvyPassRewardView* KivvyPassLevelView::MakeTile(Engine::Node* container, IRewardable& reward, bool premium,
                                                  int atLevel, const ClaimAction& onClaim) {
    if (container == nullptr || !makeTile) {
        return nullptr;
    }
    KivvyPassRewardView* tile = nullptr;
    if (const auto* currency = dynamic_cast<const CurrencyReward*>(&reward)) {
        tile = &makeTile(*container, CurrencyTile(currency->currency.Type), premium);
        tile->SetDescription(currency->currency.ToString());
    } else if (const auto* parts = dynamic_cast<const VehiclePartBase*>(&reward)) {
        tile = &makeTile(*container, TileKind::VehiclePart, premium);
        tile->SetDescription(std::to_string(parts->duplicateAmount) + " parts");
    } else if (const auto* points = dynamic_cast<const ProgressionPointsAmount*>(&reward)) {
        tile = &makeTile(*container, TileKind::Xp, premium);
        tile->SetDescription(points->ToString());
    } else if (const auto* truck = dynamic_cast<const TruckReward*>(&reward); truck != nullptr && premium) {
        tile = &makeTile(*container, TileKind::Truck, premium);
        if (Truck* shown = truck->Get()) {
            tile->SetDescription(shown->vehicleName);
            // Remembered here so that PlaceTruck and ReleaseTruck know which truck belongs to this
            // row; other reward kinds leave it unset.
            premiumTruck = Engine::Weak<Truck>(shown);
        }
    } else if (const auto* texture = dynamic_cast<const KivvyPassTextureReward*>(&reward)) {
        tile = &makeTile(*container, TileKind::TruckTexture, premium);
        // Without a name lookup the raw uid serves as the description.
        tile->SetDescription(textureName ? textureName(texture->TextureUid()) : texture->TextureUid());
        std::string names;
        for (const Truck* truck : texture->Trucks()) {
            names += truck->vehicleName + "\n";
        }
        tile->SetTrucksNames(names);
    }
    if (tile == nullptr) {
        return nullptr;
    }
    if (Engine::Button* button = tile->rewardButton.Get()) {
        // The handler holds the tile weakly, so a click after the tile is gone does nothing, and
        // it copies onClaim because the reference parameter ends with this call.
        const Engine::Weak<KivvyPassRewardView> target(tile);
        IRewardable* claimed = &reward; // owned by this row for the scene's life
        (void)button->onClick.Add([target, claimed, atLevel, onClaim] {
            if (KivvyPassRewardView* shown = target.Get(); shown != nullptr && onClaim) {
                onClaim(atLevel, *claimed, *shown);
            }
        });
    }
    // Draws the tile's default state, unreached and locked, until UpdateRewardsState supplies the
    // real one.
    tile->UpdateView();
    return tile;
}

void KivvyPassLevelView::UpdateProgress(float progress, bool showLevelUpButton) {
    if (ProgressBar* bar = progressBar.Get()) {
        bar->SetRatio(progress);
    }
    if (Engine::Button* button = levelUpButton.Get()) {
        button->SetActive(showLevelUpButton);
    }
    if (Engine::Image* display = levelDisplay.Get()) {
        // The badge lights up only at a full bar: 0.99 still gives the off sprite, 1 gives the on
        // sprite.
        display->SetSprite(progress >= 1 ? levelDisplayBackgroundOn : levelDisplayBackgroundOff);
    }
}

void KivvyPassLevelView::UpdateRewardsState(bool premiumPassUnlocked, KivvyPassRewardState premiumRewardState,
                                            KivvyPassRewardState freeRewardState) {
    PlaceTruck();
    if (KivvyPassRewardView* tile = premiumRewardView.Get()) {
        // Set before SetState, whose redraw reads this flag to decide on the lock.
        tile->RewardUnlocked = premiumPassUnlocked;
        tile->SetState(premiumRewardState);
    }
    if (KivvyPassRewardView* tile = freeRewardView.Get()) {
        // The free track needs no purchase, so its tile counts as unlocked whatever the premium
        // status.
        tile->RewardUnlocked = true;
        tile->SetState(freeRewardState);
    }
}

void KivvyPassLevelView::PlaceTruck() {
    KivvyPassRewardView* tile = premiumRewardView.Get();
    if (tile == nullptr) {
        return;
    }
    // The truck's one display object: other screens may have taken it since the last redraw.
    TruckViewSlot::Take(premiumTruck.Get(), tile->truckHolder.Get());
}

// Needs the same truck and holder that PlaceTruck used; a row without a premium tile has nothing
// to return.
void KivvyPassLevelView::ReleaseTruck(Engine::Node* home) {
    KivvyPassRewardView* tile = premiumRewardView.Get();
    if (tile != nullptr) {
        TruckViewSlot::GiveBack(premiumTruck.Get(), tile->truckHolder.Get(), home);
    }
}

} // namespace Kivvy
