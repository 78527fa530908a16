/*
 * Reads the service keys and ids from the game's JSON settings file. Load begins with a
 * default-filled struct and judges each key on its own, so a bad value costs only its own field.
 * Just a file that cannot be read or holds no object ends the load early, with all defaults.
 * Warnings name the key and its rule, not the value found.
 */
#include "services/ServiceSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "world/ContentReading.h"

namespace Kivvy {
namespace {

bool LowerAlphanumeric(const std::string& text, std::size_t length) {
    // The length is in bytes. The characters are taken as unsigned because isdigit is undefined
    // for negative values, which a plain char can hold outside ASCII.
    return text.size() == length && std::all_of(text.begin(), text.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'z');
           });
}

bool IsSignInClientId(const std::string& id) {
    constexpr std::size_t LENGTH = 72;
    // The length is tested first, which makes the two indexes valid. Digits fill 0 to 11, the
    // hyphen is at 12, letters or digits fill 13 to 44, and the dot at 45 opens the 27-character
    // suffix.
    if (id.size() != LENGTH || id[12] != '-' || id[45] != '.') {
        return false;
    }
    const bool digits = std::all_of(id.begin(), id.begin() + 12, [](unsigned char c) { return std::isdigit(c); });
    return digits && LowerAlphanumeric(id.substr(13, 32), 32);
}

void Warn(const std::string& message) {
    Engine::Log::Warning("[ServiceSettings] " + message);
}

} // namespace

ServiceSettings ServiceSettings::Load(const std::filesystem::path& dataFolder) {
    ServiceSettings settings;
    auto text = Content::ReadFile(dataFolder / SETTINGS_FILE);
    if (!text) {
        Warn(text.Error().message);
        return settings;
    }
    auto json = Content::ParseText(SETTINGS_FILE, *text);
    if (!json || !json->is_object()) {
        Warn(std::string(SETTINGS_FILE) + " does not read as an object");
        return settings;
    }
    // A missing key and a value of the wrong kind both warn and give empty text.
    const auto textOf = [&](const char* key) -> std::string {
        const auto found = json->find(key);
        if (found == json->end()) {
            Warn(std::string(SETTINGS_FILE) + ": \"" + key + "\" is missing");
            return std::string();
        }
        if (!found->is_string()) {
            Warn(std::string(SETTINGS_FILE) + ": \"" + key + "\" must be a text");
            return std::string();
        }
        return found->get<std::string>();
    };
    settings.adMediationAppKey = textOf("adMediationAppKey");
    // Empty text is passed over because textOf has already warned about a missing key. A malformed
    // value is in the field by now, so it has to be cleared to get the default back.
    if (!settings.adMediationAppKey.empty() && !LowerAlphanumeric(settings.adMediationAppKey, 9)) {
        Warn("\"adMediationAppKey\" must be 9 lower-case letters or digits");
        settings.adMediationAppKey.clear();
    }
    settings.rewardedAdUnitId = textOf("rewardedAdUnitId");
    if (!settings.rewardedAdUnitId.empty() && !LowerAlphanumeric(settings.rewardedAdUnitId, 16)) {
        Warn("\"rewardedAdUnitId\" must be 16 lower-case letters or digits");
        settings.rewardedAdUnitId.clear();
    }
    settings.attributionDevKey = textOf("attributionDevKey");
    settings.attributionAppId = textOf("attributionAppId");
    if (const auto found = json->find("attributionDebug"); found != json->end() && found->is_boolean()) {
        settings.attributionDebug = found->get<bool>();
    }
    if (const auto found = json->find("storeLinkHosts"); found != json->end() && found->is_array()) {
        for (const auto& host : *found) {
            // Entries are judged one by one: a number or an empty text is passed over, and the
            // other hosts keep their order.
            if (host.is_string() && !host.get_ref<const std::string&>().empty()) {
                settings.storeLinkHosts.push_back(host.get<std::string>());
            }
        }
    }
    if (const auto found = json->find("rewardedFillRate"); found != json->end()) {
        // A value that is no number becomes -1, so the range test turns it down as well: the text
        // "0.5" and the number 1.5 both warn and leave the rate at 1.
        const double rate = found->is_number() ? found->get<double>() : -1;
        if (rate >= 0 && rate <= 1) {
            settings.rewardedFillRate = rate;
        } else {
            Warn("\"rewardedFillRate\" must be a number from 0 to 1; every load finds a video");
        }
    }
    if (const auto found = json->find("signInClientId"); found != json->end()) {
        // A value that is no text becomes empty and fails the length test, giving the same
        // warning. The field is written only after the check, so nothing needs clearing.
        const std::string id = found->is_string() ? found->get<std::string>() : std::string();
        if (IsSignInClientId(id)) {
            settings.signInClientId = id;
        } else {
            Warn("\"signInClientId\" must be 12 digits, a hyphen, 32 lower-case letters or digits and a domain, "
                 "72 characters in all");
        }
    }
    return settings;
}

} // namespace Kivvy
