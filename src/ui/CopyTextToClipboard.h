#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Os;
class Text;
} // namespace Engine

namespace Kivvy {

// Puts a label's text (a player id, say) on the system clipboard when its button is pressed.
class CopyTextToClipboard : public Engine::Node {
public:
    CopyTextToClipboard(std::string name, Engine::Os& os) : Node(std::move(name)), os(&os) {}

    // Without a label it logs an error and hides itself, so no button is left that does nothing.
    void CopyText();

    Engine::Weak<Engine::Text> labelToCopy;

protected:
    CopyTextToClipboard(const CopyTextToClipboard& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override { map.Remap(labelToCopy); }

private:
    Engine::Os* os; // borrowed; outlives the scene
};

} // namespace Kivvy
