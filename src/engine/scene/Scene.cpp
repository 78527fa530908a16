/*
 * Runs a scene's frame over its node tree: starts and updates nodes, finds drawing layers, draws
 * them, maps a pointer to a node, and frees destroyed nodes. Drawing and raycasting share one
 * path: settle the layout, stamp and sort the nodes that start a layer, rebuild each layer's place
 * from its ancestors, then recurse through its subtree, forwards to draw and backwards to hit.
 * Space here is screen pixels with y up, flipped at the edges. Destroyed nodes wait in the
 * graveyard until FreeDestroyed, so that call belongs after the frame's walks.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/DrawContext.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Layout.h"

namespace Engine {
namespace {

// A zero divisor gives 0 on its own axis only: (6, 5) by (2, 0) is (3, 0). This keeps infinities
// and NaN out when a scale is zero.
Vector2 SafeDivide(Vector2 value, Vector2 by) {
    return {by.x != 0 ? value.x / by.x : 0, by.y != 0 ? value.y / by.y : 0};
}

// Rects that do not meet give a zero size, never a negative one: spans 0 to 10 and 30 to 35 give x
// 30 with width 0.
FloatRect Overlap(FloatRect a, FloatRect b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

} // namespace

// The root is named from this->name because the parameter of the same name has been moved from by
// then; this needs name declared before root in the class.
Scene::Scene(std::string name, const FrameClock& clock, const Assets* assets)
    : name(std::move(name)), clock(clock), assets(assets), root(std::make_unique<Node>(this->name)) {
    RectTransform& rect = root->Rect();
    // With anchors and pivot at zero and the size in pixels, the root's space matches the screen,
    // starting at its bottom-left corner.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.sizeDelta = {static_cast<float>(screenSize.x), static_cast<float>(screenSize.y)};
    root->SetSceneInTree(this);
}

Scene::~Scene() {
    // Hooks first, while every node is still in place; then the memory.
    root->MarkDestroyed();
    root->RunDestroyHooks();
    FreeDestroyed();
    root.reset();
    graveyard.clear();
}

void Scene::Activate() {
    if (activated) {
        return;
    }
    // Set before the tree wakes, so hooks see an activated scene and a nested Activate returns at
    // once.
    activated = true;
    root->RefreshActiveState(true);
}

void Scene::SetScreen(Vector2Int size, IntRect area) {
    screenSize = size;
    safeArea = area;
    root->Rect().sizeDelta = {static_cast<float>(size.x), static_cast<float>(size.y)};
    // Inactive canvases are included, so one that is switched on later already fits the screen.
    for (Canvas* canvas : root->FindAllInChildren<Canvas>(IncludeInactive::Yes)) {
        canvas->ApplyScreen(size, area);
    }
}

// The handle is weak because the node may be destroyed before the next round of Starts.
void Scene::QueueStart(Node& node) {
    pendingStarts.emplace_back(node);
}

void Scene::Bury(std::unique_ptr<Node> node) {
    graveyard.push_back(std::move(node));
}

void Scene::RunPendingStarts() {
    // Starts may enable more nodes; those start in the same round.
    while (!pendingStarts.empty()) {
        // The batch is moved out because a Start may queue more nodes, and growing the list under
        // the loop would invalidate its iterators.
        std::vector<Weak<Node>> batch = std::move(pendingStarts);
        pendingStarts.clear();
        for (const Weak<Node>& handle : batch) {
            Node* node = handle.Get();
            if (node == nullptr || node->scene != this) {
                continue;
            }
            // Cleared before the checks below, so a node whose Start is skipped because it is
            // disabled no longer counts as queued.
            node->startQueued = false;
            if (node->started || !node->enabled) {
                continue;
            }
            node->started = true;
            node->Start();
        }
    }
}

void Scene::Update() {
    if (!activated) {
        return;
    }
    RunPendingStarts();
    // Zero is the stamp of a node that was never updated, so the counter skips it when it wraps;
    // otherwise new nodes would look already updated.
    if (++updateStamp == 0) {
        updateStamp = 1;
    }
    // Nodes are freed only at the end of the frame, so pointers on the stack stay good while hooks destroy or
    // move nodes; a node moved further down the walk is not updated twice.
    walk.clear();
    walk.push_back(root.get());
    while (!walk.empty()) {
        Node* node = walk.back();
        walk.pop_back();
        // Tested when popped, not when pushed, because hooks of nodes visited in between may have
        // destroyed, disabled or moved this one.
        if (node->destroyed || !node->activeInHierarchy || node->scene != this || node->updateStamp == updateStamp) {
            continue;
        }
        node->updateStamp = updateStamp;
        // A node that became active during this walk has not started yet, so its Update waits,
        // though its routines and children are still handled.
        if (node->started) {
            node->Update();
        }
        if (node->routines.Count() > 0 && node->activeInHierarchy) {
            node->routines.Step(clock);
        }
        // Checked again because a routine step may have switched the node off.
        if (!node->activeInHierarchy) {
            continue;
        }
        // Pushed in reverse so the first child is popped first: for children A and B, all of A's
        // subtree runs before B. Children added by this node's Update are included.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            walk.push_back(it->get());
        }
    }
}

void Scene::UpdateLayout() {
    Layout::Run(*root);
}

// The pivot is the zero point: size 100 by 40 with pivot (0.5, 0) gives x -50, y 0.
FloatRect Scene::LocalRectOf(const Node::Frame& frame) {
    return {-frame.pivot.x * frame.size.x, -frame.pivot.y * frame.size.y, frame.size.x, frame.size.y};
}

Node::Frame Scene::ViewFrame(const ViewTransform& view) {
    Node::Frame frame;
    frame.origin = view.origin;
    frame.scale = {view.scale, view.scale};
    return frame;
}

// A negative scale swaps the corners, so they are sorted again: origin 100, scale -1 and local -20
// to 60 give 120 and 40, hence x 40 and width 80.
FloatRect Scene::ScreenRectOf(const Node::Frame& frame) {
    const FloatRect local = LocalRectOf(frame);
    const Vector2 a = frame.origin + frame.scale * local.Min();
    const Vector2 b = frame.origin + frame.scale * local.Max();
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// The idle input is shared by all scenes without one. The attached input is not owned and must
// outlive its use here.
const Input& Scene::GetInput() const {
    static const Input idle;
    return input != nullptr ? *input : idle;
}

void Scene::CollectLayers() {
    // A new stamp voids the marks of earlier walks without visiting the tree to reset them. Zero
    // is skipped because unmarked nodes hold it.
    if (++layerStamp == 0) {
        layerStamp = 1;
    }
    layers.clear();
    // The root always opens a layer with default settings; its own layer override is not
    // consulted.
    layers.push_back({root.get(), DrawLayer{}});
    root->layerStamp = layerStamp;
    for (const auto& child : root->children) {
        CollectLayersUnder(*child);
    }
    // Stable: layers of one sorting layer and order keep their tree order.
    std::stable_sort(layers.begin(), layers.end(), [](const LayerRoot& a, const LayerRoot& b) {
        if (a.layer.sortingLayer != b.layer.sortingLayer) {
            return a.layer.sortingLayer < b.layer.sortingLayer;
        }
        return a.layer.sortingOrder < b.layer.sortingOrder;
    });
}

// Goes on below a node that starts a layer, so nested layers become separate entries. Parents are
// added before children, the tree order that the stable sort preserves.
void Scene::CollectLayersUnder(Node& node) {
    if (!node.activeInHierarchy) {
        return;
    }
    if (const std::optional<DrawLayer> layer = node.EffectiveDrawLayer()) {
        node.layerStamp = layerStamp;
        layers.push_back({&node, *layer});
    }
    for (const auto& child : node.children) {
        CollectLayersUnder(*child);
    }
}

// A layer is drawn apart from its ancestors' recursion, so the frame, clip and snapping unit they
// would pass down are rebuilt here. The chain is gathered upwards but applied from the root, since
// each frame depends on its parent's. The node itself is left out; for the root the defaults
// remain.
Scene::Placement Scene::PlacementOf(const Node& node) const {
    std::vector<const Node*>& chain = ancestors;
    chain.clear();
    for (const Node* up = node.parent; up != nullptr; up = up->parent) {
        chain.push_back(up);
    }
    Placement placement;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node& ancestor = **it;
        const Node::Frame frame = Node::ChildFrame(placement.parentFrame, ancestor);
        if (ancestor.ClipsChildren()) {
            const FloatRect rect = ScreenRectOf(frame);
            placement.clip = placement.clipped ? Overlap(placement.clip, rect) : rect;
            placement.clipped = true;
        }
        if (ancestor.screenRoot) {
            placement.pixelsPerUnit = ancestor.rect.scale.x;
        }
        // Comes after the clip and screen root steps: the ancestor clips by its own frame, while
        // its children get the view's frame and unit.
        if (const std::optional<ViewTransform> view = ancestor.ChildView()) {
            placement.parentFrame = ViewFrame(*view);
            placement.pixelsPerUnit = view->snapPixels;
        } else {
            placement.parentFrame = frame;
        }
    }
    return placement;
}

void Scene::Draw(Renderer& renderer) {
    if (!activated) {
        return;
    }
    UpdateLayout();
    CollectLayers();
    for (const LayerRoot& layer : layers) {
        const Placement placement = PlacementOf(*layer.node);
        if (placement.clipped) {
            const FloatRect& clip = placement.clip;
            // The clip's y is flipped to count from the top: on a screen 720 high, y 100 with
            // height 200 gives a top edge of 420.
            renderer.PushClip(IntRect{static_cast<int>(std::floor(clip.x)),
                                      static_cast<int>(std::floor(screenSize.y - (clip.y + clip.height))),
                                      static_cast<int>(std::ceil(clip.width)),
                                      static_cast<int>(std::ceil(clip.height))});
        }
        DrawTree(*layer.node, placement.parentFrame, placement.pixelsPerUnit, renderer, true);
        if (placement.clipped) {
            renderer.PopClip();
        }
    }
}

void Scene::DrawTree(const Node& node, const Node::Frame& parentFrame, float pixelsPerUnit, Renderer& renderer,
                     bool layerRoot) const {
    // A node stamped in this walk has its own entry in the layer list, so it is skipped when
    // reached from its parent; otherwise it would be drawn twice. layerRoot lets its own entry
    // through.
    if (!node.activeInHierarchy || (!layerRoot && node.layerStamp == layerStamp)) {
        return;
    }
    const Node::Frame frame = Node::ChildFrame(parentFrame, node);
    // This choice, and the view handling below, must stay in step with PlacementOf, or nested
    // layers would be placed differently from their surroundings.
    const float unit = node.screenRoot ? node.rect.scale.x : pixelsPerUnit;
    DrawContext context{renderer, screenSize.y, unit, frame.origin, frame.scale, LocalRectOf(frame)};
    node.Draw(context);
    if (node.children.empty()) {
        return;
    }
    const bool clips = node.ClipsChildren();
    // Pushed after the node's own Draw, so the clip limits only its children.
    if (clips) {
        renderer.PushClip(context.ToScreen(context.localRect));
    }
    if (const std::optional<ViewTransform> view = node.ChildView()) {
        const Node::Frame viewFrame = ViewFrame(*view);
        for (const auto& child : node.children) {
            DrawTree(*child, viewFrame, view->snapPixels, renderer, false);
        }
    } else {
        for (const auto& child : node.children) {
            DrawTree(*child, frame, unit, renderer, false);
        }
    }
    if (clips) {
        renderer.PopClip();
    }
}

Node* Scene::Raycast(Vector2 screenPixel) {
    if (!activated) {
        return nullptr;
    }
    // The layout may have changed since the last drawing; presses go where things are now.
    UpdateLayout();
    CollectLayers();
    const Vector2 point{screenPixel.x, static_cast<float>(screenSize.y) - screenPixel.y};
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        // Such a layer is passed over, leaving the pointer to the layers below it.
        if (!it->layer.catchesInput) {
            continue;
        }
        const Placement placement = PlacementOf(*it->node);
        if (placement.clipped && !placement.clip.Contains(point)) {
            continue;
        }
        if (Node* hit = HitTree(*it->node, placement.parentFrame, point, true)) {
            return hit;
        }
    }
    return nullptr;
}

// Mirrors DrawTree backwards: children before their parent and the last sibling first, so the node
// drawn on top wins.
Node* Scene::HitTree(Node& node, const Node::Frame& parentFrame, Vector2 point, bool layerRoot) const {
    if (!node.activeInHierarchy || node.destroyed || (!layerRoot && node.layerStamp == layerStamp)) {
        return nullptr;
    }
    const Node::Frame frame = Node::ChildFrame(parentFrame, node);
    const Vector2 local = SafeDivide(point - frame.origin, frame.scale);
    // Without clipping, children are searched even when the point is outside this node's rect. A
    // miss here rules out only the children; the node is still tested below.
    if (!node.children.empty() && (!node.ClipsChildren() || LocalRectOf(frame).Contains(local))) {
        const std::optional<ViewTransform> view = node.ChildView();
        const Node::Frame childFrame = view ? ViewFrame(*view) : frame;
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            if (Node* hit = HitTree(**it, childFrame, point, false)) {
                return hit;
            }
        }
    }
    if (node.IsRaycastTarget() && node.HitTest(local)) {
        return &node;
    }
    return nullptr;
}

// The search starts at the parent because a node's view applies to its children, not to itself;
// the nearest view wins. On a screen 720 high, pixel (500, 320) is (500, 400) with y up; a view at
// origin (100, 200) with scale 4 makes it (100, 50).
Vector2 Scene::ScreenToWorld(const Node& node, Vector2 screenPixel) const {
    const Vector2 point{screenPixel.x, static_cast<float>(screenSize.y) - screenPixel.y};
    for (const Node* up = node.parent; up != nullptr; up = up->parent) {
        if (const std::optional<ViewTransform> view = up->ChildView()) {
            return (point - view->origin) / (view->scale != 0 ? view->scale : 1);
        }
    }
    return point;
}

// The inverse of ScreenToWorld for a nonzero view scale: (100, 50) in that example goes back to
// (500, 320).
Vector2 Scene::WorldToScreen(const Node& node, Vector2 world) const {
    Vector2 point = world;
    for (const Node* up = node.parent; up != nullptr; up = up->parent) {
        if (const std::optional<ViewTransform> view = up->ChildView()) {
            point = view->origin + world * view->scale;
            break;
        }
    }
    return {point.x, static_cast<float>(screenSize.y) - point.y};
}

void Scene::FreeDestroyed() {
    // Loops because freeing a node may bury others; each batch is moved out first so the vector
    // being cleared is not the one that grows.
    while (!graveyard.empty()) {
        std::vector<std::unique_ptr<Node>> batch = std::move(graveyard);
        graveyard.clear();
        batch.clear();
    }
}

} // namespace Engine
