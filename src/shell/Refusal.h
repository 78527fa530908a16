#pragma once

#include <optional>
#include <string>

namespace Kivvy {

// Why a model operation refused, in the words of the dialog its caller shows.
struct Refusal {
    std::string header;
    std::string text;
};

// None when the operation went through.
using MaybeRefusal = std::optional<Refusal>;

} // namespace Kivvy
