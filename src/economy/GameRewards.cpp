#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "economy/CurrencyReward.h"
#include "fleet/Truck.h"
#include "fleet/VehiclePartBase.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "world/Cargo.h"
#include "world/CityData.h"
#include "world/JobSystem.h"

namespace Kivvy {
namespace {

std::shared_ptr<IRewardable> Pay(CurrencyType type, std::int64_t amount) {
    return std::make_shared<CurrencyReward>(Currency(type, amount));
}

// Part duplicates spread over the whole parts pool.
std::shared_ptr<IRewardable> RandomParts(int duplicates) {
    return std::make_shared<RandomVehicleParts>(duplicates);
}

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

void Game::OnTruckCityEnter(Truck& truck, CityData& city) {
    for (Cargo& cargo : truck.UnloadCargoForCity(city)) {
        // Read before the job is cleaned up, which ends it.
        const Currency reward = cargo.Reward();
        const std::int64_t xpReward = cargo.CalculateXpReward();
        PlayerWallet().AddCurrency(reward, Analytics::Source::DeliverCargo, city.name);
        // May level up, and so pay the level-up rewards, before the next job is paid.
        if (ProgressionPoints* xp = XP()) {
            xp->AddPoints(xpReward);
        }
        if (jobSystem != nullptr) {
            jobSystem->CleanUpCargo(&cargo);
        }
        if (reward.Type == CurrencyType::Coins) {
            onCargoDeliveryCoinsEarned.Raise(ToInt32(reward.Amount));
        }
    }
}

std::vector<Game::LevelUpRewardEntry> Game::BuildLevelUpRewards() {
    std::vector<LevelUpRewardEntry> table;
    table.push_back({2, {Pay(CurrencyType::Zindo, 10), Pay(CurrencyType::Coins, 100)}});
    table.push_back({3, {Pay(CurrencyType::Zindo, 20), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({4, {Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({5, {Pay(CurrencyType::Coins, 200), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({6, {Pay(CurrencyType::Zindo, 20), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({20, {Pay(CurrencyType::Zindo, 15), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back(
        {50, {Pay(CurrencyType::Zindo, 10), Pay(CurrencyType::Coins, 100), Pay(CurrencyType::CityKeys, 1)}});
    table.push_back({99, {Pay(CurrencyType::Zindo, 10), RandomParts(2)}});
    table.push_back({1000, {RandomParts(4)}});
    return table;
}

const std::vector<std::shared_ptr<IRewardable>>*
Game::GetLevelUpRewards(int newLevel, std::span<const LevelUpRewardEntry> levelUpRewards) {
    for (const LevelUpRewardEntry& entry : levelUpRewards) {
        if (entry.levelBound >= newLevel) {
            return &entry.rewards;
        }
    }
    return nullptr;
}

std::vector<IRewardable*> Game::GrantLevelUpRewards(int newLevel, std::span<const LevelUpRewardEntry> levelUpRewards) {
    std::vector<IRewardable*> granted;
    const std::vector<std::shared_ptr<IRewardable>>* rewards = GetLevelUpRewards(newLevel, levelUpRewards);
    if (rewards == nullptr) {
        return granted;
    }
    const std::string contextId = "level_up_" + std::to_string(newLevel);
    for (const std::shared_ptr<IRewardable>& reward : *rewards) {
        if (reward != nullptr && reward->GrantReward(*this, Analytics::Source::LevelUp, contextId)) {
            granted.push_back(reward.get());
        }
    }
    ShowRewardDialogue("Level up! <color=#00ff00>(" + std::to_string(newLevel) + ")</color> reward", granted);
    return granted;
}

} // namespace Kivvy
