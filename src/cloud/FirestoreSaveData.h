#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/FirestoreCargoData.h"
#include "cloud/FirestoreCityData.h"
#include "cloud/FirestoreCurrency.h"
#include "cloud/FirestoreData.h"
#include "cloud/FirestoreKivvyPassData.h"
#include "cloud/FirestoreTaskSystem.h"
#include "cloud/FirestoreTruckData.h"
#include "cloud/GameRecordDocuments.h"
#include "cloud/LuckyWheelSaveDocument.h"
#include "economy/ExtraRewardsData.h"
#include "economy/FlyingButtonsData.h"
#include "economy/LuckyWheelSave.h"
#include "economy/ProgressiveAdsData.h"
#include "economy/RecurringZindoMechanicData.h"
#include "economy/SpecialOffersSaveData.h"
#include "economy/VehiclePartDailyDealData.h"
#include "economy/ZindoAdOfferData.h"
#include "engine/core/Result.h"
#include "engine/json/OrderedMap.h"
#include "platform/DocumentValue.h"
#include "progression/TutorialData.h"
#include "ui/NotifiableNodeType.h"
#include "ui/RateUsTrackerData.h"

namespace Kivvy {

class SaveData;

// The save record in the document. Fields that are none here (the document lacked them or held null) leave
// the save record's own value when the record is populated.
class FirestoreSaveData final : public FirestoreData<Kivvy::SaveData> {
public:
    // The document's save record, read whole or not at all: a value of the wrong type anywhere gives an
    // error and no record.
    [[nodiscard]] static Engine::Result<FirestoreSaveData> FromDocument(const Platform::DocumentValue& value);
    Platform::DocumentValue ToDocument() const;

    // Runs the task systems' before-save steps.
    void InitializeData(Kivvy::SaveData& source) override;
    // Into a record whose cities map already holds every city asset. Never fails: the document was read whole
    // before; what does not fit the game (unknown cities and currencies) is skipped with a warning.
    void PopulateData(Kivvy::SaveData& target) override;

    std::optional<Engine::Json::OrderedMap<std::string, FirestoreCityData>> CitiesDict;
    std::optional<Engine::Json::OrderedMap<std::string, FirestoreTruckData>> TrucksDict;
    std::optional<std::vector<FirestoreCargoData>> CargosList;
    std::optional<std::vector<FirestoreCurrency>> PlayerCurrencies;
    std::optional<std::vector<std::string>> UnlockedCostumes;
    std::optional<Kivvy::RecurringZindoMechanicData> RecurringZindoOffer;
    std::optional<Kivvy::ZindoAdOfferData> ZindoAdOfferData;
    bool IsVIP = false;
    std::optional<Kivvy::VehiclePartDailyDealData> VehiclePartDailyDealData;
    // Present and none is a real value here (no picture chosen); absent keeps the record's.
    std::optional<std::optional<std::string>> SelectedProfilePicture;
    std::optional<std::vector<std::string>> UnlockedProfilePictures;
    std::int64_t XP = 0;
    std::optional<std::string> Username;
    Kivvy::ExtraRewardsData ExtraRewards;
    bool AgeAgreement = false;
    FirestoreKivvyPassData KivvyPassData;
    std::optional<FirestoreTaskSystem> TaskSystem;
    std::optional<Kivvy::ProgressiveAdsData> ProgressiveAdsData;
    std::int64_t TimeInGame = 0;
    bool TutorialFinished = false;
    std::optional<std::vector<Kivvy::SpecialOffersSaveData>> SpecialOffersSaveData;
    std::optional<std::vector<TutorialData>> TutorialsData;
    std::optional<std::vector<NotifiableNodeType>> ActivePersistentNotifications;
    Kivvy::FlyingButtonsData FlyingButtonsData;
    RateUsTrackerData RateUsData; // The zero time: due at once, as a new record made now would be.
    bool CheatsEnabled = false;
    bool LinkRewardClaimed = false;
    bool PurchaseOccured = false;
    bool SoundEffectsOn = true;
    bool MusicOn = true;
    bool HasSoundSettings = false; // The document carries the sound settings.
    bool HasLuckyWheel = false;    // The document carries the wheel save.
    LuckyWheelSave LuckyWheel;

    // The device save's text, where an older document without the sound settings or the wheel save takes
    // them from; set by the caller before PopulateData (none: no device save). Not stored.
    std::optional<std::string> DeviceSaveText;

    template <class A> void DocumentMembers(A& a) {
        a("CitiesDict", CitiesDict);
        a("TrucksDict", TrucksDict);
        a("CargosList", CargosList);
        a("PlayerCurrencies", PlayerCurrencies);
        a("UnlockedCostumes", UnlockedCostumes);
        a("RecurringZindoOffer", RecurringZindoOffer);
        a("ZindoAdOfferData", ZindoAdOfferData);
        a("IsVIP", IsVIP);
        a("VehiclePartDailyDealData", VehiclePartDailyDealData);
        a("SelectedProfilePicture", SelectedProfilePicture);
        a("UnlockedProfilePictures", UnlockedProfilePictures);
        a("playerXp", XP);
        a("Username", Username);
        a("ExtraRewards", ExtraRewards);
        a("AgeAgreement", AgeAgreement);
        a("KivvyPassData", KivvyPassData);
        a("TaskSystem", TaskSystem);
        a("ProgressiveAdsData", ProgressiveAdsData);
        a("TimeInGame", TimeInGame);
        a("TutorialFinished", TutorialFinished);
        a("SpecialOffersSaveData", SpecialOffersSaveData);
        a("TutorialsData", TutorialsData);
        a("ActivePersistentNotifications", ActivePersistentNotifications);
        a("FlyingButtonsData", FlyingButtonsData);
        a("RateUsData", RateUsData);
        a("CheatsEnabled", CheatsEnabled);
        a("LinkRewardClaimed", LinkRewardClaimed);
        a("PurchaseOccured", PurchaseOccured);
        a("SoundEffectsOn", SoundEffectsOn);
        a("MusicOn", MusicOn);
        a("HasSoundSettings", HasSoundSettings);
        a("HasLuckyWheel", HasLuckyWheel);
        a("LuckyWheel", LuckyWheel);
    }

private:
    void PopulateSoundAndWheel(Kivvy::SaveData& target) const;
};

} // namespace Kivvy
