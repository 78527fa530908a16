/*
 * Implements the scene tree: ownership and order of children, activation, cloning, destruction and
 * rectangle geometry. A parent owns its children through unique_ptr, and the parent pointer refers
 * back without owning. Structural changes link the node first, then pass on the scene, and only
 * then refresh the active state, which is where the lifecycle hooks fire. Destruction flags the
 * whole subtree, runs its hooks and parks the node in a graveyard instead of freeing it at once.
 * Geometry is computed on demand by walking up the parents.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <typeinfo>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/scene/Scene.h"

namespace Engine {
namespace {

// Hooks may add, move or destroy children; walks go over a copy of the list. Nodes are freed only at the end
// of the frame, so the copied pointers stay good for the walk.
std::vector<Node*> Snapshot(const std::vector<std::unique_ptr<Node>>& children) {
    std::vector<Node*> nodes;
    nodes.reserve(children.size());
    for (const auto& child : children) {
        nodes.push_back(child.get());
    }
    return nodes;
}

// An axis with zero scale has no inverse; it yields 0 instead of infinity or NaN.
Vector2 SafeDivide(Vector2 value, Vector2 by) {
    return {by.x != 0 ? value.x / by.x : 0, by.y != 0 ? value.y / by.y : 0};
}

} // namespace

Node::Node(std::string name) : name(std::move(name)) {}

// Copies the node's own settings only. Children, parent, scene and lifecycle flags are left out,
// so a copy of an awoken node can still receive its own Awake; CloneRecursive adds the children.
Node::Node(const Node& other)
    : Weakable(other), name(other.name), rect(other.rect), element(other.element), fitter(other.fitter),
      layoutGroup(other.layoutGroup ? other.layoutGroup->Clone() : nullptr), drawLayerOverride(other.drawLayerOverride),
      activeSelf(other.activeSelf), activeInHierarchy(other.activeSelf) {}

Node::~Node() = default;

// The topmost node is left out, so Find called on it accepts the result: a Button inside Menu
// under the root gives Menu/Button. For the topmost node itself the path is empty.
std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* node = this; node != nullptr && node->parent != nullptr; node = node->parent) {
        chain.push_back(node);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->name;
    }
    return path;
}

int Node::SiblingIndex() const {
    if (parent == nullptr) {
        return 0;
    }
    const auto& siblings = parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Strict: a node is not its own ancestor, so SetParent tests for itself separately.
bool Node::IsAncestorOf(const Node& node) const {
    for (const Node* up = node.parent; up != nullptr; up = up->parent) {
        if (up == this) {
            return true;
        }
    }
    return false;
}

bool Node::Live() const {
    return scene != nullptr && scene->Activated();
}

// Only links the child; callers update scene and active state. A tree without a scene keeps its
// buried nodes at its root, and the child stops being a root here, so its graveyard is handed on
// to the scene or the new root.
void Node::Attach(std::unique_ptr<Node> child) {
    child->parent = this;
    std::vector<std::unique_ptr<Node>> buried = std::move(child->graveyard);
    children.push_back(std::move(child));
    for (auto& node : buried) {
        Bury(std::move(node));
    }
}

// Hands ownership to the caller: dropping the result frees the node and its subtree. Scene and
// active state stay as they were, which lets reordering among siblings run no hooks.
std::unique_ptr<Node> Node::DetachFromParent() {
    assert(parent != nullptr);
    auto& siblings = parent->children;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != siblings.end());
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent = nullptr;
    return self;
}

Node& Node::AdoptChild(std::unique_ptr<Node> child) {
    assert(child != nullptr && child->parent == nullptr && child.get() != this);
    Node& adopted = *child;
    Attach(std::move(child));
    // Marked before the refresh below, so a subtree adopted by a destroyed parent never wakes.
    if (destroyed) {
        adopted.MarkDestroyed();
    }
    // The scene must be set before the refresh, because Live() reads it to decide whether hooks
    // may run.
    adopted.SetSceneInTree(scene);
    adopted.RefreshActiveState(activeInHierarchy);
    return adopted;
}

void Node::SetSceneInTree(Scene* newScene) {
    const bool changed = scene != newScene;
    scene = newScene;
    // A node still waiting for its start was queued with its former scene, so it is queued again
    // with the new one.
    if (changed && startQueued && newScene != nullptr) {
        newScene->QueueStart(*this);
    }
    for (const auto& child : children) {
        child->SetSceneInTree(newScene);
    }
    if (changed) {
        OnSceneChanged();
    }
}

void Node::SetParent(Node& newParent, ReparentMode mode) {
    if (&newParent == parent) {
        return;
    }
    // Moving a node under itself or a descendant would cut a loop off from the tree. A node
    // without a parent is refused too, since nobody here holds its ownership; AdoptChild takes
    // that case.
    if (parent == nullptr || destroyed || newParent.destroyed || &newParent == this || IsAncestorOf(newParent)) {
        Log::Error("[Node] Cannot move " + name + " under " + newParent.name);
        assert(false && "invalid reparent");
        return;
    }
    // Must be read before detaching, as the frame depends on the old parents.
    const Frame before = WorldFrame();
    newParent.Attach(DetachFromParent());
    SetSceneInTree(newParent.scene);
    if (mode == ReparentMode::KeepWorldLayout && !screenRoot) {
        // Solves ChildFrame backwards for the new parent, keeping world scale, size and pivot
        // position. With anchors spanning a parent 200 wide, a width of 150 needs a sizeDelta of
        // -50. Where the parent's scale is zero, the old local scale stays.
        const Frame parentFrame = newParent.WorldFrame();
        rect.scale = {parentFrame.scale.x != 0 ? before.scale.x / parentFrame.scale.x : rect.scale.x,
                      parentFrame.scale.y != 0 ? before.scale.y / parentFrame.scale.y : rect.scale.y};
        rect.sizeDelta = before.size - (rect.anchorMax - rect.anchorMin) * parentFrame.size;
        const Vector2 localPivot = SafeDivide(before.origin - parentFrame.origin, parentFrame.scale);
        const Vector2 parentMin = -(parentFrame.pivot * parentFrame.size);
        const Vector2 reference = parentMin + parentFrame.size * Lerp(rect.anchorMin, rect.anchorMax, rect.pivot);
        rect.anchoredPosition = localPivot - reference;
    }
    // Comes last so that hooks see the final parent, scene and rectangle.
    RefreshActiveState(newParent.activeInHierarchy);
}

void Node::MoveAbove(Node& sibling) {
    if (&sibling == this || parent == nullptr || sibling.parent != parent) {
        Log::Error("[Node] " + name + " can only move above a sibling");
        assert(false && "MoveAbove needs a sibling");
        return;
    }
    Node& owner = *parent;
    std::unique_ptr<Node> self = DetachFromParent();
    auto& list = owner.children;
    // Searched only after detaching, since the erase shifts the list and invalidates iterators.
    // Above means later in the list.
    const auto it = std::find_if(list.begin(), list.end(), [&sibling](const auto& p) { return p.get() == &sibling; });
    list.insert(it + 1, std::move(self));
    // DetachFromParent cleared the pointer, so it is restored by hand.
    parent = &owner;
}

void Node::MoveBelow(Node& sibling) {
    if (&sibling == this || parent == nullptr || sibling.parent != parent) {
        Log::Error("[Node] " + name + " can only move below a sibling");
        assert(false && "MoveBelow needs a sibling");
        return;
    }
    Node& owner = *parent;
    std::unique_ptr<Node> self = DetachFromParent();
    auto& list = owner.children;
    const auto it = std::find_if(list.begin(), list.end(), [&sibling](const auto& p) { return p.get() == &sibling; });
    list.insert(it, std::move(self));
    parent = &owner;
}

void Node::MoveToFirst() {
    SetSiblingIndex(0);
}

void Node::MoveToLast() {
    if (parent != nullptr) {
        SetSiblingIndex(static_cast<int>(parent->children.size()) - 1);
    }
}

void Node::SetSiblingIndex(int index) {
    if (parent == nullptr) {
        return;
    }
    Node& owner = *parent;
    std::unique_ptr<Node> self = DetachFromParent();
    auto& list = owner.children;
    // The index counts positions with this node already removed, so it is also the final one:
    // moving A to 1 in A, B, C gives B, A, C. Out-of-range values go to the nearest end.
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, std::move(self));
    parent = &owner;
}

void Node::SetActive(bool active) {
    if (activeSelf == active) {
        return;
    }
    activeSelf = active;
    // A node without a parent is treated as if its parent were active.
    RefreshActiveState(parent != nullptr ? parent->activeInHierarchy : true);
}

// Brings a subtree in line with its parent's state. Awake runs once, at the first activation in an
// activated scene, whereas OnEnable and OnDisable run at each change. Each flag is set before its
// hook, so a hook that re-enters through SetActive does not fire the same hook twice.
void Node::RefreshActiveState(bool parentActive) {
    activeInHierarchy = parentActive && activeSelf && !destroyed;
    if (activeInHierarchy && Live()) {
        if (!awoken) {
            awoken = true;
            Awake();
        }
        // Awake may have deactivated or destroyed the node.
        if (activeInHierarchy && !enabled) {
            enabled = true;
            OnEnable();
            // OnEnable may have switched the node off again or moved it out of the scene, so both
            // are checked anew. startQueued keeps later activations from queueing a second start.
            if (!started && !startQueued && enabled && scene != nullptr) {
                startQueued = true;
                scene->QueueStart(*this);
            }
        }
    } else if (!activeInHierarchy && enabled) {
        enabled = false;
        routines.StopAll();
        OnDisable();
    }
    if (children.empty()) {
        return;
    }
    for (Node* child : Snapshot(children)) {
        // An earlier sibling's hook may have moved or destroyed this child; a moved one was
        // already refreshed under its new parent.
        if (child->parent == this) {
            child->RefreshActiveState(activeInHierarchy);
        }
    }
}

Node* Node::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

// Follows names separated by slashes, taking the first match at each level and including inactive
// nodes. An empty path returns this node; a leading, doubled or trailing slash returns null.
Node* Node::Find(std::string_view path) const {
    const Node* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty()) {
            return nullptr;
        }
        node = node->FindChild(part);
        if (node == nullptr) {
            return nullptr;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
        if (path.empty()) {
            return nullptr;
        }
    }
    return const_cast<Node*>(node);
}

void Node::VisitDown(const std::function<bool(Node&)>& visit, IncludeInactive include) const {
    if (include == IncludeInactive::No && !activeInHierarchy) {
        return;
    }
    // Depth first, parent before children, with an explicit stack so deep trees cost no recursion.
    std::vector<const Node*> stack{this};
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (include == IncludeInactive::No && !node->activeInHierarchy) {
            continue;
        }
        // A visitor returning true ends the whole walk, not just this branch.
        if (visit(const_cast<Node&>(*node))) {
            return;
        }
        // Pushed in reverse so that the first child is popped first. The list is read after the
        // visit, so children the visitor adds to this node are walked too.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
}

// Makes a plain Node, so a derived type that does not override this loses its own part in the
// copy.
std::unique_ptr<Node> Node::CloneSelf() const {
    if (typeid(*this) != typeid(Node)) {
        Log::Error("[Node] " + name + " has no CloneSelf of its own type; cloned as a plain node");
        assert(false && "node types that are cloned override CloneSelf");
    }
    return std::unique_ptr<Node>(new Node(*this));
}

std::unique_ptr<Node> Node::CloneRecursive(CloneMap& map) const {
    std::unique_ptr<Node> copy = CloneSelf();
    map.Add(*this, *copy);
    for (const auto& child : children) {
        copy->Attach(child->CloneRecursive(map));
    }
    return copy;
}

std::unique_ptr<Node> Node::CloneTree() const {
    CloneMap map;
    std::unique_ptr<Node> copy = CloneRecursive(map);
    // The copy has no scene yet, so this only settles the active flags; hooks wait until the tree
    // is adopted into an activated scene.
    copy->RefreshActiveState(true);
    // Runs after the whole tree is copied, because a node may refer to one that is cloned later.
    // Inactive nodes are included, as they hold references too.
    copy->VisitDown(
        [&map](Node& node) {
            node.RemapClonedReferences(map);
            return false;
        },
        IncludeInactive::Yes);
    return copy;
}

// Flags the subtree before any hook runs, so hooks already see every node in it as destroyed and a
// refresh cannot wake one.
void Node::MarkDestroyed() {
    destroyed = true;
    activeInHierarchy = false;
    for (const auto& child : children) {
        child->MarkDestroyed();
    }
}

void Node::RunDestroyHooks() {
    if (destroyHooksRun) {
        return;
    }
    destroyHooksRun = true;
    routines.StopAll();
    if (enabled) {
        enabled = false;
        OnDisable();
    }
    // OnDestroy is paired with Awake: a node that never woke gets neither.
    if (awoken) {
        OnDestroy();
    }
    links.clear();
    routines.StopAll();
    for (Node* child : Snapshot(children)) {
        child->RunDestroyHooks();
    }
    // Last, so weak handles to this node are not revoked until its own hooks and those of its
    // children have run.
    RevokeWeakHandles();
}

// Keeps a detached node alive, so code still running inside it or holding a snapshot pointer can
// finish. Without a scene, the topmost node stores it.
void Node::Bury(std::unique_ptr<Node> node) {
    if (scene != nullptr) {
        scene->Bury(std::move(node));
        return;
    }
    Node* root = this;
    while (root->parent != nullptr) {
        root = root->parent;
    }
    root->graveyard.push_back(std::move(node));
}

void Node::Destroy() {
    if (destroyed) {
        return;
    }
    if (scene != nullptr && &scene->Root() == this) {
        Log::Error("[Node] A scene's root is destroyed with its scene");
        assert(false && "the scene root cannot be destroyed");
        return;
    }
    MarkDestroyed();
    RunDestroyHooks();
    if (parent != nullptr) {
        // The reference is taken first because detaching clears parent. A destroyed node without a
        // parent is only marked and stays with its owner.
        Node& former = *parent;
        former.Bury(DetachFromParent());
    }
}

void Node::DestroyAllChildren() {
    while (!children.empty()) {
        children.back()->Destroy();
    }
}

RoutineId Node::StartRoutine(Routine routine) {
    // Returns 0 when nothing was started. Deactivating the node later stops its routines.
    if (!Live() || !activeInHierarchy) {
        Log::Warning("[Node] Cannot start a routine on " + Path() + ": it is not active in a running scene");
        return 0;
    }
    return routines.Start(std::move(routine), scene->Clock());
}

const FrameClock& Node::Clock() const {
    static const FrameClock still;
    return scene != nullptr ? scene->Clock() : still;
}

// In a Frame, origin is the pivot's world position, size is unscaled and scale is the product down
// the tree. A screen root ignores its parent altogether.
Node::Frame Node::ChildFrame(const Frame& parentFrame, const Node& child) {
    const RectTransform& r = child.rect;
    Frame frame;
    frame.pivot = r.pivot;
    if (child.screenRoot) {
        frame.scale = r.scale;
        frame.size = r.sizeDelta;
        return frame;
    }
    frame.size = (r.anchorMax - r.anchorMin) * parentFrame.size + r.sizeDelta;
    const Vector2 parentMin = -(parentFrame.pivot * parentFrame.size);
    // The anchor point, measured from the parent's pivot. For a parent 200 wide with pivot 0.5 and
    // both anchors at 1 it is -100 + 200 = 100; an anchored x of -10 gives 90, or 180 from the
    // parent's origin at scale 2.
    const Vector2 reference = parentMin + parentFrame.size * Lerp(r.anchorMin, r.anchorMax, r.pivot);
    frame.origin = parentFrame.origin + parentFrame.scale * (reference + r.anchoredPosition);
    frame.scale = parentFrame.scale * r.scale;
    return frame;
}

// Nothing is cached, so each call costs a walk to the top of the tree.
Node::Frame Node::WorldFrame() const {
    return ChildFrame(parent != nullptr ? parent->WorldFrame() : Frame{}, *this);
}

Vector2 Node::Size() const {
    if (screenRoot || parent == nullptr) {
        return rect.sizeDelta;
    }
    return (rect.anchorMax - rect.anchorMin) * parent->Size() + rect.sizeDelta;
}

// The inverse of Size(): the part the anchors already span is subtracted, so sizeDelta is negative
// for a node smaller than that span.
void Node::SetSize(Vector2 size) {
    const Vector2 parentSize = parent != nullptr && !screenRoot ? parent->Size() : Vector2{};
    rect.sizeDelta = size - (rect.anchorMax - rect.anchorMin) * parentSize;
}

void Node::SetSizeAlong(Axis axis, float size) {
    Vector2 current = Size();
    current[axis] = size;
    SetSize(current);
}

FloatRect Node::LocalRect() const {
    const Vector2 size = Size();
    return {-rect.pivot.x * size.x, -rect.pivot.y * size.y, size.x, size.y};
}

// Order is bottom-left, top-left, top-right, bottom-right while scales are positive; a negative
// scale swaps sides.
std::array<Vector2, 4> Node::WorldCorners() const {
    const Frame frame = WorldFrame();
    const Vector2 min = -(frame.pivot * frame.size);
    const Vector2 max = min + frame.size;
    const auto world = [&frame](Vector2 local) { return frame.origin + frame.scale * local; };
    return {world(min), world({min.x, max.y}), world(max), world({max.x, min.y})};
}

FloatRect Node::WorldRect() const {
    const auto corners = WorldCorners();
    // Corners 0 and 2 are opposite, so they bound the rectangle; min and max keep its size
    // non-negative under a negative scale.
    const float x0 = std::min(corners[0].x, corners[2].x);
    const float x1 = std::max(corners[0].x, corners[2].x);
    const float y0 = std::min(corners[0].y, corners[2].y);
    const float y1 = std::max(corners[0].y, corners[2].y);
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 Node::WorldCenter() const {
    return WorldRect().Center();
}

Vector2 Node::WorldScale() const {
    return WorldFrame().scale;
}

Vector2 Node::LocalToWorld(Vector2 local) const {
    const Frame frame = WorldFrame();
    return frame.origin + frame.scale * local;
}

Vector2 Node::WorldToLocal(Vector2 world) const {
    const Frame frame = WorldFrame();
    return SafeDivide(world - frame.origin, frame.scale);
}

bool Node::ContainsWorldPoint(Vector2 world) const {
    return LocalRect().Contains(WorldToLocal(world));
}

void Node::ReplaceLayoutGroup(std::unique_ptr<LayoutGroup> group) {
    layoutGroup = std::move(group);
}

void Node::RemoveLayoutGroup() {
    layoutGroup.reset();
}

} // namespace Engine
