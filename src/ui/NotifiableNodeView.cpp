/*
 * Links a badge view to its tree node, shows that node's state, and unlinks the view on
 * destruction so the node keeps no dangling pointer.
 */
#include "ui/NotifiableNodeView.h"

#include "ui/InGameNotificationSystem.h"
#include "ui/NotifiableNode.h"

namespace Kivvy {

NotifiableNodeView::~NotifiableNodeView() {
    if (node != nullptr) {
        node->RemoveNotificationObject(*this);
    }
}

void NotifiableNodeView::Attach() {
    InGameNotificationSystem::LinkNotifiableNode(*this);
    Refresh();
}

void NotifiableNodeView::Refresh() {
    SetNotification(node != nullptr && node->ShouldHasNotificationActive());
}

} // namespace Kivvy
