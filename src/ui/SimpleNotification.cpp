#include "ui/SimpleNotification.h"

namespace Kivvy {

void SimpleNotification::SetNotification(bool on) {
    if (Engine::Image* image = icon.Get()) {
        image->SetActive(on);
    }
}

std::unique_ptr<Engine::Node> SimpleNotification::CloneSelf() const {
    // The copy keeps the node's own place and state; the icon is remapped to the clone's.
    return std::unique_ptr<Engine::Node>(new SimpleNotification(*this));
}

} // namespace Kivvy
