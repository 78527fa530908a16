/*
 * Turns scroll positions into enter and exit events by counting how many corners of the node lie
 * inside the screen.
 */
#include "ui/ScreenDelegates.h"

#include <array>

namespace Kivvy {

// Copies the state but not the events, so a copy starts without the original's subscribers.
ScreenDelegates::ScreenDelegates(const ScreenDelegates& other)
    : Node(other), wasFullyVisibleLastFrame(other.wasFullyVisibleLastFrame), isFullyVisible(other.isFullyVisible),
      wasFullyHiddenLastFrame(other.wasFullyHiddenLastFrame), isFullyHidden(other.isFullyHidden),
      entered(other.entered), exited(other.exited) {}

void ScreenDelegates::OnScrolled(const Engine::FloatRect& screen) {
    const Engine::FloatRect rect = WorldRect();
    const std::array<Engine::Vector2, 4> corners{
        Engine::Vector2{rect.x, rect.y}, Engine::Vector2{rect.x + rect.width, rect.y},
        Engine::Vector2{rect.x, rect.y + rect.height}, Engine::Vector2{rect.x + rect.width, rect.y + rect.height}};
    int inside = 0;
    for (const Engine::Vector2& corner : corners) {
        const bool in = corner.x >= screen.x && corner.x <= screen.x + screen.width && corner.y >= screen.y &&
                        corner.y <= screen.y + screen.height;
        inside += in ? 1 : 0;
    }
    // Edges count as inside. With one to three corners inside, neither flag is set and no event is
    // raised.
    isFullyVisible = inside == 4;
    isFullyHidden = inside == 0;
    // Going from hidden to partly visible and back raises nothing, because entered is still false.
    // Both latches start true, so whichever extreme comes first raises its event.
    if (isFullyHidden && !wasFullyHiddenLastFrame && entered) {
        entered = false;
        exited = true;
        onScreenExit.Raise();
    }
    if (isFullyVisible && !wasFullyVisibleLastFrame && exited) {
        entered = true;
        exited = false;
        onScreenEnter.Raise();
    }
    wasFullyVisibleLastFrame = isFullyVisible;
    wasFullyHiddenLastFrame = isFullyHidden;
}

} // namespace Kivvy
