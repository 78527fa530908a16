#pragma once

#include <string>

#include "engine/core/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Assets;
class Image;
} // namespace Engine

namespace Kivvy {

class TutorialStep;

// The overlay of an optional tutorial: a hand pointing at the element of the step and a glow around it. Both
// move under the element while it is pointed at and come back when the tutorial steps aside.
class TutorialView : public Engine::Node {
public:
    explicit TutorialView(std::string name = "TutorialView") : Node(std::move(name)) {}
    // Builds the hand and the glow under this node (again, when the element they sat on was destroyed with them).
    void BuildHandAndGlow();
    void Build(const Engine::Assets* assets);

    virtual void SetViewActive(bool active);
    void SetGlowActive(bool active);
    void HandleRectTransform(Engine::Node& rect, const TutorialStep& step);
    // The glow is drawn first among its siblings, beneath the element's own children.
    void SetGlowAsFirstSibling();
    // Hand and glow under the rect, the hand at its centre.
    void BackToOriginalParent(Engine::Node& rect);
    // For an element that is not an interface rectangle (a map dot): the hand over its screen position.
    void PlaceHandOverWorldNode(const Engine::Node& node);
    // The same one frame later, once the map has moved into place.
    Engine::Routine UpdateTutorialHandWithFrameDelay(Engine::Weak<Engine::Node> node);
    bool HandShown() const;

    Engine::Weak<Engine::Node> canvas; // the drawing root the hand returns to over world objects
    Engine::Weak<Engine::Node> handHolder;
    Engine::Weak<Engine::Image> tutorialHand;
    Engine::Weak<Engine::Image> tutorialGlow;
    float handRotationDegrees = 0;

protected:
    const Engine::Assets* assets = nullptr; // the scene's, which outlive it
};

} // namespace Kivvy
