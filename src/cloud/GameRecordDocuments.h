/*
 * Lists, for each game record, which fields the cloud document carries and under which keys. A
 * Members function hands its key and field pairs to whatever archive it is given, and it takes the
 * record by mutable reference, so one list can serve both reading and writing. The key strings are
 * the stored format: a C++ field can be renamed freely, but a changed key no longer matches
 * documents already written. A field that is not listed does not reach the archive.
 */
#pragma once

#include "cloud/DocumentMapping.h"
#include "economy/CityEdgeExtraRewardData.h"
#include "economy/ExtraRewardsData.h"
#include "economy/FlyingButtonsData.h"
#include "economy/ProgressiveAdsData.h"
#include "economy/RecurringZindoMechanicData.h"
#include "economy/SpecialOffersSaveData.h"
#include "economy/VehiclePartDailyDealData.h"
#include "economy/ZindoAdOfferData.h"
#include "fleet/ScrapMechanicData.h"
#include "fleet/TruckData.h"
#include "fleet/VehiclePartData.h"
#include "progression/GameTaskData.h"
#include "progression/TutorialData.h"
#include "ui/RateUsTrackerData.h"
#include "world/CargoData.h"

// The cloud keys of the game records that the document stores with their own fields. Where a key differs
// from the device save's, the device key is noted.
namespace Kivvy::CloudDocument {

// The route is not here: it travels beside the record, as city names.
template <> struct DocumentRecord<TruckData> {
    // FirestoreTruckData assigns the loaded record over the whole target, so a truck field missing
    // from this list does not keep the target's value.
    template <class A> static void Members(A& a, TruckData& r) {
        a("routeUtcLastUpdate", r.routeUtcLastUpdate);
        a("routeRange", r.routeRange);
        // Counts only together with the route names beside the record: FirestoreTruckData replaces
        // the loaded value with NaN when the route cannot be restored.
        a("routeLegProgress", r.routeLegProgress);
        a("tankLevel", r.tankLevel);
        a("engineLevel", r.engineLevel);
        a("parts", r.parts); // Device: "vehicleParts".
        a("equippedParts", r.equippedParts);
        a("scrapMechanicData", r.scrapMechanicData);
        a("equippedTrailer", r.equippedTrailer);
        a("boughtTrailers", r.boughtTrailers);
        a("equippedCostume", r.equippedCostume); // Device: "costume".
        a("owned", r.owned);
        a("deactivated", r.deactivated);
        a("color1", r.color1);
        a("color2", r.color2);
        a("color3", r.color3);
        a("totalSecondsTraveling", r.totalSecondsTraveling);
        a("totalDistanceTraveling", r.totalDistanceTraveling);
        a("departureRegion", r.departureRegion);
        a("differentRegionEntered", r.differentRegionEntered);
        a("selectedTexture", r.selectedTexture);
        a("availableTruckTextures", r.availableTruckTextures);
    }
};

template <> struct DocumentRecord<VehiclePartData> {
    template <class A> static void Members(A& a, VehiclePartData& r) {
        a("unlocked", r.unlocked);
        a("level", r.level);
        a("duplicates", r.duplicates);
    }
};

template <> struct DocumentRecord<ScrapMechanicData> {
    template <class A> static void Members(A& a, ScrapMechanicData& r) {
        a("processingEndTime", r.processingEndTime);
        a("scrapCurrencyReward", r.scrapCurrencyReward);
        a("state", r.state);
        a("partsScrapped", r.partsScrapped);
    }
};

// The cities and the reward travel beside the record.
template <> struct DocumentRecord<CargoData> {
    template <class A> static void Members(A& a, CargoData& r) {
        a("cargoType", r.cargoType); // Device: "type".
        a("vehicleId", r.vehicleId);
        a("cargoId", r.cargoId); // Device: "id".
    }
};

// Shared by the daily, weekly and campaign tasks of FirestoreTaskSystem and by the season pass
// tasks of FirestoreKivvyPassData, so a change here alters the stored form of both.
template <> struct DocumentRecord<GameTaskData> {
    template <class A> static void Members(A& a, GameTaskData& r) {
        a("id", r.id);
        a("progress", r.progress);
        a("target", r.target);
        a("rewardClaimed", r.rewardClaimed);
    }
};

template <> struct DocumentRecord<RecurringZindoMechanicData> {
    template <class A> static void Members(A& a, RecurringZindoMechanicData& r) {
        a("dateTimePurchased", r.dateTimePurchased);
        a("lastTimeClaimed", r.lastTimeClaimed);
        a("nextClaimDateTime", r.nextClaimDateTime);
        a("totalClaims", r.totalClaims);
    }
};

// The key is the same as one in the record above, without a clash: FirestoreSaveData stores each
// of the two records under its own key.
template <> struct DocumentRecord<ZindoAdOfferData> {
    template <class A> static void Members(A& a, ZindoAdOfferData& r) { a("nextClaimDateTime", r.nextClaimDateTime); }
};

template <> struct DocumentRecord<VehiclePartDailyDealData> {
    template <class A> static void Members(A& a, VehiclePartDailyDealData& r) {
        // A cloud key of the daily deal; the truck record's device key is spelled the same, but
        // its cloud key is "parts".
        a("vehicleParts", r.vehicleParts);
        a("truckNames", r.truckNames);
        a("nextResetDateTime", r.nextResetDateTime);
        a("purchased", r.purchased);
    }
};

// FirestoreSaveData holds this record by value and assigns it without a check, so loading replaces
// the target's extra rewards as a whole.
template <> struct DocumentRecord<ExtraRewardsData> {
    template <class A> static void Members(A& a, ExtraRewardsData& r) {
        a("lastGeneration", r.lastGeneration);
        a("cityEdgesExtraRewards", r.cityEdgesExtraRewards); // Device: "cityEdges".
        a("cityKeysGenerated", r.cityKeysGenerated);
    }
};

// Both city fields go to the archive as they stand, with no lookup in the city map here, unlike a
// truck's route.
template <> struct DocumentRecord<CityEdgeExtraRewardData> {
    template <class A> static void Members(A& a, CityEdgeExtraRewardData& r) {
        a("startCity", r.startCity);
        a("endCity", r.endCity);
        a("rewardType", r.rewardType);
    }
};

// Optional in FirestoreSaveData: the target's record is either kept whole or replaced whole, not
// merged field by field.
template <> struct DocumentRecord<ProgressiveAdsData> {
    template <class A> static void Members(A& a, ProgressiveAdsData& r) {
        a("nextResetTime", r.nextResetTime);
        a("freeCoinsNextResetTime", r.freeCoinsNextResetTime);
        a("rewardIndex", r.rewardIndex);
    }
};

// Stored as a list that replaces the target's list on load; offers are not matched up by id.
template <> struct DocumentRecord<SpecialOffersSaveData> {
    template <class A> static void Members(A& a, SpecialOffersSaveData& r) {
        a("specialOfferId", r.specialOfferId); // Device: "specialOffersId".
        a("specialOfferState", r.specialOfferState);
        a("specialOfferDate", r.specialOfferDate);
        a("specialOfferTimesGenerated", r.specialOfferTimesGenerated);
        a("specialOfferLevel", r.specialOfferLevel);
    }
};

template <> struct DocumentRecord<TutorialData> {
    template <class A> static void Members(A& a, TutorialData& r) {
        a("tutorialName", r.tutorialName);
        a("tutorialIndex", r.tutorialIndex);
        // Belongs to one tutorial; the save record has a separate "TutorialFinished" at its top
        // level.
        a("tutorialFinished", r.tutorialFinished); // Device: "tutorialCompleted".
    }
};

template <> struct DocumentRecord<FlyingButtonsData> {
    template <class A> static void Members(A& a, FlyingButtonsData& r) {
        a("dailyRewardLimit", r.dailyRewardLimit);
        a("nextDailyRewardLimitReset", r.nextDailyRewardLimitReset);
    }
};

// Assigned without a check on load, like the flying buttons record above, so the target's own
// appRated does not survive.
template <> struct DocumentRecord<RateUsTrackerData> {
    template <class A> static void Members(A& a, RateUsTrackerData& r) {
        a("appRated", r.appRated);
        a("nextShowDateTime", r.nextShowDateTime);
    }
};

} // namespace Kivvy::CloudDocument
