/*
 * Keeps a bar's ratio in the right anchor of its fill node and nowhere else.
 */
#include "ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Kivvy {

float ProgressBar::Ratio() const {
    const Engine::Node* fill = bar.Get();
    return fill != nullptr ? fill->Rect().anchorMax.x : 0.0f;
}

void ProgressBar::SetRatio(float value) {
    Engine::Node* fill = bar.Get();
    if (fill == nullptr) {
        return;
    }
    // NaN is tested first because std::clamp would return it unchanged, every comparison with it
    // being false. A value of 1.3 becomes 1.
    const float ratio = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    fill->Rect().anchorMax.x = ratio;
}

std::unique_ptr<Engine::Node> ProgressBar::CloneSelf() const {
    return std::unique_ptr<Engine::Node>(new ProgressBar(*this));
}

} // namespace Kivvy
