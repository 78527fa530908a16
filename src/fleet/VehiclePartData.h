#pragma once

namespace Kivvy {

// The saved state of one vehicle part, kept in its truck's record under the part's uid.
class VehiclePartData {
public:
    bool unlocked = false;
    int level = 1;
    int duplicates = 0;

    // Sticky: once a level above 1 or a duplicate has been seen, the flag is set and stays set, also after the
    // duplicates are spent.
    bool Unlocked() {
        if (!unlocked) {
            unlocked = level >= 2 || duplicates > 0;
        }
        return unlocked;
    }

    bool operator==(const VehiclePartData&) const = default;

    template <class A> void Members(A& a) {
        a("unlocked", unlocked);
        a("level", level);
        a("duplicates", duplicates);
    }
};

} // namespace Kivvy
