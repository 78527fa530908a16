#include "ui/NotifiableNodeNotification.h"

namespace Kivvy {

void NotifiableNodeNotification::OnEnable() {
    // OnEnable follows Awake, so the first showing attaches and every later one refreshes.
    if (attachPending) {
        attachPending = false;
        view.Attach();
        return;
    }
    view.Refresh();
}

std::unique_ptr<Engine::Node> NotifiableNodeNotification::CloneSelf() const {
    auto clone = std::make_unique<NotifiableNodeNotification>(Type(), Name());
    if (Engine::Image* image = Icon()) {
        clone->SetIcon(*image);
    }
    return clone;
}

} // namespace Kivvy
