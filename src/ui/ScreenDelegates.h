#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"

namespace Kivvy {

// Tracks whether an interface object is fully on screen, at each scroll of the view it sits in: it enters once
// it becomes fully visible after having been fully hidden (a new tracker counts as hidden), and exits once it
// becomes fully hidden after having entered.
class ScreenDelegates : public Engine::Node {
public:
    explicit ScreenDelegates(std::string name = "ScreenDelegates") : Node(std::move(name)) {}

    // One scroll event, with the screen's rect in the node's world space.
    void OnScrolled(const Engine::FloatRect& screen);

    Engine::Event<> onScreenEnter;
    Engine::Event<> onScreenExit;
    bool wasFullyVisibleLastFrame = false;
    bool isFullyVisible = false;
    bool wasFullyHiddenLastFrame = false;
    bool isFullyHidden = false;
    bool entered = true;
    bool exited = true;

protected:
    ScreenDelegates(const ScreenDelegates& other);
};

} // namespace Kivvy
