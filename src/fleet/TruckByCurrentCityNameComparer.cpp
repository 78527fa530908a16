/*
 * Ranks two trucks by the city they stand in and, when both have one, by a comparison of the city
 * names in several passes. Compare settles the cases without a city and leaves the rest to
 * CompareNames. There a later pass decides only when the earlier ones found no difference.
 */
#include "fleet/TruckByCurrentCityNameComparer.h"

#include <algorithm>

#include "fleet/Truck.h"
#include "world/CityData.h"

namespace Kivvy {
namespace {

// Blanks and punctuation sort before digits, digits before letters; case is left to a later pass.
int PrimaryWeight(unsigned char c) {
    if (c >= 'a' && c <= 'z') {
        return 0x200 + (c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return 0x200 + (c - 'A');
    }
    if (c >= '0' && c <= '9') {
        return 0x100 + (c - '0');
    }
    return c;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

int TruckByCurrentCityNameComparer::CompareNames(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference =
            PrimaryWeight(static_cast<unsigned char>(a[i])) - PrimaryWeight(static_cast<unsigned char>(b[i]));
        if (difference != 0) {
            return Sign(difference);
        }
    }
    // Here one name begins with the other, case aside: "York" comes before "York 2". Past this
    // point the sizes are equal, so common spans both names.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = 0; i < common; ++i) {
        const bool lowerA = a[i] >= 'a' && a[i] <= 'z';
        const bool lowerB = b[i] >= 'a' && b[i] <= 'z';
        if (lowerA != lowerB) {
            return lowerA ? -1 : 1;
        }
    }
    return Sign(a.compare(b));
}

int TruckByCurrentCityNameComparer::Compare(const Truck& a, const Truck& b) const {
    const CityData* cityA = a.CurrentCity();
    const CityData* cityB = b.CurrentCity();
    if (cityA == nullptr || cityB == nullptr) {
        // A truck on the road against one in a city gives 0 - 1 = -1.
        return (cityA != nullptr) - (cityB != nullptr);
    }
    return CompareNames(cityA->name, cityB->name);
}

} // namespace Kivvy
