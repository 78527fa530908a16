#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "economy/ExtraRewardsData.h"
#include "economy/FlyingButtonsData.h"
#include "economy/LuckyWheelSave.h"
#include "economy/ProgressiveAdsData.h"
#include "economy/RecurringZindoMechanicData.h"
#include "economy/SpecialOffersSaveData.h"
#include "economy/VehiclePartDailyDealData.h"
#include "economy/ZindoAdOfferData.h"
#include "engine/core/DateTime.h"
#include "engine/json/JsonTraits.h"
#include "engine/json/OrderedMap.h"
#include "engine/json/OrderedSet.h"
#include "fleet/TruckData.h"
#include "progression/KivvyPassData.h"
#include "progression/TaskSystem.h"
#include "progression/TutorialData.h"
#include "shell/CurrencyWallet.h"
#include "shell/ProgressionPoints.h"
#include "ui/NotifiableNodeType.h"
#include "ui/RateUsTrackerData.h"
#include "world/CargoData.h"
#include "world/CityData.h"

namespace Kivvy {

// The whole saved state of one player's game, stored on the device as one JSON text. The members are written
// in the order listed in Members; reading fills this record in place, so a member missing from a stored text
// keeps the new-game default given here.
class SaveData {
public:
    static constexpr const char* DEFAULT_PROFILE_PICTURE = "Maverick";

    // A new game's record; the rate-us popup counts as due from createdUtc.
    explicit SaveData(Engine::DateTime createdUtc);
    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

    // Puts every city asset into the cities map under its asset name (replacing an entry of that name), so a
    // read updates the assets themselves and every later reference to a city resolves to its asset. Runs before
    // every read.
    void InitializeCitiesDict(std::span<CityData* const> cities);
    // Turns the local or unspecified times that older versions wrote into UTC. Runs after every read.
    void MigrateLocalTimestampsToUtc();

    // City asset name -> city. The assets are borrowed (they outlive every record); a stored city that is not an
    // asset is owned by the map.
    Engine::Json::OrderedMap<std::string, std::shared_ptr<CityData>> citiesDict;
    Engine::Json::OrderedMap<std::string, TruckData> trucksDict; // By truck uid.
    std::vector<CargoData> cargosList;                           // Every job: waiting, on screen, or on a truck.
    CurrencyWallet playerWallet;
    Engine::Json::OrderedSet<std::string> unlockedCostumes;
    bool twoFingerZoomOn = true; // Stored and read back only; the preference of that name is the setting.
    bool soundEffectsOn = true;
    bool musicOn = true;
    RecurringZindoMechanicData recurringZindoOffer;
    ZindoAdOfferData zindoAdOfferData;
    bool isVIP = false;
    VehiclePartDailyDealData vehiclePartDailyDealData;
    std::optional<std::string> selectedProfilePicture;
    Engine::Json::OrderedSet<std::string> unlockedProfilePictures{DEFAULT_PROFILE_PICTURE};
    std::unique_ptr<ProgressionPoints> xp; // Made at start-up before the load.
    std::string username = "player name";
    ExtraRewardsData extraRewards;
    bool ageAgreement = false; // Copied to and from the cloud record only.
    KivvyPassData kivvyPassData;
    std::unique_ptr<TaskSystem> taskSystem; // Made at start-up before the load.
    ProgressiveAdsData progressiveAdsData;
    std::int64_t timeInGame = 0;   // Seconds of foreground play.
    bool tutorialFinished = false; // Nothing is saved before the forced tutorial is done.
    std::vector<SpecialOffersSaveData> specialOffersSaveData;
    std::vector<TutorialData> tutorialsData;
    Engine::Json::OrderedSet<NotifiableNodeType> activePersistentNotifications;
    FlyingButtonsData flyingButtonsData;
    RateUsTrackerData rateUsData;
    bool cheatsEnabled = false; // Copied to and from the cloud record only.
    bool linkRewardClaimed = false;
    bool purchaseOccured = false;                                                    // Any paid item was granted.
    std::unique_ptr<LuckyWheelSave> luckyWheel = std::make_unique<LuckyWheelSave>(); // A stored null means none.

    template <class A> void Members(A& a) {
        using Engine::Json::MemberRule;
        a("cities", citiesDict, MemberRule::PopulateEntries);
        a("trucks", trucksDict, MemberRule::PopulateEntries);
        a("cargo", cargosList);
        a("playerWallet", playerWallet);
        a("unlockedCostumes", unlockedCostumes);
        a("twoFingerZoomOn", twoFingerZoomOn);
        a("soundEffectsOn", soundEffectsOn);
        a("musicOn", musicOn);
        a("recurringZindoOffer", recurringZindoOffer);
        a("adZindoData", zindoAdOfferData);
        a("isVIP", isVIP);
        a("vehiclePartsDailyDeals", vehiclePartDailyDealData);
        a("selectedProfilePicture", selectedProfilePicture);
        a("unlockedProfilePictures", unlockedProfilePictures);
        a("playerXp", xp, MemberRule::KeepLiveOnNull);
        a("username", username);
        a("extraRewards", extraRewards);
        a("ageAgreement", ageAgreement);
        a("kivvyPass", kivvyPassData);
        a("taskSystem", taskSystem, MemberRule::KeepLiveOnNull);
        a("progressiveAds", progressiveAdsData);
        a("timeInGame", timeInGame);
        a("tutorialFinished", tutorialFinished);
        a("specialOffersSaveData", specialOffersSaveData);
        a("tutorialsData", tutorialsData);
        a("activePersistentNotifications", activePersistentNotifications);
        a("flyingButtonsData", flyingButtonsData);
        a("rateUsData", rateUsData);
        a("cheatsEnabled", cheatsEnabled);
        a("linkRewardClaimed", linkRewardClaimed);
        a("purchaseOccured", purchaseOccured);
        a("luckyWheel", luckyWheel);
    }
};

} // namespace Kivvy
