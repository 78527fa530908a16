#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Kivvy {

// A bar that fills a share of its parent's width from the left: the share is the bar's right anchor.
class ProgressBar : public Engine::Node {
public:
    explicit ProgressBar(std::string name = "ProgressBar") : Node(std::move(name)) {}

    // The bar's right anchor; 0 without a bar.
    float Ratio() const;
    // Clamped to [0, 1]; a value that is not a number empties the bar.
    void SetRatio(float value);

    // A rect stretched from the left edge of its parent.
    Engine::Weak<Engine::Node> bar;

protected:
    ProgressBar(const ProgressBar& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override { map.Remap(bar); }
};

} // namespace Kivvy
