// Writes every truck driver's authored look (assets/data/drivers.json): a random look per truck, drawn from
// the catalogue with a fixed seed, so running it again gives the same drivers.
//   dotling-looks <assets/data folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "fleet/Dotling.h"
#include "fleet/DotlingData.h"
#include "world/ContentReading.h"

namespace {

// Looks depend only on a truck's place in the list: main turns each position into a seed,
// randomizes a figure with it and stores the resulting outfit under the truck's uid. Inserting or
// reordering trucks therefore changes the looks of those that move, and changing this base changes
// every seed. The output is opened only after all trucks are done, so a failed read or parse
// leaves the existing file as it was.
constexpr std::uint32_t SEED_BASE = 20260301u;

// Truck i's seed. Mixed, since the generator's first draws from seeds a fixed step apart hardly differ.
std::uint32_t Seed(std::uint32_t index) {
    // Unsigned arithmetic wraps, and each step can be undone (odd multipliers, xor with a right
    // shift), so two different indices never share a seed.
    std::uint32_t x = SEED_BASE + index * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    return x ^ (x >> 16);
}

std::string Hex(Engine::Color color) {
    // Drops the alpha digits: FF8000FF becomes #FF8000.
    return "#" + color.ToHexRgba().substr(0, 6);
}

nlohmann::ordered_json LookJson(const Kivvy::DotlingLook& look) {
    nlohmann::ordered_json json;
    json["skinColor"] = Hex(look.skinColor);
    json["hairColor"] = Hex(look.hairColor);
    json["shoesColor"] = Hex(look.shoesColor);
    json["pantsColor"] = Hex(look.pantsColor);
    json["shirtColor"] = Hex(look.shirtColor);
    const auto optional = [&json](const char* key, const std::string& value) {
        // An unworn part gets no key at all, rather than an empty string.
        if (!value.empty()) {
            json[key] = value;
        }
    };
    optional("hair", look.hair);
    optional("facialHair", look.facialHair);
    optional("glasses", look.glasses);
    optional("hat", look.hat);
    optional("costume", look.costume.id);
    json["firstName"] = look.firstName;
    json["lastName"] = look.lastName;
    return json;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dotling-looks <assets/data folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    auto catalogueText = Kivvy::Content::ReadFile(folder / Kivvy::DotlingData::FILE);
    auto trucksText = Kivvy::Content::ReadFile(folder / "trucks.json");
    if (!catalogueText || !trucksText) {
        std::cerr << "[DotlingLooks] " << (!catalogueText ? catalogueText.Error() : trucksText.Error()).message << "\n";
        return 1;
    }
    auto data = Kivvy::DotlingData::Parse(*catalogueText, "");
    if (!data) {
        std::cerr << "[DotlingLooks] " << data.Error().message << "\n";
        return 1;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    const auto trucks = nlohmann::ordered_json::parse(*trucksText, nullptr, false);
    if (trucks.is_discarded() || !trucks.contains("trucks")) {
        std::cerr << "[DotlingLooks] trucks.json: top level: no truck list\n";
        return 1;
    }
    // Starts as an object so that an empty truck list is written as {} and not null.
    nlohmann::ordered_json drivers = nlohmann::ordered_json::object();
    std::uint32_t index = 0;
    for (const auto& truck : trucks["trucks"]) {
        // A new figure per truck, so nothing carries over from the previous look.
        Kivvy::Dotling figure("Driver", data->get(), nullptr, Kivvy::DotlingLook{});
        figure.Randomize(Seed(index++));
        drivers[truck.at("uid").get<std::string>()] = LookJson(figure.outfit);
    }
    nlohmann::ordered_json root;
    root["drivers"] = drivers;
    std::ofstream out(folder / Kivvy::DotlingData::DRIVERS_FILE, std::ios::binary);
    out << root.dump(2) << "\n";
    return out ? 0 : 1;
}
