#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"
#include "progression/TutorialView.h"

namespace Engine {
class Assets;
class Image;
class Text;
} // namespace Engine

namespace Kivvy {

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

// The forced tutorial's overlay: a tint that takes every press outside the raised element, the hand and glow on
// that element, and the message box.
class ForcedTutorialView : public TutorialView {
public:
    explicit ForcedTutorialView(std::string name = "Tutorial") : TutorialView(std::move(name)) {}
    // Builds the tint, hand, glow and message box under this node.
    void Build(const Engine::Assets* assets);

    void SetViewActive(bool active) override;
    // Hand and glow back under the overlay, so no screen keeps them.
    void BackToOriginalParent() { TutorialView::BackToOriginalParent(*this); }
    void ShowMessages(const std::vector<std::string>& texts);
    void HideMessages();

    Engine::Weak<Engine::Image> tutorialTint;
    Engine::Weak<TutorialMessage> tutorialMessage;
};

} // namespace Kivvy
