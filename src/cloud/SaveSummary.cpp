/*
 * Reduces a save to the few figures a player compares, from either a typed cloud record or the
 * device save's raw JSON. The cloud path reads fields directly. The device path parses the text,
 * indexes the objects by "$id" and reads through DeviceSaveReader, which notes the first figure of
 * the wrong kind and carries on. That failure is checked once at the end, and a save with one is
 * reported as unread as a whole. In both paths detailsAvailable is set last, so an early return
 * leaves it false while the save time is already filled in.
 */
#include "cloud/SaveSummary.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "cloud/FirestoreSaveData.h"
#include "engine/core/Log.h"
#include "engine/json/JsonText.h"
#include "shell/ProgressionPoints.h"

namespace Kivvy {
namespace {

using Json = Engine::Json::Value;

// Every nested object that carries a "$id", by that id; the first one wins when an id repeats.
void IndexIds(const Json& value, std::unordered_map<std::string, const Json*>& index) {
    if (value.is_object()) {
        const auto id = value.find("$id");
        if (id != value.end() && id->is_string()) {
            index.emplace(id->get<std::string>(), &value);
        }
        for (const auto& [key, child] : value.items()) {
            IndexIds(child, index);
        }
    } else if (value.is_array()) {
        for (const Json& child : value) {
            IndexIds(child, index);
        }
    }
}

// Reads figures out of a parsed save. It keeps a reference to the root and pointers into its tree,
// so the tree must outlive the reader and stay unchanged. The index is complete before the first
// lookup, so a reference may come before the object it names.
class DeviceSaveReader {
public:
    explicit DeviceSaveReader(const Json& root) : root(root) { IndexIds(root, index); }

    // The object a {"$ref": id} stands for, or the value itself; none for an id that names nothing.
    const Json* Resolve(const Json* value) const {
        if (value == nullptr || !value->is_object()) {
            return value;
        }
        // Follows a single step: if the object found is itself a reference, it is returned as it
        // stands.
        const auto reference = value->find("$ref");
        if (reference == value->end()) {
            return value;
        }
        if (!reference->is_string()) {
            Fail("a \"$ref\" is not a text");
            return nullptr;
        }
        const auto found = index.find(reference->get<std::string>());
        // An unknown id is not recorded as a failure, unlike a "$ref" of the wrong kind;
        // FlaggedCount simply leaves such an entry out.
        return found != index.end() ? found->second : nullptr;
    }

    // Passes null through, so lookups can be chained and a gap at any level ends as null, which
    // Integer and Flag read as 0 and false.
    static const Json* Member(const Json* object, const char* key) {
        if (object == nullptr || !object->is_object()) {
            return nullptr;
        }
        const auto found = object->find(key);
        return found != object->end() ? &*found : nullptr;
    }

    std::int64_t Integer(const Json* value, const char* what) const {
        if (value == nullptr || value->is_null()) {
            return 0;
        }
        // A whole number stored as unsigned must also fit the signed type: 9223372036854775807
        // passes, while one more is recorded as a failure instead of turning negative.
        if (value->is_number_integer() &&
            (!value->is_number_unsigned() || value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))) {
            return value->get<std::int64_t>();
        }
        Fail(std::string(what) + " is not a whole number");
        return 0;
    }

    bool Flag(const Json* value, const char* what) const {
        if (value == nullptr || value->is_null()) {
            return false;
        }
        if (!value->is_boolean()) {
            Fail(std::string(what) + " is not true or false");
            return false;
        }
        return value->get<bool>();
    }

    // The entries of a map (references resolved) that are objects whose flag is true.
    int FlaggedCount(const char* container, const char* flag) const {
        const Json* map = Resolve(Member(&root, container));
        if (map == nullptr || !map->is_object()) {
            return 0;
        }
        int count = 0;
        for (const auto& [key, entry] : map->items()) {
            // Keys such as "$id" belong to the reference scheme and are not entries of the map.
            if (key.starts_with('$')) {
                continue;
            }
            const Json* value = Resolve(&entry);
            // A flag that is missing or null counts as false, but one of another kind makes the
            // whole save unreadable.
            if (value != nullptr && value->is_object() && Flag(Member(value, flag), flag)) {
                ++count;
            }
        }
        return count;
    }

    // The first figure of the wrong kind; empty while every figure read.
    const std::string& Failure() const { return failure; }

private:
    // Keeps only the first reason. The reading methods are const, which is why the field is
    // mutable.
    void Fail(std::string reason) const {
        if (failure.empty()) {
            failure = std::move(reason);
        }
    }

    const Json& root;
    std::unordered_map<std::string, const Json*> index;
    mutable std::string failure;
};

} // namespace

int SaveSummary::LevelFromPoints(std::int64_t points, std::span<const std::int64_t> xpLevels) {
    if (xpLevels.empty()) {
        return 0;
    }
    // The counter takes its own copy of the table, so the span need only be valid during this
    // call.
    ProgressionPoints counter(std::vector<std::int64_t>(xpLevels.begin(), xpLevels.end()));
    counter.SetPoints(points);
    return std::max(0, counter.CurrentLevel());
}

SaveSummary SaveSummary::FromCloud(const FirestoreSaveData* data, Engine::DateTime savedAtUtc,
                                   std::span<const std::int64_t> xpLevels) {
    SaveSummary summary;
    summary.savedAtUtc = savedAtUtc;
    if (data == nullptr) {
        return summary;
    }
    summary.level = LevelFromPoints(data->XP, xpLevels);
    if (data->PlayerCurrencies) {
        const auto zindo = std::find_if(data->PlayerCurrencies->begin(), data->PlayerCurrencies->end(),
                                        [](const FirestoreCurrency& currency) { return currency.Type == "Zindo"; });
        // A record without a Zindo entry counts as a balance of 0, not as unreadable.
        summary.zindo = zindo != data->PlayerCurrencies->end() ? zindo->Amount : 0;
    }
    if (data->TrucksDict) {
        for (const auto& [uid, truck] : *data->TrucksDict) {
            summary.vehicles += truck.TruckData.owned ? 1 : 0;
        }
    }
    if (data->CitiesDict) {
        for (const auto& [name, city] : *data->CitiesDict) {
            // A city whose flag is absent counts as locked.
            summary.cities += city.Unlocked.value_or(false) ? 1 : 0;
        }
    }
    summary.isVIP = data->IsVIP;
    summary.detailsAvailable = true;
    return summary;
}

SaveSummary SaveSummary::FromLocalJson(std::string_view json, Engine::DateTime savedAtUtc,
                                       std::span<const std::int64_t> xpLevels) {
    SaveSummary summary;
    summary.savedAtUtc = savedAtUtc;
    // An empty text gives an unread summary with no log line, unlike a text that does not parse.
    if (json.empty()) {
        return summary;
    }
    const auto parsed = Engine::Json::Parse(json);
    std::string failure;
    if (!parsed) {
        failure = parsed.Error().message;
    } else if (!parsed->is_object()) {
        failure = "the save is not a JSON object";
    } else {
        using Reader = DeviceSaveReader;
        const Reader reader(*parsed);
        const Json* xp = Reader::Member(&*parsed, "playerXp");
        summary.level =
            LevelFromPoints(reader.Integer(Reader::Member(xp, "progressionPoints"), "the experience"), xpLevels);
        const Json* zindo =
            Reader::Member(Reader::Member(Reader::Member(&*parsed, "playerWallet"), "currencies"), "Zindo");
        summary.zindo = reader.Integer(Reader::Member(zindo, "Amount"), "the Zindo amount");
        summary.vehicles = reader.FlaggedCount("trucks", "owned");
        summary.cities = reader.FlaggedCount("cities", "unlocked");
        summary.isVIP = reader.Flag(Reader::Member(&*parsed, "isVIP"), "isVIP");
        failure = reader.Failure();
    }
    if (!failure.empty()) {
        Engine::Log::Error("[SaveSummary] Could not read the local save: " + failure);
        // Starts afresh, so figures read before or after the bad one do not slip out: with a text
        // in isVIP, the level already found is dropped too.
        SaveSummary unread;
        unread.savedAtUtc = savedAtUtc;
        return unread;
    }
    summary.detailsAvailable = true;
    return summary;
}

} // namespace Kivvy
