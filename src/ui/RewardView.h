#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Image;
class Text;
struct Sprite;
} // namespace Engine

namespace Kivvy {

// One row of a reward list: an icon, an optional name, a description, an optional list of trucks and an
// optional background. Rows are cloned from authored templates; a template leaves out the parts it does not
// show, and the setters of a missing part do nothing.
class RewardView : public Engine::Node {
public:
    explicit RewardView(std::string name = "RewardView") : Node(std::move(name)) {}

    void SetDescription(std::string text);
    // The icon shows the sprite at its own size.
    void SetIcon(const Engine::Sprite* sprite);
    void SetName(std::string text);
    // No text leaves the label as it is.
    void SetTrucksNames(const std::string& text);
    void SetBackgroundSprite(const Engine::Sprite* sprite);

    Engine::Weak<Engine::Text> descriptionLabel;
    Engine::Weak<Engine::Text> nameLabel;
    Engine::Weak<Engine::Text> trucksLabel;
    Engine::Weak<Engine::Image> icon;
    Engine::Weak<Engine::Image> backgroundImage;

protected:
    RewardView(const RewardView& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override;
};

} // namespace Kivvy
