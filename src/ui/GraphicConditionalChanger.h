#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Image;
struct Sprite;
} // namespace Engine

namespace Kivvy {

// Swaps an image between two sprites by a condition (refuelling or not, a layover or not).
class GraphicConditionalChanger : public Engine::Node {
public:
    explicit GraphicConditionalChanger(std::string name = "GraphicConditionalChanger") : Node(std::move(name)) {}

    // Without a target set, the image this changer sits on (its parent) is the target.
    void SetImageGraphic(bool isRefuelling);

    Engine::Weak<Engine::Image> targetImage;
    const Engine::Sprite* trueConditionSprite = nullptr; // the assets outlive the scene
    const Engine::Sprite* falseConditionSprite = nullptr;

protected:
    GraphicConditionalChanger(const GraphicConditionalChanger& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override { map.Remap(targetImage); }
};

} // namespace Kivvy
