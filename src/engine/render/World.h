#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace Engine {

// The root of a world seen through a camera. Nodes under it are placed in world units (y up): each node's
// anchored position is its position in its parent and its scale multiplies its children's; world nodes are
// points, and what they draw or catch has its own size. The world draws in the "Default" layer, under the
// interface, so presses go to the interface first. Node::WorldToLocal and friends work in world units here;
// Scene::ScreenToWorld turns a pointer into world units.
class World : public Node {
public:
    explicit World(std::string name = "World");

    // The camera's viewport follows the scene's screen.
    Camera& GetCamera();
    const Camera& GetCamera() const;

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    std::optional<DrawLayer> OwnDrawLayer() const override { return DrawLayer{SortingLayer::Default, 0, true}; }
    std::optional<ViewTransform> ChildView() const override;

private:
    void SyncViewport() const;

    mutable Camera camera;
};

// The world a node belongs to, if any.
World* WorldOf(const Node& node);

} // namespace Engine
