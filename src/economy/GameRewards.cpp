/*
 * Decides what the player earns on the road and on levelling up, and pays it out. A truck entering
 * a city collects the extra reward of the road it came by, then is paid for each cargo unloaded
 * there. Separately, a timed step draws a kind of extra reward and places it on a free road, where
 * it waits for a truck. The save record holds the time of the last placement and the count of city
 * keys, while the list of roads now holding a reward limits how many wait at once. Level-up
 * rewards come from a table searched by level.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/CurrencyReward.h"
#include "engine/core/Random.h"
#include "fleet/PartsChestPopup.h"
#include "fleet/ProfilePicture.h"
#include "fleet/Truck.h"
#include "fleet/VehiclePartBase.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/ProgressionPointsAmount.h"
#include "shell/RewardScaling.h"
#include "ui/DialogSystem.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/CityEdge.h"
#include "world/JobSystem.h"
#include "world/MapData.h"

namespace Kivvy {
namespace {

// The table's rows are filled from brace lists, which copy their elements, so the rewards are held
// by shared rather than unique pointers.
std::shared_ptr<IRewardable> Pay(CurrencyType type, std::int64_t amount) {
    return std::make_shared<CurrencyReward>(Currency(type, amount));
}

// Part duplicates spread over the whole parts pool.
std::shared_ptr<IRewardable> RandomParts(int duplicates) {
    return std::make_shared<RandomVehicleParts>(duplicates);
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int ToInt32(std::int64_t amount) {
    if (amount > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (amount < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<int>(amount);
}

} // namespace

// The road's reward is paid before the cargo, while the truck still knows the edge it arrived on.
// Each cargo is then settled completely, with pay, points, clean-up and event, before the next
// one.
void Game::OnTruckCityEnter(Truck& truck, CityData& city) {
    truck.StopDrivingAnimation();
    GrantCityEdgeExtraReward(truck.CurrentEdge());
    for (Cargo& cargo : truck.UnloadCargoForCity(city)) {
        // Read before the job is cleaned up, which ends it.
        const Currency reward = cargo.Reward();
        // Like the pay, this is read from the cargo while its job still exists.
        const std::int64_t xpReward = cargo.CalculateXpReward();
        PlayerWallet().AddCurrency(reward, Analytics::Source::DeliverCargo, city.name);
        // May level up, and so pay the level-up rewards, before the next job is paid.
        if (ProgressionPoints* xp = XP()) {
            xp->AddPoints(xpReward);
        }
        if (JobSystem* jobs = world.Jobs()) {
            jobs->CleanUpCargo(&cargo);
        }
        // Only coin pay is announced; a cargo paid in another currency raises no event here.
        if (reward.Type == CurrencyType::Coins) {
            onCargoDeliveryCoinsEarned.Raise(ToInt32(reward.Amount));
        }
    }
}

// Road extra rewards.

void Game::GrantCityEdgeExtraReward(CityEdge* edge) {
    // A truck that is not on a road has no road to pay.
    if (edge == nullptr || !edge->containsExtraReward || !edge->extraRewardData ||
        edge->extraRewardData->rewardType == ExtraRewardType::None) {
        return;
    }
    // Only a kind is stored on the road; the amount is worked out now, from the player's level on
    // arrival rather than on placement.
    const std::unique_ptr<IRewardable> reward = GetExtraReward(edge->extraRewardData->rewardType);
    if (reward == nullptr) {
        return; // the kind stays on the road
    }
    // A missing end gives an empty name, but the underscore stays, so the id keeps its form.
    const std::string contextId = (edge->start != nullptr ? edge->start->name : std::string()) + "_" +
                                  (edge->end != nullptr ? edge->end->name : std::string());
    reward->GrantReward(*this, Analytics::Source::CityEdgeExtraReward, contextId);
    DialogSystem::TextDialog(
        "Extra reward", "Congratulations! You have received " + GetRewardableText(reward.get()) + " from the route",
        {DialogSystem::AWESOME_BUTTON});
    onExtraRewardEarned.Raise();

    // Cleared after the grant, so passing the road again pays nothing. The record itself stays and
    // takes the next kind placed here.
    edge->extraRewardData->rewardType = ExtraRewardType::None;
    if (MapLine* line = MapLineOf(*edge)) {
        line->SetExtraRewardTexture();
        line->SetExtraRewardVisible(false);
    }
    // Leaving the list frees one of the 30 places and lets this road be chosen again.
    std::erase(generatedCityEdgesWithExtraReward, edge);
}

// The caller owns the result. Level 1 is assumed when there is no XP track, and None and Scrap
// give null, which leaves the road as it is.
std::unique_ptr<IRewardable> Game::GetExtraReward(ExtraRewardType type) {
    const int level = XP() != nullptr ? XP()->CurrentLevel() : 1;
    switch (type) {
    case ExtraRewardType::Zindo:
        return std::make_unique<CurrencyReward>(Currency(CurrencyType::Zindo, 4LL * RewardScaling::Zindo(level)));
    case ExtraRewardType::Coins:
        return std::make_unique<CurrencyReward>(Currency(CurrencyType::Coins, 30LL * RewardScaling::Coins(level)));
    case ExtraRewardType::CityKey:
        return std::make_unique<CurrencyReward>(Currency(CurrencyType::CityKeys, 1));
    case ExtraRewardType::Part:
        // Locked parts come first, one at a time. Once none is left the reward is 15 duplicates,
        // or, when no part can take more, coins at four times the rate of the Coins kind.
        if (!LockedPartsPool().empty()) {
            return std::make_unique<RandomLockedVehicleParts>(1);
        }
        if (MaxDuplicatesReachedOnAllParts()) {
            return std::make_unique<CurrencyReward>(Currency(CurrencyType::Coins, 120LL * RewardScaling::Coins(level)));
        }
        return std::make_unique<RandomVehicleParts>(15);
    case ExtraRewardType::PlayerXp:
        return std::make_unique<ProgressionPointsAmount>(ProgressType::XP, 10LL * RewardScaling::Xp(level));
    case ExtraRewardType::None:
    case ExtraRewardType::Scrap:
        break;
    }
    return nullptr;
}

std::string Game::GetRewardableText(const IRewardable* reward) {
    if (const auto* currency = dynamic_cast<const CurrencyReward*>(reward)) {
        return std::to_string(currency->currency.Amount) + " " + currency->currency.GetTextIcon();
    }
    if (const auto* points = dynamic_cast<const ProgressionPointsAmount*>(reward)) {
        return std::to_string(points->points) + " <sprite=8>";
    }
    // Gives the reward's duplicate amount without naming the parts: 15 duplicates read as 15x and
    // an icon.
    if (const auto* parts = dynamic_cast<const VehiclePartBase*>(reward)) {
        return std::to_string(parts->duplicateAmount) + "x <sprite=7>";
    }
    if (dynamic_cast<const ProfilePicture*>(reward) != nullptr) {
        return "1x profile picture";
    }
    return "???";
}

// Places at most one reward per call and is meant to be called repeatedly; a call that places
// nothing leaves the saved state unchanged.
void Game::GenerateCityEdgeRewardIfNeeded(Engine::DateTime utcNow) {
    ExtraRewardsData& state = saveData.extraRewards;
    // The comparison is strict: after a reward at 12:00, one at exactly 12:30 is still refused. A
    // full map of 30 waiting rewards also stops the draw until one is collected.
    if (!(utcNow > state.lastGeneration + ExtraRewardsData::REWARD_GENERATION_COOLDOWN) ||
        generatedCityEdgesWithExtraReward.size() >=
            static_cast<std::size_t>(ExtraRewardsData::MAX_GENERATED_EXTRA_REWARDS)) {
        return;
    }

    // A kind that cannot be given any more lends its weight to the others for this draw only.
    const auto ownedActive = OwnedActiveTrucks();
    // all_of is true for an empty list, so a player without an owned active truck gets no part
    // rewards either.
    const bool onlyCommonTrucks = std::all_of(ownedActive.begin(), ownedActive.end(), [](const Truck* truck) {
        return truck->rarity == VehicleRarity::Common;
    });
    const std::optional<ExtraRewardType> drawn = ExtraRewardsData::Pick(
        state.ChancesForDraw(onlyCommonTrucks || MaxDuplicatesReachedOnAllParts()), Random().Range(0.0f, 1.0f));
    if (!drawn) {
        return; // the next tick tries again
    }

    std::vector<CityEdge*> locked;
    std::vector<CityEdge*> unlocked;
    // Roads with a reward still waiting are left out, otherwise the new kind would overwrite the
    // old one.
    for (CityEdge* edge : world.cityGraph.cityEdgesWithExtraReward) {
        if (std::find(generatedCityEdgesWithExtraReward.begin(), generatedCityEdgesWithExtraReward.end(), edge) !=
            generatedCityEdgesWithExtraReward.end()) {
            continue;
        }
        (edge->Unlocked() ? unlocked : locked).push_back(edge);
    }
    // Mostly on roads still to be opened, to draw the player on.
    const bool preferLocked = Random().Range(0.0f, 1.0f) < 0.6f;
    // The preference gives way when its own list is empty, so a reward is placed as long as either
    // list has a road.
    const std::vector<CityEdge*>& chosen =
        preferLocked ? (!locked.empty() ? locked : unlocked) : (!unlocked.empty() ? unlocked : locked);
    if (chosen.empty()) {
        // The cooldown has not been restarted yet, so the next call may try again at once.
        return;
    }
    CityEdge* edge = chosen[static_cast<std::size_t>(Random().Range(0, static_cast<int>(chosen.size())))];
    // Every road with a reward slot got its record when the graph was built.
    edge->extraRewardData->rewardType = *drawn;
    if (MapLine* line = MapLineOf(*edge)) {
        line->SetExtraRewardTexture();
        line->SetExtraRewardVisible(true);
    }
    generatedCityEdgesWithExtraReward.push_back(edge);
    state.lastGeneration = utcNow;
    // Counted when placed, not when collected; ChancesForDraw compares this number with its cap.
    if (*drawn == ExtraRewardType::CityKey) {
        ++state.cityKeysGenerated;
    }
}

// Null for a road with no line on the map; callers then skip the drawing but still change the
// reward.
MapLine* Game::MapLineOf(const CityEdge& edge) const {
    const auto found = mapLines.find(&edge);
    return found != mapLines.end() ? found->second : nullptr;
}

// Level-up rewards.

std::vector<Game::LevelUpRewardEntry> Game::BuildLevelUpRewards() {
    // Rows must stay in rising order, because the lookup takes the first bound that reaches the
    // level. A bound is the last level its row serves, so the row of 20 covers levels 7 to 20.
    std::vector<LevelUpRewardEntry> table;
    table.push_back({2, {Pay(CurrencyType::Zindo, 10), Pay(CurrencyType::Coins, 100)}});
    table.push_back({3, {Pay(CurrencyType::Zindo, 20), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({4, {Pay(CurrencyType::CityKeys, 1)}});
    // Pictures 1 and 2 of the display order; a missing one leaves its slot empty, which grants nothing.
    const ProfilePictureCatalog& pictures = ProfilePictureCatalog::Shared();
    table.push_back({5, {pictures.At(1), Pay(CurrencyType::Coins, 200), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({6, {Pay(CurrencyType::Zindo, 20), pictures.At(2), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({20, {Pay(CurrencyType::Zindo, 15), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back(
        {50, {Pay(CurrencyType::Zindo, 10), Pay(CurrencyType::Coins, 100), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({99, {Pay(CurrencyType::Zindo, 10), RandomParts(2)}});
    table.push_back({1000, {RandomParts(4)}});
    return table;
}

const std::vector<std::shared_ptr<IRewardable>>*
Game::GetLevelUpRewards(int newLevel, std::span<const LevelUpRewardEntry> levelUpRewards) {
    // Level 50 still gets the row of 50, level 51 gets the row of 99, and a level above 1000 gets
    // none.
    for (const LevelUpRewardEntry& entry : levelUpRewards) {
        if (entry.levelBound >= newLevel) {
            return &entry.rewards;
        }
    }
    return nullptr;
}

// The returned pointers are borrowed from the table's shared rewards, so the table must outlive
// their use.
std::vector<IRewardable*> Game::GrantLevelUpRewards(int newLevel, std::span<const LevelUpRewardEntry> levelUpRewards) {
    std::vector<IRewardable*> granted;
    const std::vector<std::shared_ptr<IRewardable>>* rewards = GetLevelUpRewards(newLevel, levelUpRewards);
    if (rewards == nullptr) {
        return granted;
    }
    const std::string contextId = "level_up_" + std::to_string(newLevel);
    for (const std::shared_ptr<IRewardable>& reward : *rewards) {
        // Only rewards that report success are collected, so the dialog and the reveal leave out
        // empty slots and refused grants.
        if (reward != nullptr && reward->GrantReward(*this, Analytics::Source::LevelUp, contextId)) {
            granted.push_back(reward.get());
        }
    }
    ShowRewardDialogue("Level up! <color=#00ff00>(" + std::to_string(newLevel) + ")</color> reward", granted);
    // The parts drawn are revealed card by card once the dialog is closed.
    for (IRewardable* reward : granted) {
        // Currency and pictures are finished with the dialog; only part rewards have a draw to
        // reveal.
        if (const auto* parts = dynamic_cast<const VehiclePartBase*>(reward)) {
            (void)PartsChestPopup::Open(*this, *parts);
        }
    }
    return granted;
}

} // namespace Kivvy
