/*
 * Looks up a sorting layer by exact, case-sensitive name, so "ui" finds none. The table's length
 * is written out, so adding a name means raising the count too.
 */
#include "engine/scene/DrawLayer.h"

#include <array>
#include <utility>

namespace Engine {

std::optional<SortingLayer> SortingLayerFromName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, SortingLayer>, 5> NAMES{{
        {"Background", SortingLayer::Background},
        {"Default", SortingLayer::Default},
        {"Foreground", SortingLayer::Foreground},
        {"UI", SortingLayer::UI},
        {"Overlay", SortingLayer::Overlay},
    }};
    for (const auto& [text, layer] : NAMES) {
        if (text == name) {
            return layer;
        }
    }
    return std::nullopt;
}

} // namespace Engine
