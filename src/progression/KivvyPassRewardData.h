#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "shell/CurrencyType.h"
#include "shell/ProgressionLevelPointsPair.h"
#include "shell/ProgressionPointsAmount.h"

namespace Kivvy {

class Game;
class IRewardable;
class TruckCatalog;

// The authored rewards of the season this build ships: one row per pass level, each with the pass experience
// it takes from the previous level and a free and a premium reward (either may be empty). Read once from
// assets/data and read-only afterwards.
class KivvyPassRewardData {
public:
    static constexpr const char* FILE = "kivvyPassRewards.json";

    // An authored reward; GetReward makes the reward the claims grant.
    class SerializedRewardBase {
    public:
        virtual ~SerializedRewardBase() = default;
        // None when the game cannot make it (a truck that is not in this scene).
        virtual std::shared_ptr<IRewardable> GetReward(Game& game) const = 0;
    };
    class SerializedProgressionPoints final : public SerializedRewardBase {
    public:
        std::shared_ptr<IRewardable> GetReward(Game& game) const override;
        ProgressType progressType = ProgressType::XP;
        int amount = 0;
    };
    class SerializedCurrencyReward final : public SerializedRewardBase {
    public:
        std::shared_ptr<IRewardable> GetReward(Game& game) const override;
        CurrencyType currencyType = CurrencyType::Coins;
        int amount = 0;
    };
    class SerializedTruckReward final : public SerializedRewardBase {
    public:
        std::shared_ptr<IRewardable> GetReward(Game& game) const override;
        std::string truck; // uid
    };
    class SerializedTruckTextureReward final : public SerializedRewardBase {
    public:
        std::shared_ptr<IRewardable> GetReward(Game& game) const override;
        std::string texture;             // texture uid
        std::vector<std::string> trucks; // truck uids
    };
    class SerializedRandomPartReward final : public SerializedRewardBase {
    public:
        std::shared_ptr<IRewardable> GetReward(Game& game) const override;
        int partCount = 0;
    };

    struct KivvyPassLevelRewards {
        std::int64_t pointsRequired = 0; // from the previous level to this one
        std::shared_ptr<const SerializedRewardBase> freeReward;
        std::shared_ptr<const SerializedRewardBase> premiumReward;
    };

    // The pairs handed to the pass experience counter: row i gives (i + 1, pointsRequired); a row needing as
    // much as the previous pair is left out (the counter carries that pair on), except the last row, which
    // fixes the top level.
    std::vector<ProgressionLevelPointsPair> ProgressionLevels() const;

    // A table that does not read is refused whole: one log line and the empty table (no season, no levels).
    // Truck rewards must name trucks of the catalogue; none: no truck reward is accepted.
    static std::shared_ptr<const KivvyPassRewardData> Load(const std::filesystem::path& dataFolder,
                                                           const TruckCatalog* trucks);
    static Engine::Result<KivvyPassRewardData> Parse(std::string_view text, const TruckCatalog* trucks);

    int SeasonID = -1;
    std::vector<KivvyPassLevelRewards> Rewards;
};

} // namespace Kivvy
