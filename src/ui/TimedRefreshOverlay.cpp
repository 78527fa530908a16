/*
 * Shows a count-down through a weakly held label and keeps the label links right when the node is
 * cloned.
 */
#include "ui/TimedRefreshOverlay.h"

#include <memory>

#include "engine/render/Text.h"

namespace Kivvy {

std::string TimedRefreshOverlay::TimeText() const {
    const Engine::Text* label = m_timerText.Get();
    return label != nullptr ? label->GetText() : std::string();
}

void TimedRefreshOverlay::SetTimeText(std::string text) {
    if (Engine::Text* label = m_timerText.Get()) {
        label->SetText(std::move(text));
    }
}

std::unique_ptr<Engine::Node> TimedRefreshOverlay::CloneSelf() const {
    return std::unique_ptr<Engine::Node>(new TimedRefreshOverlay(*this));
}

// The defaulted copy still points at the source's labels, so each link goes through the clone map
// here.
void TimedRefreshOverlay::RemapClonedReferences(const Engine::CloneMap& map) {
    map.Remap(m_titleText);
    map.Remap(m_timerText);
}

} // namespace Kivvy
