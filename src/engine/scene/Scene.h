#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"

namespace Engine {

class Assets;
class FrameClock;
class Renderer;

// A scene: a root node built by code, the frame walks over it, and the nodes destroyed this frame. Nothing in
// it wakes until the scene is activated; then Awake and OnEnable run through the tree in order.
class Scene {
public:
    Scene(std::string name, const FrameClock& clock, const Assets* assets = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    Node& Root() const { return *root; }
    Node* Find(std::string_view path) const { return root->Find(path); }
    const FrameClock& Clock() const { return clock; }
    // The pictures and fonts the scene's texts and images use by default; may be absent in logic tests.
    const Assets* GetAssets() const { return assets; }

    bool Activated() const { return activated; }
    void Activate();

    // Screen size in pixels and the safe area (pixels from the bottom-left); canvases follow them.
    void SetScreen(Vector2Int size, IntRect safeArea);
    void SetScreen(Vector2Int size) { SetScreen(size, IntRect{0, 0, size.x, size.y}); }
    Vector2Int ScreenSize() const { return screenSize; }
    IntRect SafeArea() const { return safeArea; }

    // One frame: pending Starts, then Update and routines, depth first with parents before children.
    void Update();
    // Layout groups and size fitters; drawing runs it first.
    void UpdateLayout();
    // Every active node in tree order: parents, then their children in sibling order.
    void Draw(Renderer& renderer);
    // The end of the frame: frees the nodes destroyed since the last call.
    void FreeDestroyed();
    std::size_t DestroyedAwaitingFree() const { return graveyard.size(); }

private:
    friend class Node;
    void QueueStart(Node& node);
    void Bury(std::unique_ptr<Node> node);
    void RunPendingStarts();
    void DrawTree(const Node& node, const Node::Frame& parentFrame, float pixelsPerUnit, Renderer& renderer) const;

    std::string name;
    const FrameClock& clock;
    const Assets* assets;
    std::unique_ptr<Node> root;
    std::vector<Weak<Node>> pendingStarts;
    std::vector<std::unique_ptr<Node>> graveyard;
    std::vector<Node*> walk; // the update walk's stack, kept to avoid an allocation per frame
    Vector2Int screenSize{1280, 720};
    IntRect safeArea{0, 0, 1280, 720};
    std::uint32_t updateStamp = 0;
    bool activated = false;
};

} // namespace Engine
