// libFuzzer entry for the save reader, built only on request (see the "fuzz" preset):
//     cmake --preset fuzz && cmake --build --preset fuzz && ./build/fuzz/kivvy_save_fuzz tests/shell/savecorpus
// Each input is read into a record prepared as the game prepares it before a load; whatever was read must
// write and read back without a problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "shell/SaveData.h"

namespace {

std::unique_ptr<Kivvy::SaveData> PreparedSave(std::vector<std::unique_ptr<Kivvy::CityData>>& cities) {
    std::vector<Kivvy::CityData*> pointers;
    for (const char* name : {"San Diego", "Phoenix", "Las Vegas"}) {
        cities.push_back(std::make_unique<Kivvy::CityData>());
        cities.back()->name = name;
        pointers.push_back(cities.back().get());
    }
    auto save = std::make_unique<Kivvy::SaveData>(Engine::DateTime(2026, 1, 1, 0, 0, 0, Engine::DateTimeKind::Utc));
    save->InitializeCitiesDict(pointers);
    static const Kivvy::ProgressionLevelPointsPair xpTable[] = {{1, 0}, {2, 100}};
    save->xp = std::make_unique<Kivvy::ProgressionPoints>(xpTable);
    save->taskSystem = std::make_unique<Kivvy::TaskSystem>();
    static const Engine::ManualWallClock passClock;
    static Engine::Random passRandom(5);
    save->kivvyPassData.kivvyPassTaskSystem = std::make_unique<Kivvy::KivvyPassTaskSystem>(nullptr, passClock, passRandom);
    save->kivvyPassData.kivvyPassXp = std::make_unique<Kivvy::ProgressionPoints>(xpTable);
    return save;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<Kivvy::CityData>> cities;
    auto save = PreparedSave(cities);
    auto report = Engine::Json::PopulateFromText(text, *save);
    if (!report) {
        return 0;
    }
    const std::string written = Engine::Json::Write(*save);
    std::vector<std::unique_ptr<Kivvy::CityData>> again;
    auto reread = PreparedSave(again);
    auto second = Engine::Json::PopulateFromText(written, *reread);
    if (!second || second->problems != 0) {
        std::abort(); // What the game wrote, it must read.
    }
    return 0;
}
