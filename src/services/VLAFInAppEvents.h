#pragma once

#include <string_view>

namespace Kivvy {

// The names of the attribution service's in-app events and their values.
struct VLAFInAppEvents {
    static constexpr std::string_view AD_VIEW = "af_ad_view";
    static constexpr std::string_view ADREV_AD_TYPE = "af_adrev_ad_type";
    static constexpr std::string_view AD_PLACE = "af_ad_place";
};

} // namespace Kivvy
