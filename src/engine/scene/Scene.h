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
class Input;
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
    // This frame's keys and pointers, for nodes that poll them; an idle input when none is attached.
    const Input& GetInput() const;
    void SetInput(const Input* value) { input = value; }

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
    // Every active node: drawing layers in layer order (sorting layer, order, then tree order), and inside each
    // layer its nodes in tree order, parents before their children in sibling order.
    void Draw(Renderer& renderer);
    // The top-most node that catches a pointer at a screen pixel (from the top-left): the reverse of drawing
    // order, over the layers that catch input; clipped parts and inactive nodes catch nothing.
    Node* Raycast(Vector2 screenPixel);
    // Between the screen (pixels from the top-left) and the world space of a node's tree: screen pixels with y
    // up for an interface, the world's own units under a view.
    Vector2 ScreenToWorld(const Node& node, Vector2 screenPixel) const;
    Vector2 WorldToScreen(const Node& node, Vector2 world) const;

    // The end of the frame: frees the nodes destroyed since the last call.
    void FreeDestroyed();
    std::size_t DestroyedAwaitingFree() const { return graveyard.size(); }

private:
    friend class Node;
    void QueueStart(Node& node);
    void Bury(std::unique_ptr<Node> node);
    void RunPendingStarts();
    struct LayerRoot {
        Node* node = nullptr;
        DrawLayer layer;
    };
    // Where a node's parent space lies on screen, the snapping unit there, and the clip of its ancestors.
    struct Placement {
        Node::Frame parentFrame;
        float pixelsPerUnit = 1;
        bool clipped = false;
        FloatRect clip; // screen pixels, y up
    };
    static FloatRect LocalRectOf(const Node::Frame& frame);
    // The frame a view gives to the children of its node.
    static Node::Frame ViewFrame(const ViewTransform& view);
    static FloatRect ScreenRectOf(const Node::Frame& frame);
    void CollectLayers();
    void CollectLayersUnder(Node& node);
    Placement PlacementOf(const Node& node) const;
    void DrawTree(const Node& node, const Node::Frame& parentFrame, float pixelsPerUnit, Renderer& renderer,
                  bool layerRoot) const;
    Node* HitTree(Node& node, const Node::Frame& parentFrame, Vector2 point, bool layerRoot) const;

    std::string name;
    const FrameClock& clock;
    const Assets* assets;
    std::unique_ptr<Node> root;
    std::vector<Weak<Node>> pendingStarts;
    std::vector<std::unique_ptr<Node>> graveyard;
    std::vector<Node*> walk;                    // the update walk's stack, kept to avoid an allocation per frame
    std::vector<LayerRoot> layers;              // the last layer walk's layers, in drawing order
    mutable std::vector<const Node*> ancestors; // PlacementOf's chain, kept to avoid an allocation per layer
    std::uint32_t layerStamp = 0;
    const Input* input = nullptr;
    Vector2Int screenSize{1280, 720};
    IntRect safeArea{0, 0, 1280, 720};
    std::uint32_t updateStamp = 0;
    bool activated = false;
};

} // namespace Engine
