/*
 * Turns the authored reward table into level rows, and later turns the reward of a row into an
 * object that can be granted. Load reads the file and hands its text to Parse, which checks every
 * row and every reward slot against the truck catalogue. GetReward runs much later, against the
 * live game, so a truck that passed the catalogue check is looked up again there. A table that
 * fails leaves SeasonID at -1, an id for which KivvyPassSeasonConfig accepts no payload.
 */
#include "progression/KivvyPassRewardData.h"

#include <optional>
#include <utility>

#include "economy/CurrencyReward.h"
#include "engine/core/Log.h"
#include "fleet/TruckCatalog.h"
#include "fleet/VehiclePartBase.h"
#include "progression/KivvyPassTextureReward.h"
#include "progression/TruckReward.h"
#include "shell/Game.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

// Fits in an int, whose 32-bit maximum is 2,147,483,647, so the cast in Amount loses nothing. The
// same bound caps pointsRequired of each row, though that field has 64 bits.
constexpr std::int64_t MAX_AMOUNT = 1'000'000'000;

constexpr Content::NameTable<ProgressType, 2> PROGRESS_TYPES = {
    {{"xp", ProgressType::XP}, {"kivvyPassXp", ProgressType::KivvyPassXP}}};

// The value is read in 64 bits and tested before it is narrowed. 1,000,000,001 is reported and
// gives 1 as a stand-by result, which is never granted because the reported error makes Parse
// refuse the table.
int Amount(Content::EntryReader& entry, const char* key) {
    const std::int64_t amount = entry.Integer(key, true, 1, 1);
    if (amount > MAX_AMOUNT) {
        entry.Fail(std::string("\"") + key + "\" is too large");
        return 1;
    }
    return static_cast<int>(amount);
}

// Without a catalogue no uid is known, which rejects the truck list of a texture reward as well as
// a truck reward.
bool KnownTruck(const TruckCatalog* trucks, const std::string& uid) {
    return trucks != nullptr && trucks->FindTruck(uid) != nullptr;
}

// One reward slot; null or absent is an empty slot.
std::shared_ptr<const KivvyPassRewardData::SerializedRewardBase> ReadReward(const Content::Json* json,
                                                                            const std::string& label,
                                                                            const TruckCatalog* trucks,
                                                                            std::optional<Engine::Error>& error) {
    if (json == nullptr || json->is_null()) {
        return nullptr;
    }
    using Data = KivvyPassRewardData;
    Content::EntryReader entry(KivvyPassRewardData::FILE, label, *json, error);
    // The kind is read first because it decides which other keys the entry may have: each branch
    // gives its own list to AllowOnly.
    const std::string kind = entry.Text("kind", true);
    if (kind == "currency") {
        entry.AllowOnly({"kind", "currencyType", "amount"});
        auto reward = std::make_shared<Data::SerializedCurrencyReward>();
        reward->currencyType = entry.Name("currencyType", true, Content::CURRENCIES, CurrencyType::Coins);
        reward->amount = Amount(entry, "amount");
        return reward;
    }
    if (kind == "progressionPoints") {
        entry.AllowOnly({"kind", "progressType", "amount"});
        auto reward = std::make_shared<Data::SerializedProgressionPoints>();
        reward->progressType = entry.Name("progressType", true, PROGRESS_TYPES, ProgressType::XP);
        reward->amount = Amount(entry, "amount");
        return reward;
    }
    if (kind == "truck") {
        entry.AllowOnly({"kind", "truck"});
        auto reward = std::make_shared<Data::SerializedTruckReward>();
        reward->truck = entry.Text("truck", true);
        if (!reward->truck.empty() && !KnownTruck(trucks, reward->truck)) {
            entry.Fail("\"truck\" names no truck: " + reward->truck);
        }
        return reward;
    }
    if (kind == "truckTexture") {
        entry.AllowOnly({"kind", "texture", "trucks"});
        auto reward = std::make_shared<Data::SerializedTruckTextureReward>();
        reward->texture = entry.Text("texture", true);
        if (const Content::Json* list = entry.Array("trucks", true)) {
            for (const Content::Json& uid : *list) {
                // The type is tested before the text is taken, so a number or a null in the list
                // is reported without a catalogue lookup.
                if (!uid.is_string() || !KnownTruck(trucks, uid.get<std::string>())) {
                    entry.Fail("\"trucks\" must list trucks of the catalogue");
                    // One bad uid ends the list with a single message. A known, an unknown and
                    // another known uid leave one truck in the reward, and the error then discards
                    // the table.
                    break;
                }
                reward->trucks.push_back(uid.get<std::string>());
            }
            if (list->empty()) {
                entry.Fail("\"trucks\" must not be empty");
            }
        }
        return reward;
    }
    if (kind == "randomParts") {
        entry.AllowOnly({"kind", "partCount"});
        auto reward = std::make_shared<Data::SerializedRandomPartReward>();
        reward->partCount = Amount(entry, "partCount");
        return reward;
    }
    if (!kind.empty()) {
        entry.Fail("\"kind\" must be one of currency, progressionPoints, truck, truckTexture, randomParts");
    }
    // This null looks the same as an empty slot. Only the recorded error tells an unknown kind
    // from a level without a reward, so Parse must test the error before it hands out the rows.
    return nullptr;
}

} // namespace

std::shared_ptr<IRewardable> KivvyPassRewardData::SerializedProgressionPoints::GetReward(Game&) const {
    return std::make_shared<ProgressionPointsAmount>(progressType, amount);
}

std::shared_ptr<IRewardable> KivvyPassRewardData::SerializedCurrencyReward::GetReward(Game&) const {
    return std::make_shared<CurrencyReward>(Currency(currencyType, amount));
}

std::shared_ptr<IRewardable> KivvyPassRewardData::SerializedTruckReward::GetReward(Game& game) const {
    Truck* found = game.FindTruck(truck);
    return found != nullptr ? std::make_shared<TruckReward>(found) : nullptr;
}

// Unlike the truck reward this one is not null when trucks are missing: uids the game does not
// find are left out, and if none is found the reward is made with an empty list.
std::shared_ptr<IRewardable> KivvyPassRewardData::SerializedTruckTextureReward::GetReward(Game& game) const {
    std::vector<Truck*> matching;
    for (const std::string& uid : trucks) {
        if (Truck* found = game.FindTruck(uid)) {
            matching.push_back(found);
        }
    }
    return std::make_shared<KivvyPassTextureReward>(texture, std::move(matching));
}

std::shared_ptr<IRewardable> KivvyPassRewardData::SerializedRandomPartReward::GetReward(Game&) const {
    return std::make_shared<RandomVehicleParts>(partCount);
}

// Required points of 0, 100, 100, 200, 200 give the pairs (1, 0), (2, 100), (4, 200), (5, 200):
// level 3 repeats level 2 and is dropped, while level 5 repeats level 4 but stays as the last row.
// An empty table gives no pairs.
std::vector<ProgressionLevelPointsPair> KivvyPassRewardData::ProgressionLevels() const {
    std::vector<ProgressionLevelPointsPair> pairs;
    for (std::size_t i = 0; i < Rewards.size(); ++i) {
        const std::int64_t points = Rewards[i].pointsRequired;
        const bool last = i + 1 == Rewards.size();
        if (!pairs.empty() && pairs.back().points == points && !last) {
            continue;
        }
        pairs.push_back({static_cast<int>(i) + 1, points});
    }
    return pairs;
}

// The result is never null. A file that cannot be read is logged as a warning and content that
// does not parse as an error, and both give the default table.
std::shared_ptr<const KivvyPassRewardData> KivvyPassRewardData::Load(const std::filesystem::path& dataFolder,
                                                                     const TruckCatalog* trucks) {
    auto text = Content::ReadFile(dataFolder / FILE);
    if (!text) {
        Engine::Log::Warning("[KivvyPassRewardData] " + text.Error().message + "; the pass has no season");
        return std::make_shared<const KivvyPassRewardData>();
    }
    auto parsed = Parse(*text, trucks);
    if (!parsed) {
        Engine::Log::Error("[KivvyPassRewardData] " + parsed.Error().message + "; the pass has no season");
        return std::make_shared<const KivvyPassRewardData>();
    }
    return std::make_shared<const KivvyPassRewardData>(std::move(*parsed));
}

Engine::Result<KivvyPassRewardData> KivvyPassRewardData::Parse(std::string_view text, const TruckCatalog* trucks) {
    auto json = Content::ParseText(FILE, text);
    if (!json) {
        return json.Error();
    }
    // All readers below share this slot, and it is tested only after the last row. The steps in
    // between therefore run on fallback values after a failure, and the partly filled data must
    // not leave the function before that test.
    std::optional<Engine::Error> error;
    KivvyPassRewardData data;
    Content::EntryReader top(FILE, "top level", *json, error);
    top.AllowOnly({"comment", "seasonId", "rewards"});
    const std::int64_t season = top.Integer("seasonId", true, 0, -1);
    // The range is tested before the cast: 3,000,000,000 becomes -1 and a failure instead of a
    // wrapped number that could match some other season.
    data.SeasonID = season <= INT32_MAX ? static_cast<int>(season) : -1;
    if (season > INT32_MAX) {
        top.Fail("\"seasonId\" is too large");
    }
    if (const Content::Json* rows = top.Array("rewards", true)) {
        if (rows->empty()) {
            top.Fail("\"rewards\" must hold at least one level");
        }
        for (std::size_t i = 0; i < rows->size(); ++i) {
            // Levels count from 1 while rows count from 0, the same numbering ProgressionLevels
            // uses. A fault in the free slot of the third row is labelled "level 3 free".
            const std::string label = "level " + std::to_string(i + 1);
            Content::EntryReader row(FILE, label, (*rows)[i], error);
            row.AllowOnly({"pointsRequired", "free", "premium"});
            KivvyPassLevelRewards level;
            level.pointsRequired = row.Integer("pointsRequired", true, 0, 0);
            // A fresh pass has 0 points; a first level that needs any would leave it below every level.
            if (i == 0 && level.pointsRequired != 0) {
                row.Fail("\"pointsRequired\" of the first level must be 0");
            }
            if (level.pointsRequired > MAX_AMOUNT) {
                row.Fail("\"pointsRequired\" is too large");
            }
            level.freeReward = ReadReward(row.Find("free", false), label + " free", trucks, error);
            level.premiumReward = ReadReward(row.Find("premium", false), label + " premium", trucks, error);
            data.Rewards.push_back(std::move(level));
        }
    }
    if (error) {
        return *error;
    }
    return data;
}

} // namespace Kivvy
