#pragma once

#include "engine/scene/RectTransform.h"

namespace Kivvy {

// A content size fitter that keeps sizes on whole pixels: a fitted axis takes the layout's minimum or
// preferred size rounded to the nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5 gives
// 4); an unconstrained axis is left alone. Set it as a node's fitter.
struct IntegerSizeFitter : Engine::ContentSizeFitter {
    constexpr IntegerSizeFitter(Engine::FitMode horizontal, Engine::FitMode vertical)
        : ContentSizeFitter{horizontal, vertical, Engine::FitRounding::WholePixels} {}
};

} // namespace Kivvy
