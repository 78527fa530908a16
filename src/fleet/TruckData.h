#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/json/JsonTraits.h"
#include "engine/json/OrderedMap.h"
#include "engine/json/OrderedSet.h"
#include "fleet/ScrapMechanicData.h"
#include "fleet/VehiclePartData.h"

namespace Kivvy {

class CityData;

// The saved record of one truck, keyed by the truck's uid in the save. The truck derives its whole state from it.
class TruckData {
public:
    bool TrailerOwned(std::string_view trailerUid) const { return boughtTrailers.Contains(std::string(trailerUid)); }

    // route[0] is the city the truck stands in or last left, then the cities still to reach.
    std::vector<CityData*> route;
    Engine::DateTime routeUtcLastUpdate;
    float routeRange = 0.0f;                                          // Fuel, in range units.
    float routeLegProgress = std::numeric_limits<float>::quiet_NaN(); // Of the current leg; NaN in a city.
    int tankLevel = 1;
    int engineLevel = 1;
    Engine::Json::OrderedMap<std::string, VehiclePartData> parts; // By part uid.
    // One part name per slot, none for an empty slot; none at all until the truck first loads the record.
    std::optional<std::vector<std::optional<std::string>>> equippedParts;
    ScrapMechanicData scrapMechanicData;
    std::optional<std::string> equippedTrailer;           // Trailer uid.
    Engine::Json::OrderedSet<std::string> boughtTrailers; // Trailer uids.
    std::optional<std::string> equippedCostume;
    bool owned = false;
    bool deactivated = false;
    std::optional<std::string> color1; // RGBA hex without "#".
    std::optional<std::string> color2;
    std::optional<std::string> color3;
    float totalSecondsTraveling = 0.0f;  // Of the current trip.
    float totalDistanceTraveling = 0.0f; // Miles, of the current trip.
    std::optional<std::string> departureRegion;
    bool differentRegionEntered = false;
    std::optional<std::string> selectedTexture;
    Engine::Json::OrderedSet<std::string> availableTruckTextures;

    template <class A> void Members(A& a) {
        a("route", route);
        a("routeUtcLastUpdate", routeUtcLastUpdate);
        a("routeRange", routeRange);
        a("routeLegProgress", routeLegProgress);
        a("tankLevel", tankLevel);
        a("engineLevel", engineLevel);
        a("vehicleParts", parts);
        a("equippedParts", equippedParts, Engine::Json::MemberRule::ReplaceOnRead);
        a("scrapMechanicData", scrapMechanicData);
        a("equippedTrailer", equippedTrailer);
        a("boughtTrailers", boughtTrailers);
        a("costume", equippedCostume);
        a("owned", owned);
        a("deactivated", deactivated);
        a("color1", color1);
        a("color2", color2);
        a("color3", color3);
        a("totalSecondsTraveling", totalSecondsTraveling);
        a("totalDistanceTraveling", totalDistanceTraveling);
        a("departureRegion", departureRegion);
        a("differentRegionEntered", differentRegionEntered);
        a("selectedTexture", selectedTexture);
        a("availableTruckTextures", availableTruckTextures);
    }
};

} // namespace Kivvy
