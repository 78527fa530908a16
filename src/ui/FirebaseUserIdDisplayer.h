#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Text;
}

namespace Kivvy {

// Shows the signed-in account's id on the settings screen, refreshed whenever it becomes visible.
class FirebaseUserIdDisplayer : public Engine::Node {
public:
    using Engine::Node::Node;

    // The account id, "" without a user; without a label: an error line, and this object hides.
    void UpdateUserId();

    Engine::Weak<Engine::Text> userIdLabel;

protected:
    void OnEnable() override;
};

} // namespace Kivvy
