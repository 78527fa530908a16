/*
 * Moves progress between the live game, the save record `saveData` and the device's preference
 * store. Saving gathers jobs, trucks, badges, road rewards, tutorial states and offers into the
 * record, then writes it as JSON with its time stamps. Loading puts the cities back to their
 * authored state, has the cloud sync load the record, and rebuilds trucks, jobs, road rewards and
 * tutorial states from it. Save text is tried on a throwaway record first, and text that fails is
 * stored under a key of its own.
 */
#include <algorithm>
#include <unordered_map>

#include "cloud/PlayerData.h"
#include "economy/SpecialOffersSystem.h"
#include "engine/core/Random.h"
#include "engine/json/Json.h"
#include "engine/store/PreferenceStore.h"
#include "progression/KivvyPassTaskSystem.h"
#include "shell/CloudSync.h"
#include "shell/ExtensionMethods.h"
#include "shell/Game.h"
#include "shell/GameTime.h"
#include "shell/SaveChoice.h"
#include "shell/SaveTimestamps.h"
#include "ui/InGameNotificationSystem.h"
#include "world/CityEdge.h"
#include "world/MapData.h"
#include "world/WorldContent.h"

namespace Kivvy {
void Game::SaveGame() { cloudSync->SaveGame(); }

bool Game::CanUploadToCloud() const { return cloudSync->CanUploadToCloud(); }

void Game::ForgetCloudSyncState() { cloudSync->ForgetCloudSyncState(); }

// True only once the store has been flushed, and only then does utcNow carry the save's time. It
// is reset first, so after a false the caller holds the default DateTime and not a value from an
// earlier call.
bool Game::TrySaveLocally(Engine::DateTime& utcNow) {
    utcNow = Engine::DateTime();
    // Nothing is written before the forced tutorial is finished: a first game cut short starts over.
    if (!saveData.tutorialFinished) {
        return false;
    }
    ExtensionMethods::ThisObjectLog(*this, "Saving game");
    Engine::PreferenceStore& store = context.preferences;
    // The flag only ever turns on here: a claim noted in the store under its own key is merged in,
    // and a missing key does not undo a claim already in the record.
    saveData.linkRewardClaimed = saveData.linkRewardClaimed || store.GetInt(LINK_REWARD_KEY) == 1;
    saveData.cargosList =
        world.CollectJobRecords(jobsHeldByOpenScreen ? jobsHeldByOpenScreen() : std::vector<const Cargo*>{});
    WriteTrucksToRecords();
    // The badges lit or cleared in play.
    saveData.activePersistentNotifications.Clear();
    for (const NotifiableNodeType type : InGameNotificationSystem::ActivePersistentNotifications()) {
        saveData.activePersistentNotifications.Add(type);
    }
    // Rebuilt from nothing at each save, so an edge that has left the generated list also leaves
    // the record.
    saveData.extraRewards.cityEdgesExtraRewards.clear();
    for (const CityEdge* edge : generatedCityEdgesWithExtraReward) {
        if (edge->extraRewardData) {
            saveData.extraRewards.cityEdgesExtraRewards.push_back(*edge->extraRewardData);
        }
    }
    WriteTutorialStates();
    if (specialOffersSystem) {
        specialOffersSystem->SaveSpecialOffers(saveData);
    }
    // Must follow all the gathering above: what changes in the record after this line waits for
    // the next save.
    const std::string json = Engine::Json::Write(saveData);
    const Engine::DateTime now = UtcNow();
    store.SetString(SAVE_DATA_KEY, json);
    SaveTimestamps::WriteUtc(store, LAST_SAVED_TIME, now);
    // This stamp only moves forward. If it holds 12:00 and the device clock is set back to 10:00,
    // the last-saved time becomes 10:00 while this one stays at 12:00.
    if (now > SaveTimestamps::ReadUtc(store, HIGHEST_SEEN_TIME, now)) {
        SaveTimestamps::WriteUtc(store, HIGHEST_SEEN_TIME, now);
    }
    // Marked before the flush, so that the same flush covers both the new save and its unsynced
    // mark.
    Kivvy::CloudSync::MarkDeviceSaveUnsynced(store);
    if (!store.Flush()) {
        ExtensionMethods::ThisObjectLogError(*this, "The save could not be written to the device");
        return false;
    }
    utcNow = now;
    return true;
}

// The order matters: the city dictionary is set up before the record is read, old timestamps are
// converted before the later steps use the record, and the trucks are estimated once both they and
// the jobs are loaded.
void Game::LoadGame() {
    RestoreAuthoredCityState();
    saveData.InitializeCitiesDict(world.Cities());

    // No cloud state is treated like a default one: the sync is then told that there is no
    // document, with a default save time.
    const CloudSaveState cloud = context.cloud != nullptr ? *context.cloud : CloudSaveState{};
    cloudSync->LoadRecord({cloud.readResult, cloud.document != nullptr,
                           cloud.document != nullptr ? cloud.document->LastSavedTime : Engine::DateTime()});
    saveData.MigrateLocalTimestampsToUtc();

    LoadTrucks();
    world.LoadJobs(saveData.cargosList);
    world.EstimateTrucks();
    LoadRoadRewards();
    LoadTutorialStates();
}

// With no stored text, or text that is refused, the record stays as it was, which is how a new
// game starts. The result can be ignored because ReadSaveText logs and keeps the failed text
// itself.
void Game::LoadFromLocal() {
    ExtensionMethods::ThisObjectLog(*this, "Loading game from local storage");
    const std::string text = context.preferences.GetString(SAVE_DATA_KEY);
    if (!text.empty()) {
        (void)ReadSaveText(text, "device");
    }
}

// Reads the text twice: into a trial record, then, if that was accepted, into saveData. False
// after a refusal means saveData was not touched; true may still mean that some nested values were
// dropped.
bool Game::ReadSaveText(const std::string& text, std::string_view source) {
    // A trial read into a record of its own, over stand-ins of the cities, first: a text that cannot be read
    // whole never reaches the game's record or the city assets.
    std::vector<std::unique_ptr<CityData>> scratchCities;
    std::vector<CityData*> scratchPointers;
    for (const CityData* city : world.Cities()) {
        auto copy = std::make_unique<CityData>();
        copy->name = city->name;
        scratchPointers.push_back(copy.get());
        scratchCities.push_back(std::move(copy));
    }
    SaveData trial(UtcNow());
    trial.InitializeCitiesDict(scratchPointers);
    trial.xp = std::make_unique<ProgressionPoints>(std::span<const ProgressionLevelPointsPair>(xpProgressionLevels));
    // A generator of its own, so that anything the trial's task systems draw does not advance
    // another random sequence.
    Engine::Random trialRandom;
    trial.taskSystem = std::make_unique<TaskSystem>(nullptr, context.Clock(), trialRandom);
    trial.kivvyPassData.kivvyPassTaskSystem =
        std::make_unique<Kivvy::KivvyPassTaskSystem>(nullptr, context.Clock(), trialRandom);
    const auto checked = Engine::Json::PopulateFromText(text, trial);
    std::string refusal;
    if (!checked) {
        refusal = checked.Error().message;
    } else if (checked->topLevelProblems > 0) {
        refusal = checked->firstProblem;
    }
    if (!refusal.empty()) {
        // The next local save overwrites the device's save key, so the text has to be copied to
        // another key before the game goes on.
        KeepUnreadableSave(text);
        ExtensionMethods::ThisObjectLogError(*this, "The " + std::string(source) + " save cannot be read (" + refusal +
                                                        "); it is kept aside and the game starts from a new save");
        return false;
    }
    const auto read = Engine::Json::PopulateFromText(text, saveData);
    if (read && read->problems > 0) {
        // What was dropped stays in the kept text.
        KeepUnreadableSave(text);
        ExtensionMethods::ThisObjectLogWarning(
            *this, "The " + std::string(source) + " save had " + std::to_string(read->problems) +
                       " unreadable values, kept aside; the first: " + read->firstProblem);
    }
    return read.HasValue();
}

// Never overwrites an earlier kept text: if the key with the current time stamp is taken, "-2" is
// appended, then "-3", until a free one is found.
void Game::KeepUnreadableSave(const std::string& text) {
    Engine::PreferenceStore& store = context.preferences;
    const std::string stamp = std::string(UNREADABLE_SAVE_KEY_PREFIX) + SaveTimestamps::Format(UtcNow());
    std::string key = stamp;
    for (int n = 2; store.HasKey(key); ++n) {
        key = stamp + "-" + std::to_string(n);
    }
    store.SetString(key, text);
    if (!store.Flush()) {
        ExtensionMethods::ThisObjectLogError(*this, "The unreadable save could not be kept aside yet");
    }
}

// True only when saveData was filled from the cloud document. Both fallbacks load the device save
// themselves before returning false, so the caller need not load it again.
bool Game::AdoptCloudCopy() {
    const CloudSaveState* cloud = context.cloud;
    if (cloud == nullptr || cloud->document == nullptr) {
        ExtensionMethods::ThisObjectLogWarning(*this, "No cloud save was read; loading the device save instead");
        LoadFromLocal();
        return false;
    }
    // A record of our own to populate from (the read document stays as it was read for the save choice). It was
    // read whole once, so this cannot fail; should it, the device save plays.
    auto copied = FirestoreSaveData::FromDocument(cloud->document->SaveData.ToDocument());
    if (!copied) {
        ExtensionMethods::ThisObjectLogError(*this, "The cloud save cannot be read (" + copied.Error().message +
                                                        "); loading the device save instead");
        LoadFromLocal();
        return false;
    }
    ExtensionMethods::ThisObjectLog(*this, "Loading game from the cloud save");
    FirestoreSaveData& record = *copied;
    // Set before PopulateData, so the device's own text is at hand while the cloud values are
    // applied.
    if (context.preferences.HasKey(SAVE_DATA_KEY)) {
        record.DeviceSaveText = context.preferences.GetString(SAVE_DATA_KEY);
    }
    record.PopulateData(saveData);
    return true;
}

void Game::PersistAdoptedCloudSave() { cloudSync->PersistAdoptedCloudSave(); }

// The last start-up step: the link reward and the held choice's dialog follow the pending upload.
void Game::UploadLocalSaveIfPending() { cloudSync->FinishStartUp(); }

// Saved rewards are matched to the current map through city names. An entry is skipped if its edge
// is not found or no longer carries an extra reward, so an older save does not add rewards to a
// changed map.
void Game::LoadRoadRewards() {
    std::unordered_map<std::string, CityData*> byName;
    for (CityData* city : world.Cities()) {
        byName.emplace(city->name, city);
    }
    for (const CityEdgeExtraRewardData& saved : saveData.extraRewards.cityEdgesExtraRewards) {
        CityEdge* edge = nullptr;
        if (!CityGraph::TryFindSavedEdge(byName, saved, edge) || !edge->containsExtraReward || !edge->extraRewardData) {
            continue;
        }
        edge->extraRewardData = saved;
        // The search keeps an edge from being listed twice, which would also make TrySaveLocally
        // write its reward twice.
        if (saved.rewardType != ExtraRewardType::None &&
            std::find(generatedCityEdgesWithExtraReward.begin(), generatedCityEdgesWithExtraReward.end(), edge) ==
                generatedCityEdgesWithExtraReward.end()) {
            generatedCityEdgesWithExtraReward.push_back(edge);
        }
    }
    // Goes over all lines and not just the restored ones, so a reward edge with nothing generated
    // has its marker hidden.
    for (const auto& [edge, line] : mapLines) {
        if (edge->containsExtraReward && line != nullptr) {
            line->SetExtraRewardTexture();
            line->SetExtraRewardVisible(edge->extraRewardData && edge->extraRewardData->IsRewardGenerated());
        }
    }
}

// The first call for a WorldContent records the cities as authored; later calls write those values
// back. The cities keep their changes across a scene restart, so a city authored as locked and
// unlocked in play would otherwise start the next load unlocked. It has to run before a save is
// applied, or the snapshot would hold progress.
void Game::RestoreAuthoredCityState() {
    WorldContent* content = context.world;
    if (content == nullptr) {
        return;
    }
    if (!content->authoredCityState) {
        std::vector<WorldContent::AuthoredCity> authored;
        for (CityData* city : world.Cities()) {
            authored.push_back({city, city->unlocked, city->cityLevel});
        }
        content->authoredCityState = std::move(authored);
        return;
    }
    for (const WorldContent::AuthoredCity& entry : *content->authoredCityState) {
        entry.city->unlocked = entry.unlocked;
        entry.city->cityLevel = entry.cityLevel;
    }
}

// Static graph data and task registrations are cleared while their owners still exist, before the
// callback starts the scene again. Without a callback only the clearing happens.
void Game::RestartScene() {
    world.cityGraph.ClearStaticData();
    if (TaskSystem* tasks = saveData.taskSystem.get()) {
        tasks->UnregisterAllTasks();
    }
    if (Kivvy::KivvyPassTaskSystem* passTasks = KivvyPassTaskSystem()) {
        passTasks->UnregisterAllTasks();
    }
    if (context.restartScene) {
        context.restartScene();
    }
}

} // namespace Kivvy
