#include "cloud/FirestoreSaveData.h"

#include <memory>

#include "cloud/DocumentMapping.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "shell/SaveData.h"

namespace Kivvy {
namespace {

constexpr const char* TAG = "[FirestoreSaveData] ";

template <class T> std::vector<T> ToList(const Engine::Json::OrderedSet<T>& set) {
    return std::vector<T>(set.begin(), set.end());
}

// Items are added one by one, so a list with a repeat, such as a, b, a, gives a set of a and b.
template <class T> Engine::Json::OrderedSet<T> ToSet(const std::vector<T>& list) {
    Engine::Json::OrderedSet<T> set;
    for (const T& item : list) {
        set.Add(item);
    }
    return set;
}

} // namespace

Engine::Result<FirestoreSaveData> FirestoreSaveData::FromDocument(const Platform::DocumentValue& value) {
    return CloudDocument::ReadWhole<FirestoreSaveData>(value);
}

Platform::DocumentValue FirestoreSaveData::ToDocument() const {
    return CloudDocument::Writer::Write(*this);
}

// Maps and lists are built in locals and moved in at the end, so filling the same object twice
// replaces the first contents and appends nothing.
void FirestoreSaveData::InitializeData(Kivvy::SaveData& source) {
    Engine::Json::OrderedMap<std::string, FirestoreCityData> cities;
    for (auto& [name, city] : source.citiesDict) {
        // A null city gets no entry, so a later load leaves that city of the target as it is.
        if (city != nullptr) {
            cities[name].InitializeData(*city);
        }
    }
    CitiesDict = std::move(cities);
    Engine::Json::OrderedMap<std::string, FirestoreTruckData> trucks;
    for (auto& [uid, truck] : source.trucksDict) {
        trucks[uid].InitializeData(truck);
    }
    TrucksDict = std::move(trucks);
    std::vector<FirestoreCargoData> jobs(source.cargosList.size());
    for (std::size_t at = 0; at < jobs.size(); ++at) {
        jobs[at].InitializeData(source.cargosList[at]);
    }
    CargosList = std::move(jobs);
    std::vector<FirestoreCurrency> currencies;
    for (auto& [type, currency] : source.playerWallet.currencies) {
        // The wallet's key is not written separately: loading finds the currency again through the
        // type name inside the record.
        currencies.emplace_back().InitializeData(currency);
    }
    PlayerCurrencies = std::move(currencies);

    UnlockedCostumes = ToList(source.unlockedCostumes);
    RecurringZindoOffer = source.recurringZindoOffer;
    ZindoAdOfferData = source.zindoAdOfferData;
    IsVIP = source.isVIP;
    VehiclePartDailyDealData = source.vehiclePartDailyDealData;
    SelectedProfilePicture = source.selectedProfilePicture;
    UnlockedProfilePictures = ToList(source.unlockedProfilePictures);
    // A missing counter is stored as 0 points, and loading sets that 0 on a target that has a
    // counter.
    XP = source.xp != nullptr ? source.xp->Points() : 0;
    Username = source.username;
    ExtraRewards = source.extraRewards;
    AgeAgreement = source.ageAgreement;
    // Starts from a fresh object so that no optional task from an earlier fill survives.
    KivvyPassData = FirestoreKivvyPassData();
    KivvyPassData.InitializeData(source.kivvyPassData);
    // Without the reset, a source that has no task system would keep the one from an earlier fill.
    TaskSystem.reset();
    if (source.taskSystem != nullptr) {
        TaskSystem.emplace().InitializeData(*source.taskSystem);
    }
    ProgressiveAdsData = source.progressiveAdsData;
    TimeInGame = source.timeInGame;
    TutorialFinished = source.tutorialFinished;
    SpecialOffersSaveData = source.specialOffersSaveData;
    TutorialsData = source.tutorialsData;
    ActivePersistentNotifications = ToList(source.activePersistentNotifications);
    FlyingButtonsData = source.flyingButtonsData;
    RateUsData = source.rateUsData;
    CheatsEnabled = source.cheatsEnabled;
    LinkRewardClaimed = source.linkRewardClaimed;
    PurchaseOccured = source.purchaseOccured;
    SoundEffectsOn = source.soundEffectsOn;
    MusicOn = source.musicOn;
    // Both flags together let PopulateSoundAndWheel take everything from the document and skip the
    // device save.
    HasSoundSettings = true;
    HasLuckyWheel = true;
    LuckyWheel = source.luckyWheel != nullptr ? *source.luckyWheel : LuckyWheelSave();
}

// Cities and currencies are updated in place, trucks are stored by uid, and jobs are appended to
// the target's list. A second call on the same target would therefore add the jobs again.
void FirestoreSaveData::PopulateData(Kivvy::SaveData& target) {
    if (CitiesDict) {
        for (auto& [name, cloudCity] : *CitiesDict) {
            std::shared_ptr<CityData>* city = target.citiesDict.Find(name);
            // Covers both a name that is not in the map and a name whose slot holds no city.
            if (city == nullptr || *city == nullptr) {
                Engine::Log::Warning(std::string(TAG) + "Cloud save names unknown city '" + name + "', skipping it");
                continue;
            }
            // Writes into the existing city object, so pointers to it held elsewhere, such as in
            // truck routes, stay valid.
            cloudCity.PopulateData(**city);
        }
    }
    if (TrucksDict) {
        for (auto& [uid, cloudTruck] : *TrucksDict) {
            // Has to be set before PopulateData: without the map, a route that names a city counts
            // as unknown and is given up.
            cloudTruck.CitiesDict = &target.citiesDict;
            Kivvy::TruckData truck;
            cloudTruck.PopulateData(truck);
            target.trucksDict.Set(uid, std::move(truck));
        }
    }
    if (CargosList) {
        for (FirestoreCargoData& cloudJob : *CargosList) {
            cloudJob.CitiesDict = &target.citiesDict;
            if (!cloudJob.CitiesAreKnown()) {
                continue;
            }
            if (!cloudJob.Reward.ParsedType()) {
                Engine::Log::Warning(std::string(TAG) + "Cloud save names unknown currency '" + cloudJob.Reward.Type +
                                     "' as a job's reward, dropping the job");
                continue;
            }
            // The entry is added only after both checks, so a dropped job leaves no blank one
            // behind.
            cloudJob.PopulateData(target.cargosList.emplace_back());
        }
    }
    if (PlayerCurrencies) {
        for (FirestoreCurrency& cloudCurrency : *PlayerCurrencies) {
            const std::optional<CurrencyType> type = cloudCurrency.ParsedType();
            // Null both for a type name that does not parse and for a parsed type the wallet does
            // not hold; loading adds no currency to the wallet.
            Currency* held = type ? target.playerWallet.currencies.Find(*type) : nullptr;
            if (held == nullptr) {
                Engine::Log::Warning(std::string(TAG) + "Cloud save names unknown currency '" + cloudCurrency.Type +
                                     "', skipping it");
                continue;
            }
            cloudCurrency.PopulateData(*held);
        }
    }

    if (UnlockedCostumes) {
        target.unlockedCostumes = ToSet(*UnlockedCostumes);
    }
    if (UnlockedProfilePictures) {
        target.unlockedProfilePictures = ToSet(*UnlockedProfilePictures);
    }
    if (RecurringZindoOffer) {
        target.recurringZindoOffer = *RecurringZindoOffer;
    }
    if (ZindoAdOfferData) {
        target.zindoAdOfferData = *ZindoAdOfferData;
    }
    if (VehiclePartDailyDealData) {
        target.vehiclePartDailyDealData = *VehiclePartDailyDealData;
    }
    // Not optional, so the target's value is overwritten whatever it was.
    target.isVIP = IsVIP;
    if (SelectedProfilePicture) {
        target.selectedProfilePicture = *SelectedProfilePicture;
    }
    // The points go into the existing counter; a target without one drops them.
    if (target.xp != nullptr) {
        target.xp->SetPoints(XP);
    }
    if (Username) {
        target.username = *Username;
    }
    target.extraRewards = ExtraRewards;
    target.ageAgreement = AgeAgreement;
    KivvyPassData.PopulateData(target.kivvyPassData);
    if (TaskSystem && target.taskSystem != nullptr) {
        TaskSystem->PopulateData(*target.taskSystem);
    }
    if (ProgressiveAdsData) {
        target.progressiveAdsData = *ProgressiveAdsData;
    }
    target.timeInGame = TimeInGame;
    target.tutorialFinished = TutorialFinished;
    if (SpecialOffersSaveData) {
        target.specialOffersSaveData = *SpecialOffersSaveData;
    }
    if (TutorialsData) {
        target.tutorialsData = *TutorialsData;
    }
    if (ActivePersistentNotifications) {
        target.activePersistentNotifications = ToSet(*ActivePersistentNotifications);
    }
    target.flyingButtonsData = FlyingButtonsData;
    target.rateUsData = RateUsData;
    target.cheatsEnabled = CheatsEnabled;
    target.linkRewardClaimed = LinkRewardClaimed;
    target.purchaseOccured = PurchaseOccured;
    PopulateSoundAndWheel(target);
}

// The two flags are judged separately: a document with sound settings but no wheel gives its own
// sound settings and takes the wheel from the device save. On each path the target ends up with a
// wheel.
void FirestoreSaveData::PopulateSoundAndWheel(Kivvy::SaveData& target) const {
    if (HasSoundSettings && HasLuckyWheel) {
        target.soundEffectsOn = SoundEffectsOn;
        target.musicOn = MusicOn;
        target.luckyWheel = std::make_unique<LuckyWheelSave>(LuckyWheel);
        return;
    }
    // An older document: what it does not carry comes from the device save, parsed once.
    Engine::Json::Value device = Engine::Json::Value::object();
    // No device text is read as "{}", which parses to an empty object and gives no warning. After
    // a failed parse, or text that is not an object, device stays the empty object from above and
    // the lookups below find nothing.
    if (auto parsed = Engine::Json::Parse(DeviceSaveText.value_or("{}"))) {
        if (parsed->is_object()) {
            device = std::move(*parsed);
        } else {
            Engine::Log::Warning(std::string(TAG) + "Could not read the device save: it is not a JSON object");
        }
    } else {
        Engine::Log::Warning(std::string(TAG) + "Could not read the device save: " + parsed.Error().message);
    }
    if (HasSoundSettings) {
        target.soundEffectsOn = SoundEffectsOn;
        target.musicOn = MusicOn;
    } else {
        // The pairs hold pointers into the target, so a flag changes only when the device has a
        // boolean under its key; a missing key or a number such as 1 leaves the target's setting.
        for (const auto& [key, flag] :
             {std::pair{"soundEffectsOn", &target.soundEffectsOn}, std::pair{"musicOn", &target.musicOn}}) {
            const auto found = device.find(key);
            if (found != device.end() && found->is_boolean()) {
                *flag = found->get<bool>();
            }
        }
    }
    // Stays null until a source has delivered a complete wheel.
    std::unique_ptr<LuckyWheelSave> wheel;
    if (HasLuckyWheel) {
        wheel = std::make_unique<LuckyWheelSave>(LuckyWheel);
    } else if (const auto found = device.find("luckyWheel"); found != device.end() && found->is_object()) {
        // Populated apart from the target, so a wheel that was read only in part can be thrown
        // away.
        auto read = std::make_unique<LuckyWheelSave>();
        const auto populated = Engine::Json::Populate(*found, *read);
        if (!populated) {
            // Populate can also succeed and still count problems; a single one is enough to reject
            // the wheel below.
            Engine::Log::Warning(std::string(TAG) +
                                 "Could not read the device Lucky Wheel save: " + populated.Error().message);
        } else if (populated->problems > 0) {
            Engine::Log::Warning(std::string(TAG) +
                                 "Could not read the device Lucky Wheel save: " + populated->firstProblem);
        } else {
            wheel = std::move(read);
        }
    }
    // With no usable wheel, for example when "luckyWheel" is 5 and not an object, the target gets
    // a default one and is not left null.
    target.luckyWheel = wheel != nullptr ? std::move(wheel) : std::make_unique<LuckyWheelSave>();
}

} // namespace Kivvy
