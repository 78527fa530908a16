#pragma once

#include <memory>
#include <vector>

#include "ui/NotifiableNodeType.h"

namespace Kivvy {

class NotifiableNodeView;

// One position of the badge tree. A lit node lights its ancestors; an ancestor goes dark only when none of its
// children is lit, and a persistent badge ignores an ordinary clear.
class NotifiableNode {
public:
    explicit NotifiableNode(NotifiableNodeType type) : type(type) {}
    ~NotifiableNode();
    NotifiableNode(const NotifiableNode&) = delete;
    NotifiableNode& operator=(const NotifiableNode&) = delete;

    // Appends a child, whose parent is this node.
    NotifiableNode& AddChild(NotifiableNodeType childType);

    NotifiableNodeType Type() const { return type; }
    const std::vector<std::unique_ptr<NotifiableNode>>& Children() const { return children; }
    // None for the root.
    NotifiableNode* Parent() const { return parent; }

    bool IsNotificationActive() const { return isNotificationActive; }
    // The badge was last lit or cleared as a persistent one.
    bool IsNotificationPersistent() const { return isNotificationPersistent; }
    bool HasAnyChildrenNotificationActive() const;
    bool ShouldHasNotificationActive() const { return isNotificationActive || HasAnyChildrenNotificationActive(); }

    // Nothing when already in that state (but a persistent switch on makes a lit badge persistent); a clear does
    // nothing while a child is lit, or when the badge is persistent and the clear is not. Otherwise the views follow
    // and the parent is asked the same.
    void SetNotification(bool on, bool persistent);

    // A view attached elsewhere moves here.
    void AddNotificationObject(NotifiableNodeView& view);
    void RemoveNotificationObject(NotifiableNodeView& view);
    std::size_t NotificationObjectCount() const { return notificationObjects.size(); }

private:
    NotifiableNodeType type;
    std::vector<std::unique_ptr<NotifiableNode>> children;
    NotifiableNode* parent = nullptr;
    // Borrowed: each view removes itself when it dies, and this node clears their link when it dies first.
    std::vector<NotifiableNodeView*> notificationObjects;
    bool isNotificationActive = false;
    bool isNotificationPersistent = false;
};

} // namespace Kivvy
