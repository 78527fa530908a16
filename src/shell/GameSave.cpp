#include "engine/json/Json.h"
#include "engine/store/PreferenceStore.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/SaveTimestamps.h"

namespace Kivvy {

void Game::SaveGame() {
    if (localProgressDeleted) {
        return;
    }
    Engine::DateTime utcNow;
    (void)TrySaveLocally(utcNow);
}

bool Game::TrySaveLocally(Engine::DateTime& utcNow) {
    utcNow = Engine::DateTime();
    // Nothing is written before the forced tutorial is finished: a first game cut short starts over.
    if (!saveData.tutorialFinished) {
        return false;
    }
    ExtensionMethods::ThisObjectLog(*this, "Saving game");
    WriteTrucksToRecords();
    const std::string json = Engine::Json::Write(saveData);
    const Engine::DateTime now = UtcNow();
    Engine::PreferenceStore& store = context.preferences;
    store.SetString(SAVE_DATA_KEY, json);
    SaveTimestamps::WriteUtc(store, LAST_SAVED_TIME, now);
    if (now > SaveTimestamps::ReadUtc(store, HIGHEST_SEEN_TIME, now)) {
        SaveTimestamps::WriteUtc(store, HIGHEST_SEEN_TIME, now);
    }
    if (!store.Flush()) {
        ExtensionMethods::ThisObjectLogError(*this, "The save could not be written to the device");
        return false;
    }
    utcNow = now;
    return true;
}

} // namespace Kivvy
