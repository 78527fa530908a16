/*
 * Sets up a world's root node and maps its units to the screen through a camera, whose viewport is
 * refreshed from the scene on each GetCamera call.
 */
#include "engine/render/World.h"

#include "engine/scene/Scene.h"

namespace Engine {

World::World(std::string name) : Node(std::move(name)) {
    // A point at the world's origin at scale 1, whatever the screen, so its subtree's world space is world units.
    SetScreenRoot(true);
    Rect().Place({0, 0}, {0, 0}, {0, 0});
}

void World::SyncViewport() const {
    // Outside a scene the camera keeps its last viewport.
    if (const Scene* scene = GetScene()) {
        camera.SetViewport(scene->ScreenSize());
    }
}

Camera& World::GetCamera() {
    SyncViewport();
    return camera;
}

const Camera& World::GetCamera() const {
    SyncViewport();
    return camera;
}

std::unique_ptr<Node> World::CloneSelf() const {
    auto copy = std::make_unique<World>(Name());
    copy->camera = camera;
    return copy;
}

std::optional<ViewTransform> World::ChildView() const {
    const Camera& view = GetCamera();
    const float scale = view.PixelsPerUnit();
    const Vector2Int size = view.ViewportSize();
    const Vector2 centre{static_cast<float>(size.x) / 2, static_cast<float>(size.y) / 2};
    // Puts the camera's position at the screen's centre: at 320 x 180, position (10, 0) and scale
    // 2, the origin lands at (140, 90).
    return ViewTransform{centre - view.Position() * scale, scale, 1};
}

World* WorldOf(const Node& node) {
    return node.FindInParents<World>(IncludeInactive::Yes);
}

} // namespace Engine
