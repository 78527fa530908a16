// The controller's season pass: the season's start and end, the premium track, level purchases and the level
// reward claims.
#include <string>

#include "economy/PaidItems.h"
#include "fleet/PartsChestPopup.h"
#include "fleet/VehiclePartBase.h"
#include "progression/KivvyPassData.h"
#include "progression/KivvyPassRewardData.h"
#include "progression/KivvyPassSeasonConfig.h"
#include "progression/KivvyPassTaskSystem.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "ui/GameMenu.h"
#include "world/City.h"
#include "world/EnRoute.h"

namespace Kivvy {

void Game::StartKivvyPass() {
    // Refreshed before the product is bound, so a delivery handed over right at binding meets
    // up-to-date season data.
    RefreshKivvyPassSeason();
    if (PaidItems* paid = Purchases()) {
        // A delivery that arrives outside a season waits in the store for the next one: granting it into a
        // season that is over would lose it at the next reset.
        paid->Bind(
            KivvyPassData::PREMIUM_PRODUCT_ID,
            [this] {
                if (!KivvyPassData::IsActive(UtcNow())) {
                    ExtensionMethods::ThisObjectLogWarning(*this, "The premium pass waits for a running season");
                    return false;
                }
                UnlockPremiumPass();
                // Also true for a replayed delivery, which UnlockPremiumPass recognises and
                // ignores.
                return true;
            },
            [this] { return KivvyPassData::IsActive(UtcNow()) && !saveData.kivvyPassData.unlocked; });
    }
}

// Acts on a change only: the clock's answer is compared with the remembered flag, and a call that
// finds them equal does nothing, so it can be repeated freely.
void Game::RefreshKivvyPassSeason() {
    const bool running = KivvyPassData::IsActive(UtcNow());
    if (running == kivvyPassSeasonRunning) {
        return;
    }
    // Stored before the work below, so a nested call during set-up or navigation ends at the check
    // above.
    kivvyPassSeasonRunning = running;
    if (running) {
        SetUpKivvyPassSeason();
    } else if (Screen* pass = kivvyPassScreen.Get(); pass != nullptr && activeScreen.Get() == pass) {
        // The season ended while its own screen was showing, so the player is taken off it.
        NavigateBack(false);
    }
    // Read after the possible navigation, so the menu refreshed is that of the screen now active.
    Screen* shown = activeScreen.Get();
    GameMenu* menu = nullptr;
    if (auto* city = dynamic_cast<City*>(shown)) {
        menu = city->gameMenu.Get();
    } else if (auto* road = dynamic_cast<EnRoute*>(shown)) {
        menu = road->gameMenu.Get();
    }
    if (menu != nullptr) {
        menu->UpdateView();
    }
}

void Game::SetUpKivvyPassSeason() {
    Kivvy::KivvyPassTaskSystem* tasks = KivvyPassTaskSystem();
    if (tasks == nullptr || kivvyPassRewardData == nullptr) {
        return;
    }
    KivvyPassData& pass = saveData.kivvyPassData;
    tasks->GenerateRegionExplorerTasks();
    // A different id means the saved pass belongs to another season and is reset; with the same
    // id, as after a restart in mid-season, progress and claims stay.
    if (kivvyPassRewardData->SeasonID != pass.seasonId) {
        pass.ResetKivvyPassData(kivvyPassRewardData->SeasonID, KivvyPassData::Start(), KivvyPassData::End());
        tasks->RestartRegionExplorerTasks();
    }
    // Comes after the possible reset and restart, so it is the final set of tasks that gets
    // registered.
    tasks->RegisterRegionExplorerTask();
    // The daily tasks are registered here only when no new set was generated.
    if (!tasks->GenerateKivvyPassDailyTasksIfNeeded()) {
        tasks->RegisterDailyTasks();
        tasks->RegisterDailyTruckRunTask();
    }
}

void Game::UnlockPremiumPass() {
    KivvyPassData& pass = saveData.kivvyPassData;
    if (pass.unlocked) {
        // A replayed delivery: the season's instant levels were given with the first one.
        ExtensionMethods::ThisObjectLog(*this, "The premium pass is already unlocked");
        return;
    }
    ExtensionMethods::ThisObjectLog(*this, "Unlocking premium pass");
    // Set before the levels are given, so a second call arriving meanwhile returns above and
    // cannot give them twice.
    pass.unlocked = true;
    if (ProgressionPoints* xp = KivvyPassXP()) {
        // Levels beyond the maximum are dropped, not saved up: with one level left, the loop ends
        // after one step.
        for (int i = 0; i < KivvyPassData::PREMIUM_INSTANT_LEVELS && !xp->IsMaxLevel(); ++i) {
            xp->InstantLevelUp();
        }
    }
    onKivvyPassChanged.Raise();
}

bool Game::KivvyPassInstantLevelUp() {
    ProgressionPoints* xp = KivvyPassXP();
    // Checked before the wallet is touched, so a pass without levels or already at its maximum
    // costs nothing.
    if (xp == nullptr || xp->MaxLevel() == 0 || xp->IsMaxLevel()) {
        ExtensionMethods::ThisObjectLogWarning(*this, "No pass level left to buy");
        return false;
    }
    const Currency cost(CurrencyType::Zindo, KivvyPassData::KIVVY_PASS_LEVELUP_ZINDO);
    // The context names the level being bought: at level 4 it is "instant_level_up_5". A refused
    // payment leaves level and listeners alone.
    if (!PlayerWallet().SubstractCurrency(cost, Analytics::Sink::KivvyPass,
                                          "instant_level_up_" + std::to_string(xp->CurrentLevel() + 1))) {
        return false;
    }
    xp->InstantLevelUp();
    onKivvyPassChanged.Raise();
    return true;
}

// The checks run from the track to the level, so a premium claim without the premium pass reports
// PremiumLocked even when the level is not reached either.
Game::KivvyPassClaim Game::ClaimKivvyPassReward(int level, IRewardable& reward, bool premium) {
    KivvyPassData& pass = saveData.kivvyPassData;
    if (premium && !pass.unlocked) {
        return KivvyPassClaim::PremiumLocked;
    }
    // Each track keeps its own claims, so one level can be claimed once as free and once as
    // premium.
    Engine::Json::OrderedMap<int, bool>& claims = premium ? pass.premiumRewardsClaimed : pass.freeRewardsClaimed;
    const ProgressionPoints* xp = KivvyPassXP();
    if (xp == nullptr || xp->CurrentLevel() < level || KivvyPassData::IsClaimed(claims, level)) {
        return KivvyPassClaim::NotClaimable;
    }
    // Level 3 gives "level_3" on the premium track and "free_level_3" on the free one.
    const std::string contextId = (premium ? "level_" : "free_level_") + std::to_string(level);
    if (!reward.GrantReward(*this, Analytics::Source::KivvyPass, contextId)) {
        return KivvyPassClaim::GrantFailed;
    }
    // Marked only after the grant succeeded; a failed grant leaves the level open for another try.
    claims.Set(level, true);
    const std::string header = std::string(premium ? "Premium" : "Free") + " kivvy pass level <color=#00ff00>(" +
                               std::to_string(level) + ")</color> reward";
    if (auto* parts = dynamic_cast<VehiclePartBase*>(&reward)) {
        ShowKivvyPassPartsReveal(*parts, header);
    } else {
        IRewardable* shown[] = {&reward};
        ShowRewardDialogue(header, shown);
    }
    return KivvyPassClaim::Claimed;
}

Game::KivvyPassPremiumPurchase Game::BuyKivvyPassPremium() {
    if (saveData.kivvyPassData.unlocked) {
        return KivvyPassPremiumPurchase::AlreadyOwned;
    }
    // Checked before the store is asked, so nothing is charged for a season that is over.
    if (!KivvyPassData::IsActive(UtcNow())) {
        return KivvyPassPremiumPurchase::SeasonOver;
    }
    PaidItems* paid = Purchases();
    if (paid == nullptr || !paid->Buy(KivvyPassData::PREMIUM_PRODUCT_ID)) {
        return KivvyPassPremiumPurchase::NotSold;
    }
    // Only the request is reported here. The unlock itself comes from the delivery handler bound
    // in StartKivvyPass.
    return KivvyPassPremiumPurchase::Requested;
}

// The header is used by the fallback dialogue alone; the popup is opened without it.
void Game::ShowKivvyPassPartsReveal(VehiclePartBase& parts, std::string header) {
    if (PartsChestPopup::Open(*this, parts) != nullptr) {
        return;
    }
    // A scene without the reveal popup still says what was drawn.
    IRewardable* shown[] = {&parts};
    ShowRewardDialogue(std::move(header), shown);
}

} // namespace Kivvy
