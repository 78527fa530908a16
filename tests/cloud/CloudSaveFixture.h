#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "platform/DocumentValue.h"
#include "shell/SaveData.h"

namespace KivvyTest {

inline const Engine::DateTime CLOUD_CREATED(2026, 1, 1, 12, 0, 0, Engine::DateTimeKind::Utc);

inline std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The device golden's text: the fixed mid-game state that the device-save tests write.
inline std::string DeviceGoldenText() {
    return ReadTextFile(std::string(KIVVY_TESTS_DIR) + "/shell/golden/SaveData.json");
}

// The city assets of the device golden's map, with their authored state.
struct CloudCityAssets {
    CloudCityAssets() {
        for (const char* name : {"San Diego", "Phoenix", "Las Vegas"}) {
            auto city = std::make_unique<Kivvy::CityData>();
            city->name = name;
            pointers.push_back(city.get());
            owned.push_back(std::move(city));
        }
        owned[0]->unlocked = true;
    }
    Kivvy::CityData& operator[](int index) { return *owned[static_cast<std::size_t>(index)]; }
    std::vector<std::unique_ptr<Kivvy::CityData>> owned;
    std::vector<Kivvy::CityData*> pointers;
};

// A record as the controller has it right before a load: cities in the map, live counters and task systems.
class CloudSaveFixture {
public:
    CloudSaveFixture() : clock(CLOUD_CREATED), random(3) {}

    std::unique_ptr<Kivvy::SaveData> PreparedSave(CloudCityAssets& cities) {
        auto save = std::make_unique<Kivvy::SaveData>(CLOUD_CREATED);
        save->InitializeCitiesDict(cities.pointers);
        const Kivvy::ProgressionLevelPointsPair xpTable[] = {{1, 0}, {2, 100}, {5, 200}};
        save->xp = std::make_unique<Kivvy::ProgressionPoints>(xpTable);
        save->taskSystem = std::make_unique<Kivvy::TaskSystem>(nullptr, clock, random);
        save->kivvyPassData.kivvyPassTaskSystem = std::make_unique<Kivvy::KivvyPassTaskSystem>(nullptr, clock, random);
        const Kivvy::ProgressionLevelPointsPair passTable[] = {{1, 0}, {2, 50}};
        save->kivvyPassData.kivvyPassXp = std::make_unique<Kivvy::ProgressionPoints>(passTable);
        return save;
    }

    // The device golden read into a prepared record.
    std::unique_ptr<Kivvy::SaveData> GoldenSave(CloudCityAssets& cities) {
        auto save = PreparedSave(cities);
        auto report = Engine::Json::PopulateFromText(DeviceGoldenText(), *save);
        if (!report || report->problems > 0) {
            return nullptr;
        }
        return save;
    }

private:
    Engine::ManualWallClock clock;
    Engine::Random random;
};

// The value at a path of map keys and array indexes; the path must exist.
inline Platform::DocumentValue& ValueAt(Platform::DocumentValue& root, const std::vector<std::string>& path) {
    Platform::DocumentValue* at = &root;
    for (const std::string& step : path) {
        if (Platform::DocumentArray* array = at->AsArray()) {
            at = &(*array)[std::stoul(step)];
        } else {
            at = &(*at->AsMap())[step];
        }
    }
    return *at;
}

} // namespace KivvyTest
