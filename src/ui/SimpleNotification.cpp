#include "ui/SimpleNotification.h"

namespace Kivvy {

void SimpleNotification::SetNotification(bool on) {
    if (Engine::Image* image = icon.Get()) {
        image->SetActive(on);
    }
}

std::unique_ptr<Engine::Node> SimpleNotification::CloneSelf() const {
    auto clone = std::make_unique<SimpleNotification>(Name());
    clone->icon = icon;
    return clone;
}

} // namespace Kivvy
