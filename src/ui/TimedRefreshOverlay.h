#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Text;
}

namespace Kivvy {

// The title and count-down over a shop button that waits for its next refresh.
class TimedRefreshOverlay : public Engine::Node {
public:
    explicit TimedRefreshOverlay(std::string name = "TimedRefreshOverlay") : Node(std::move(name)) {}

    // The timer label's text; empty without a label.
    std::string TimeText() const;
    void SetTimeText(std::string text);

    Engine::Weak<Engine::Text> m_titleText;
    Engine::Weak<Engine::Text> m_timerText;

protected:
    TimedRefreshOverlay(const TimedRefreshOverlay& other) = default;
    std::unique_ptr<Engine::Node> CloneSelf() const override;
    void RemapClonedReferences(const Engine::CloneMap& map) override;
};

} // namespace Kivvy
