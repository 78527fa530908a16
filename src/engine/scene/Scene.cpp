#include "engine/scene/Scene.h"

#include "engine/render/DrawContext.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Layout.h"

namespace Engine {

Scene::Scene(std::string name, const FrameClock& clock, const Assets* assets)
    : name(std::move(name)), clock(clock), assets(assets), root(std::make_unique<Node>(this->name)) {
    RectTransform& rect = root->Rect();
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
    activated = true;
    root->RefreshActiveState(true);
}

void Scene::SetScreen(Vector2Int size, IntRect area) {
    screenSize = size;
    safeArea = area;
    root->Rect().sizeDelta = {static_cast<float>(size.x), static_cast<float>(size.y)};
    for (Canvas* canvas : root->FindAllInChildren<Canvas>(IncludeInactive::Yes)) {
        canvas->ApplyScreen(size, area);
    }
}

void Scene::QueueStart(Node& node) {
    pendingStarts.emplace_back(node);
}

void Scene::Bury(std::unique_ptr<Node> node) {
    graveyard.push_back(std::move(node));
}

void Scene::RunPendingStarts() {
    // Starts may enable more nodes; those start in the same round.
    while (!pendingStarts.empty()) {
        std::vector<Weak<Node>> batch = std::move(pendingStarts);
        pendingStarts.clear();
        for (const Weak<Node>& handle : batch) {
            Node* node = handle.Get();
            if (node == nullptr || node->scene != this) {
                continue;
            }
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
        if (node->destroyed || !node->activeInHierarchy || node->scene != this || node->updateStamp == updateStamp) {
            continue;
        }
        node->updateStamp = updateStamp;
        if (node->started) {
            node->Update();
        }
        if (node->routines.Count() > 0 && node->activeInHierarchy) {
            node->routines.Step(clock);
        }
        if (!node->activeInHierarchy) {
            continue;
        }
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            walk.push_back(it->get());
        }
    }
}

void Scene::UpdateLayout() {
    Layout::Run(*root);
}

void Scene::Draw(Renderer& renderer) {
    if (!activated) {
        return;
    }
    UpdateLayout();
    DrawTree(*root, Node::Frame{}, 1, renderer);
}

void Scene::DrawTree(const Node& node, const Node::Frame& parentFrame, float pixelsPerUnit, Renderer& renderer) const {
    if (!node.activeInHierarchy) {
        return;
    }
    const Node::Frame frame = Node::ChildFrame(parentFrame, node);
    const float unit = node.screenRoot ? node.rect.scale.x : pixelsPerUnit;
    DrawContext context{
        renderer,
        screenSize.y,
        unit,
        frame.origin,
        frame.scale,
        FloatRect{-frame.pivot.x * frame.size.x, -frame.pivot.y * frame.size.y, frame.size.x, frame.size.y}};
    node.Draw(context);
    for (const auto& child : node.children) {
        DrawTree(*child, frame, unit, renderer);
    }
}

void Scene::FreeDestroyed() {
    while (!graveyard.empty()) {
        std::vector<std::unique_ptr<Node>> batch = std::move(graveyard);
        graveyard.clear();
        batch.clear();
    }
}

} // namespace Engine
