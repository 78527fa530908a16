#include "ui/NotifiableNode.h"

#include <algorithm>

#include "ui/NotifiableNodeView.h"

namespace Kivvy {

NotifiableNode::~NotifiableNode() {
    for (NotifiableNodeView* view : notificationObjects) {
        view->node = nullptr;
    }
}

NotifiableNode& NotifiableNode::AddChild(NotifiableNodeType childType) {
    children.push_back(std::make_unique<NotifiableNode>(childType));
    children.back()->parent = this;
    return *children.back();
}

bool NotifiableNode::HasAnyChildrenNotificationActive() const {
    return std::any_of(children.begin(), children.end(),
                       [](const std::unique_ptr<NotifiableNode>& child) { return child->isNotificationActive; });
}

void NotifiableNode::SetNotification(bool on, bool persistent) {
    if (isNotificationActive == on) {
        // A badge lit by an ordinary switch and then again as a persistent one becomes persistent, so that
        // an ordinary clear cannot take it down while the saved set still holds it.
        if (on && persistent) {
            isNotificationPersistent = true;
        }
        return;
    }
    if (!on) {
        if (HasAnyChildrenNotificationActive()) {
            return;
        }
        if (isNotificationPersistent && !persistent) {
            return;
        }
    }
    // By index: a view that goes away while being told must not break the walk.
    for (std::size_t i = 0; i < notificationObjects.size(); ++i) {
        notificationObjects[i]->SetNotification(on);
    }
    isNotificationActive = on;
    isNotificationPersistent = persistent;
    if (parent != nullptr) {
        parent->SetNotification(on, persistent);
    }
}

void NotifiableNode::AddNotificationObject(NotifiableNodeView& view) {
    if (view.node == this) {
        return;
    }
    if (view.node != nullptr) {
        view.node->RemoveNotificationObject(view);
    }
    notificationObjects.push_back(&view);
    view.node = this;
}

void NotifiableNode::RemoveNotificationObject(NotifiableNodeView& view) {
    const auto found = std::find(notificationObjects.begin(), notificationObjects.end(), &view);
    if (found == notificationObjects.end()) {
        return;
    }
    notificationObjects.erase(found);
    view.node = nullptr;
}

} // namespace Kivvy
