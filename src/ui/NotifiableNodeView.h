#pragma once

#include "ui/NotifiableNodeType.h"

namespace Kivvy {

class NotifiableNode;

// The model's side of a badge view bound to one node of the badge tree by its type. The drawn view derives
// from it and shows or hides its icon in SetNotification. The link is undone from whichever side dies first.
class NotifiableNodeView {
public:
    explicit NotifiableNodeView(NotifiableNodeType type) : type(type) {}
    virtual ~NotifiableNodeView();
    NotifiableNodeView(const NotifiableNodeView&) = delete;
    NotifiableNodeView& operator=(const NotifiableNodeView&) = delete;

    NotifiableNodeType Type() const { return type; }
    // The node it is attached to; none before Attach, when the tree has no node of its type, or once the
    // tree is gone.
    NotifiableNode* Node() const { return node; }

    virtual void SetNotification(bool on) = 0;

    // When the view is created: attaches to the node of its type, then Refresh.
    void Attach();
    // When the view is created and each time it is shown again: the icon shows when its node or a direct
    // child of it is lit.
    void Refresh();

private:
    friend class NotifiableNode;

    NotifiableNodeType type = NotifiableNodeType::Root;
    NotifiableNode* node = nullptr;
};

} // namespace Kivvy
