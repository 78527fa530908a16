#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class Image;
class Text;
} // namespace Engine

namespace Kivvy {

class TutorialStep;

// The message box of the forced tutorial: texts shown one after another.
class TutorialMessage : public Engine::Node {
public:
    explicit TutorialMessage(std::string name = "TutorialMessage") : Node(std::move(name)) {}
    void ShowMessages(const std::vector<std::string>& texts);
    void UpdateMessage();
    // The back key: the next text, or the box hides once every text was shown.
    void HideMessage();
    void ClearMessages();
    std::string Shown() const;

    Engine::Weak<Engine::Text> tutorialText;

private:
    std::deque<std::string> messageQueue;
};

// The forced tutorial's overlay: a tint that takes every press outside the raised element, a hand and glow on
// that element, and the message box.
class ForcedTutorialView : public Engine::Node {
public:
    explicit ForcedTutorialView(std::string name = "Tutorial") : Node(std::move(name)) {}
    // Builds the tint, hand, glow and message box under this node.
    void Build(const Engine::Assets* assets);

    void SetViewActive(bool active);
    void SetGlowActive(bool active);
    void HandleRectTransform(Engine::Node& rect, const TutorialStep& step);
    // For an element that is not an interface rectangle (a map dot): the hand over its screen position.
    void PlaceHandOverWorldNode(const Engine::Node& node);
    // Hand and glow back under the overlay, so no screen keeps them.
    void BackToOriginalParent();
    void ShowMessages(const std::vector<std::string>& texts);
    void HideMessages();

    Engine::Weak<Engine::Image> tutorialTint;
    Engine::Weak<Engine::Node> handHolder;
    Engine::Weak<Engine::Image> tutorialHand;
    Engine::Weak<Engine::Image> tutorialGlow;
    Engine::Weak<TutorialMessage> tutorialMessage;
    float handRotationDegrees = 0;
};

} // namespace Kivvy
