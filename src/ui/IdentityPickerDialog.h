#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace Platform {
struct TestIdentity;
}

namespace Kivvy {

// The local cloud's account picker: one button per test identity (the first three) and Cancel.
class IdentityPickerDialog {
public:
    static constexpr std::size_t MAX_SHOWN = 3;

    IdentityPickerDialog() = delete;

    // answer gets the chosen identity's index, or none for Cancel.
    static void Show(const std::vector<Platform::TestIdentity>& identities,
                     std::function<void(std::optional<std::size_t>)> answer);
};

} // namespace Kivvy
