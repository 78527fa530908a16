#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Text;
}

namespace Kivvy {

// One line of a two-column table: a heading and its value.
class StringPairEntry : public Engine::Node {
public:
    explicit StringPairEntry(std::string name = "StringPairEntry") : Node(std::move(name)) {}

    void Set(std::string heading, std::string value);

    Engine::Weak<Engine::Text> headingText;
    Engine::Weak<Engine::Text> valueText;

protected:
    StringPairEntry(const StringPairEntry& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override;
};

} // namespace Kivvy
