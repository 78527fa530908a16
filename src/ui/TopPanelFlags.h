#pragma once

namespace Kivvy {

// Which parts of the top bar a screen shows.
enum class TopPanelFlags : int {
    NONE = 0,
    CURRENCY = 1,
    BACK = 2,
    SCREENLABEL = 4,
    SETTINGS = 8,
    PROFILE = 16,
    DEFAULT = 7, // currency, back, label
    INFO = 25,   // currency, settings, profile
    LOADING = 0,
};

constexpr TopPanelFlags operator|(TopPanelFlags a, TopPanelFlags b) {
    return static_cast<TopPanelFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr TopPanelFlags operator&(TopPanelFlags a, TopPanelFlags b) {
    return static_cast<TopPanelFlags>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(TopPanelFlags flags, TopPanelFlags flag) {
    return (static_cast<int>(flags) & static_cast<int>(flag)) != 0;
}

} // namespace Kivvy
