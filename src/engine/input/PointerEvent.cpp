/*
 * Converts a pointer's screen pixels to world or local space through the node's scene; for a node
 * outside any scene, pixels pass as world units.
 */
#include "engine/input/PointerEvent.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace Engine {

Vector2 PointerEvent::WorldPosition(const Node& node) const {
    const Scene* scene = node.GetScene();
    return scene != nullptr ? scene->ScreenToWorld(node, position) : position;
}

Vector2 PointerEvent::LocalPosition(const Node& node) const {
    return node.WorldToLocal(WorldPosition(node));
}

Vector2 PointerEvent::WorldDelta(const Node& node) const {
    const Scene* scene = node.GetScene();
    if (scene == nullptr) {
        return delta;
    }
    // Converts both end points and subtracts, so any offset in the mapping cancels out.
    return scene->ScreenToWorld(node, position) - scene->ScreenToWorld(node, position - delta);
}

} // namespace Engine
