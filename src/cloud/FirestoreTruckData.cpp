/*
 * Moves a truck to and from its document form, turning the route's city pointers into names on the
 * way out and finding the cities again through CitiesDict on the way in.
 */
#include "cloud/FirestoreTruckData.h"

#include <limits>

#include "world/CityData.h"

namespace Kivvy {

void FirestoreTruckData::InitializeData(Kivvy::TruckData& source) {
    std::vector<std::string> names;
    names.reserve(source.route.size());
    for (const CityData* city : source.route) {
        names.push_back(city != nullptr ? city->name : std::string());
    }
    Route = std::move(names);
    TruckData = source;
    TruckData.route.clear();
}

void FirestoreTruckData::PopulateData(Kivvy::TruckData& target) {
    target = TruckData;
    target.route.clear();
    bool known = Route.has_value();
    std::vector<CityData*> route;
    if (known) {
        for (const std::string& name : *Route) {
            if (name.empty()) {
                route.push_back(nullptr);
                continue;
            }
            const std::shared_ptr<CityData>* city = CitiesDict != nullptr ? CitiesDict->Find(name) : nullptr;
            if (city == nullptr || *city == nullptr) {
                // One unknown name gives up the whole route: for A, X, B with X unknown, the
                // target does not get a route of A and B.
                known = false;
                break;
            }
            route.push_back(city->get());
        }
    }
    if (!known) {
        target.routeLegProgress = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    target.route = std::move(route);
}

} // namespace Kivvy
