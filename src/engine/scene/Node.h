#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/DrawLayer.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Weak.h"

namespace Engine {

class FrameClock;
class LayoutGroup;
class Scene;
struct DrawContext;

enum class IncludeInactive { No, Yes };
enum class ReparentMode { KeepWorldLayout, KeepLocalLayout };

class Node;

// Maps the nodes of a template to their clones while a subtree is cloned, so that a clone's references to
// nodes inside the template can be pointed at the matching clones.
class CloneMap {
public:
    void Add(const Node& original, Node& clone) { clones[&original] = &clone; }
    // The clone of a node of the template; a node outside the template maps to itself.
    template <class T> T* Remap(T* original) const {
        const auto found = clones.find(original);
        return found == clones.end() ? original : static_cast<T*>(found->second);
    }
    template <class T> void Remap(Weak<T>& handle) const { handle = Weak<T>(Remap(handle.Get())); }

private:
    std::unordered_map<const Node*, Node*> clones;
};

// A node of the scene tree: it owns its children, has an own and an effective active flag, lifecycle hooks,
// routines and an interface rect. Behaviours (screens, panels, views) derive from it. Later siblings draw on
// top. Never delete a node: Destroy() takes it out of the tree now and frees it at the end of the frame.
class Node : public Weakable {
public:
    explicit Node(std::string name = "Node");
    virtual ~Node();
    Node& operator=(const Node&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // Names from below the scene root down to this node, "Canvas/Panel/Title".
    std::string Path() const;

    // The tree.
    Node* Parent() const { return parent; }
    Scene* GetScene() const { return scene; }
    std::size_t ChildCount() const { return children.size(); }
    Node& Child(std::size_t index) const { return *children[index]; }
    int SiblingIndex() const;
    bool IsAncestorOf(const Node& node) const;
    template <class T = Node, class... Args> T& AddChild(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *child;
        AdoptChild(std::move(child));
        return added;
    }
    // Attaches a subtree that has no parent (a clone, say) as the last child.
    Node& AdoptChild(std::unique_ptr<Node> child);
    // Moves this node to the end of another parent's children. KeepWorldLayout leaves it where it is on
    // screen (its anchored position, size delta and scale are recomputed); KeepLocalLayout keeps its values.
    void SetParent(Node& newParent, ReparentMode mode = ReparentMode::KeepWorldLayout);

    // Drawing order among siblings: later ones draw (and catch input) on top.
    void MoveAbove(Node& sibling);
    void MoveBelow(Node& sibling);
    void MoveToFirst();
    void MoveToLast();
    void SetSiblingIndex(int index);

    // Active state: a node is active in the hierarchy when it and all its ancestors are active.
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // Lookups. Children and paths see inactive nodes; typed searches skip inactive ones unless told.
    Node* FindChild(std::string_view childName) const;
    // "A/B/C": a child A, its child B, its child C.
    Node* Find(std::string_view path) const;
    template <class T> T* FindInChildren(IncludeInactive include = IncludeInactive::No) const {
        T* found = nullptr;
        VisitDown(
            [&found](Node& node) {
                found = dynamic_cast<T*>(&node);
                return found != nullptr;
            },
            include);
        return found;
    }
    template <class T> std::vector<T*> FindAllInChildren(IncludeInactive include = IncludeInactive::No) const {
        std::vector<T*> found;
        VisitDown(
            [&found](Node& node) {
                if (T* typed = dynamic_cast<T*>(&node)) {
                    found.push_back(typed);
                }
                return false;
            },
            include);
        return found;
    }
    // This node first, then its ancestors up to the root.
    template <class T> T* FindInParents(IncludeInactive include = IncludeInactive::No) const {
        for (const Node* node = this; node != nullptr; node = node->parent) {
            if (include == IncludeInactive::No && !node->activeInHierarchy) {
                continue;
            }
            if (T* typed = dynamic_cast<T*>(const_cast<Node*>(node))) {
                return typed;
            }
        }
        return nullptr;
    }

    // A copy of this node and everything under it, not attached anywhere. Node types that are cloned
    // override CloneSelf.
    std::unique_ptr<Node> CloneTree() const;

    // Takes the node out of its parent now, runs OnDisable and OnDestroy through its subtree and empties weak
    // handles to it; the memory is freed at the end of the frame. Safe during the update walk.
    void Destroy();
    void DestroyAllChildren();
    bool Destroyed() const { return destroyed; }

    // Routines run their first pass at once and are stepped during the update walk; they all end when the
    // node is disabled or destroyed. Refused (id 0) on a node that is not active in a running scene.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id) { routines.Stop(id); }
    void StopAllRoutines() { routines.StopAll(); }
    bool IsRoutineRunning(RoutineId id) const { return routines.IsRunning(id); }
    // How many of the node's routines run now.
    std::size_t RoutineCount() const { return routines.Count(); }
    // The frame clock of the node's scene; a still clock when the node is in none.
    const FrameClock& Clock() const;

    // Connects the handler for as long as the node lives in its tree: the connection ends when the node is
    // destroyed (after OnDestroy), not when it is freed at the end of the frame.
    template <class... Args, class Handler> void Listen(Event<Args...>& event, Handler&& handler) {
        links.emplace_back(event.Add(std::forward<Handler>(handler)));
    }

    // An own drawing layer set here wins over the one the node's type starts (a root canvas draws in "UI", a
    // world in "Default"); clearing it puts the node back exactly where its type and its tree place put it.
    void SetDrawLayer(std::optional<DrawLayer> layer) { drawLayerOverride = layer; }
    const std::optional<DrawLayer>& DrawLayerOverride() const { return drawLayerOverride; }
    std::optional<DrawLayer> EffectiveDrawLayer() const {
        return drawLayerOverride ? drawLayerOverride : OwnDrawLayer();
    }

    // The interface rect.
    RectTransform& Rect() { return rect; }
    const RectTransform& Rect() const { return rect; }
    Vector2 Size() const;
    // Sets the size through the size delta, for the current anchors.
    void SetSize(Vector2 size);
    void SetSizeAlong(Axis axis, float size);
    // The rect around the pivot, in the node's own units.
    FloatRect LocalRect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space (screen pixels, y up).
    std::array<Vector2, 4> WorldCorners() const;
    FloatRect WorldRect() const;
    Vector2 WorldCenter() const;
    Vector2 WorldScale() const;
    Vector2 LocalToWorld(Vector2 local) const;
    Vector2 WorldToLocal(Vector2 world) const;
    bool ContainsWorldPoint(Vector2 world) const;

    // Layout: the sizes this node reports to a layout group, a size fitter, and a layout group of its own.
    LayoutElement& Element() { return element; }
    const LayoutElement& Element() const { return element; }
    ContentSizeFitter& Fitter() { return fitter; }
    const ContentSizeFitter& Fitter() const { return fitter; }
    template <class T, class... Args> T& SetLayoutGroup(Args&&... args) {
        auto group = std::make_unique<T>(std::forward<Args>(args)...);
        T& set = *group;
        ReplaceLayoutGroup(std::move(group));
        return set;
    }
    LayoutGroup* GetLayoutGroup() const { return layoutGroup.get(); }
    void RemoveLayoutGroup();
    // The sizes found by the last layout pass.
    LayoutSizes LastLayoutSizes(Axis axis) const { return layoutSizes[static_cast<int>(axis)]; }

protected:
    // Copies what describes the node (name, active flag, rect, layout) for a clone; not the tree or its state.
    Node(const Node& other);
    // A new node of this node's own type with its own fields copied; children are cloned by CloneTree.
    virtual std::unique_ptr<Node> CloneSelf() const;
    // Called on every node of a fresh clone, once the whole subtree is copied.
    virtual void RemapClonedReferences(const CloneMap&) {}

    // Awake once, when the node is first active in a running scene; OnEnable after it and on every later
    // activation; Start once before its first Update; OnDisable on deactivation; OnDestroy on destruction of
    // a node that had woken.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void Draw(DrawContext&) const {}
    // What the node's own content asks for along an axis (pictures, texts); layout groups use their own.
    virtual LayoutSizes ContentLayoutSizes(Axis) const { return {}; }
    // The node's scene changed (it was attached, moved to another scene or detached).
    virtual void OnSceneChanged() {}

    // The drawing layer the node's type starts, if any.
    virtual std::optional<DrawLayer> OwnDrawLayer() const { return std::nullopt; }
    // Children are drawn and pressed only inside the node's rect.
    virtual bool ClipsChildren() const { return false; }
    // Set by a node whose children live in a space of their own, seen through a view.
    virtual std::optional<ViewTransform> ChildView() const { return std::nullopt; }
    // Whether a pointer over the node stops at it, so that what lies below does not get it.
    virtual bool IsRaycastTarget() const { return false; }
    // Whether a point in the node's own units (around its pivot) lies on the node.
    virtual bool HitTest(Vector2 local) const { return LocalRect().Contains(local); }

    // A root canvas places itself on the screen; set by Canvas.
    void SetScreenRoot(bool value) { screenRoot = value; }

private:
    friend class Scene;
    friend class Layout;

    // Where a node's rect lies in world space.
    struct Frame {
        Vector2 origin; // the pivot
        Vector2 scale{1, 1};
        Vector2 size;
        Vector2 pivot;
    };
    Frame WorldFrame() const;
    static Frame ChildFrame(const Frame& parentFrame, const Node& child);

    void VisitDown(const std::function<bool(Node&)>& visit, IncludeInactive include) const;
    void ReplaceLayoutGroup(std::unique_ptr<LayoutGroup> group);
    std::unique_ptr<Node> CloneRecursive(CloneMap& map) const;
    void Attach(std::unique_ptr<Node> child);
    std::unique_ptr<Node> DetachFromParent();
    void SetSceneInTree(Scene* newScene);
    void RefreshActiveState(bool parentActive);
    void RunDestroyHooks();
    void MarkDestroyed();
    void Bury(std::unique_ptr<Node> node);
    bool Live() const;

    std::string name;
    Node* parent = nullptr;
    Scene* scene = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Node>> graveyard; // destroyed nodes of a tree that is in no scene
    RectTransform rect;
    LayoutElement element;
    ContentSizeFitter fitter;
    std::unique_ptr<LayoutGroup> layoutGroup;
    std::array<LayoutSizes, 2> layoutSizes{};
    std::optional<DrawLayer> drawLayerOverride;
    RoutineRunner routines;
    std::vector<ScopedConnection> links; // Listen's, ended by the destruction
    std::uint32_t updateStamp = 0;
    mutable std::uint32_t layerStamp = 0; // the scene's layer walk that found this node starting a layer
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool enabled = false; // OnEnable ran and OnDisable has not since
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    bool destroyed = false;
    bool destroyHooksRun = false;
    bool screenRoot = false;
};

// Clones a template and its subtree as the last child of a parent, and returns the clone.
template <class T> T& Instantiate(const T& original, Node& parent) {
    return static_cast<T&>(parent.AdoptChild(original.CloneTree()));
}

} // namespace Engine
