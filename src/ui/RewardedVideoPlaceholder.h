#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "platform/DesktopAdMediationService.h"

namespace Engine {
class Button;
class Image;
class Text;
} // namespace Engine

namespace Kivvy {

// The desktop stand-in of a rewarded video: a truck drives across a little road scene over the whole screen,
// a bar and a countdown show the time left, and the close button in the corner pays when the time has run
// out (closing earlier pays nothing). Time is real time, so a paused game does not stop it.
class RewardedVideoPlaceholder final : public Engine::Node {
public:
    RewardedVideoPlaceholder(double seconds, std::function<void(bool earned)> closed,
                             std::string name = "RewardedVideoPlaceholder");

    bool Earned() const { return elapsed >= seconds; }
    double SecondsLeft() const { return elapsed >= seconds ? 0 : seconds - elapsed; }
    // The close button's action: tells whether the video was earned, then goes.
    void Close();

protected:
    void Awake() override;
    void Update() override;

private:
    void Build();
    void Refresh();

    double seconds;
    double elapsed = 0;
    std::function<void(bool)> closed;
    Engine::Weak<Engine::Image> truck;
    Engine::Weak<Engine::Image> barFill;
    Engine::Weak<Engine::Text> countdown;
    Engine::Weak<Engine::Button> closeButton;
    int shownSeconds = -1; // the countdown's last text, so it is set once a second
};

// Shows the placeholder on a canvas, one at a time.
class RewardedVideoPlaceholderPresenter final : public Platform::RewardedVideoPresenter {
public:
    // The host may go first; then nothing can be shown.
    explicit RewardedVideoPlaceholderPresenter(Engine::Node* host) : host(host) {}

    bool Present(std::string placement, double seconds, std::function<void(bool earned)> closed) override;
    RewardedVideoPlaceholder* Showing() const { return showing.Get(); }

private:
    Engine::Weak<Engine::Node> host;
    Engine::Weak<RewardedVideoPlaceholder> showing;
};

} // namespace Kivvy
