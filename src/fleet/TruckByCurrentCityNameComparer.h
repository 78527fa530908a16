#pragma once

#include <string_view>

namespace Kivvy {

class Truck;

// Orders trucks for next and previous browsing: trucks without a current city (on the road) first and equal
// among themselves, then by the name of the city they stand in, in reading order.
class TruckByCurrentCityNameComparer {
public:
    // Negative, zero or positive as a sorts before, with or after b.
    int Compare(const Truck& a, const Truck& b) const;
    bool operator()(const Truck* a, const Truck* b) const { return Compare(*a, *b) < 0; }

    // Reading order of two texts: letters and digits without regard to case first, blanks and punctuation
    // before them, then lower case before upper case, then the plain character codes.
    static int CompareNames(std::string_view a, std::string_view b);
};

} // namespace Kivvy
