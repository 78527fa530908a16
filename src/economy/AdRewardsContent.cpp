/*
 * Reads the rewarded videos' settings from JSON, all or nothing. The top-level reader and the
 * reader of every reward share one error slot, and parsing runs on to the end before that slot is
 * checked. If it is set, the half-filled content is dropped for a default one with no rungs and no
 * buttons, and the message is logged. Load returns the same default when the file cannot be read.
 */
#include "economy/AdRewardsContent.h"

#include <optional>

#include "engine/core/Log.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

constexpr std::int64_t MAX_AMOUNT = 1'000'000;
// Bounds rungButtons; the length of the rungs list is not held to it.
constexpr std::int64_t MAX_RUNGS = 10;

CurrencyWithLevelMultiplier ReadReward(const Content::Json* json, const char* entry,
                                       std::optional<Engine::Error>& error) {
    CurrencyWithLevelMultiplier reward;
    // Null means the entry was not found; reporting that is left to the lookup that returned it.
    if (json == nullptr) {
        return reward;
    }
    Content::EntryReader reader(AdRewardsContent::FILE, entry, *json, error);
    reader.AllowOnly({"type", "amount", "multiplyByLevel"});
    reward.currency.Type = reader.Name("type", true, Content::CURRENCIES, CurrencyType::Coins);
    reward.currency.Amount = reader.Integer("amount", true, 1, 1);
    // The upper bound is tested here: 1'000'000 passes and 1'000'001 fails the whole content.
    if (reward.currency.Amount > MAX_AMOUNT) {
        reader.Fail("\"amount\" is too large");
    }
    reward.multiplyByLevel = reader.Flag("multiplyByLevel", false);
    return reward;
}

} // namespace

AdRewardsContent AdRewardsContent::Load(const std::filesystem::path& dataFolder) {
    auto text = Content::ReadFile(dataFolder / FILE);
    if (!text) {
        Engine::Log::Warning("[AdRewardsContent] " + text.Error().message);
        return {};
    }
    return Parse(*text);
}

AdRewardsContent AdRewardsContent::Parse(const std::string& text) {
    auto json = Content::ParseText(FILE, text);
    if (!json) {
        Engine::Log::Warning("[AdRewardsContent] " + json.Error().message);
        return {};
    }
    std::optional<Engine::Error> error;
    AdRewardsContent content;
    Content::EntryReader top(FILE, "top level", *json, error);
    top.AllowOnly({"comment", "rungs", "rungButtons", "freeReward", "flyingCoins", "flyingZindo", "movingSpeed"});
    if (const Content::Json* rungs = top.Array("rungs", true)) {
        for (const Content::Json& item : *rungs) {
            content.rungs.push_back(ReadReward(&item, "rung", error));
        }
        // Tested only when the array was found, so this message means a list that is present but
        // empty.
        if (content.rungs.empty()) {
            top.Fail("\"rungs\" must hold a reward");
        }
    }
    content.rungButtons = static_cast<int>(top.Integer("rungButtons", true, 1, 1));
    if (content.rungButtons > MAX_RUNGS) {
        top.Fail("\"rungButtons\" is more than fits on the screen");
    }
    content.freeReward = ReadReward(top.Find("freeReward", true), "freeReward", error);
    content.flyingCoins = ReadReward(top.Find("flyingCoins", true), "flyingCoins", error);
    content.flyingZindo = ReadReward(top.Find("flyingZindo", true), "flyingZindo", error);
    content.movingSpeed = static_cast<float>(top.Number("movingSpeed", true, 0.01, 10, 0.1));
    if (error) {
        Engine::Log::Warning("[AdRewardsContent] " + error->message);
        return {};
    }
    return content;
}

} // namespace Kivvy
