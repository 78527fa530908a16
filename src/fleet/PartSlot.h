#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Animator;
}

namespace Kivvy {

class PartSelector;
class VehiclePart;

// One part slot of the parts screen: the entry of the part it holds, lit by the animator's "select" flag while
// it is the slot being chosen for, with an arrow while that part can be upgraded.
class PartSlot final : public Engine::Node {
public:
    static constexpr std::string_view SELECT_FLAG = "select";

    explicit PartSlot(std::string name = "PartSlot");

    void Load(VehiclePart* equipped);
    void SetSelected(bool selected);
    PartSelector& Selector() const { return *selector; }

    // Scene parts, set by the art.
    Engine::Weak<Engine::Animator> animator;
    Engine::Weak<Engine::Node> upgradeIcon;

private:
    PartSelector* selector = nullptr; // own child
};

} // namespace Kivvy
