#pragma once

#include <functional>
#include <string>

#include "shell/Currency.h"

namespace Kivvy {

class CityData;

// What the city operations need from the rest of the game. The controller implements these over its wallet,
// dialog system, jobs and trucks; tests use fakes.

// The wallet operation's analytics name: the sinks CityUnlock and UpgradeCity, the source CityClosing.
enum class CityWalletReason { CityUnlock, UpgradeCity, CityClosing };

class ICityWallet {
public:
    virtual ~ICityWallet() = default;
    // Pays with the wallet's own shortage dialogs; false when the wallet refuses.
    virtual bool Spend(const Currency& price, CityWalletReason sink, const std::string& contextId) = 0;
    virtual void Add(const Currency& amount, CityWalletReason source, const std::string& contextId) = 0;
};

enum class NoticeButton { Ok, Continue }; // the dialog system's OK and CONTINUE presets
enum class ConfirmButtonColor { Gray, Yellow };

class ICityDialogs {
public:
    virtual ~ICityDialogs() = default;
    // A text dialog with one preset button that closes it.
    virtual void ShowNotice(const std::string& header, const std::string& text, NoticeButton button) = 0;
    // A text dialog with the NO preset, then a confirm button with the given label and colour. The confirm
    // button runs onConfirm and then closes its own window (nothing more when onConfirm closed it already).
    virtual void AskConfirmation(const std::string& header, const std::string& text, const std::string& confirmLabel,
                                 ConfirmButtonColor color, std::function<void()> onConfirm) = 0;
    // Closes every open dialog that does not ignore the back key.
    virtual void CloseAllDialogs() = 0;
    // The price as the game writes it in texts: its currency icon and abbreviated amount.
    virtual std::string PriceText(const Currency& price) = 0;
};

class ICityJobs {
public:
    virtual ~ICityJobs() = default;
    // A newly unlocked city gets its first jobs at once (at the game clock's now).
    virtual void SpawnNewJobs(CityData& city) = 0;
    // Destroys the jobs waiting in `holder` whose destination is `lockedCity`, and drops them from its list.
    virtual void DestroyJobsBoundFor(CityData& holder, CityData& lockedCity) = 0;
    // The clean-up after a city is closed: jobs that no longer make sense anywhere.
    virtual void RemoveUnrelevantJobs() = 0;
};

class ICityTrucks {
public:
    virtual ~ICityTrucks() = default;
    // An owned truck that is not deactivated stands in the city.
    virtual bool HasActiveTruckIn(const CityData& city) = 0;
    // An owned active truck on the road has the city on its route.
    virtual bool ThisCityIsInRoute(const CityData& city) = 0;
    // The trucks still standing in a city being closed (only deactivated ones may) move to `destination`, so
    // that no truck keeps a locked city, whose keys were refunded, open for the next load.
    virtual void MoveTrucks(CityData& from, CityData& destination) = 0;
};

} // namespace Kivvy
