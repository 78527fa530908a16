/*
 * Hangs a pointing hand and a glow on the element a tutorial step is about, and brings them back
 * afterwards. Both images are held by weak links because they sit under nodes of other screens and
 * can be destroyed together with them, so the methods that move them call BuildHandAndGlow first
 * and then work on a live pair. HandleRectTransform serves interface elements,
 * PlaceHandOverWorldNode moves the hand alone to a point worked out from a world position, and
 * BackToOriginalParent takes both home.
 */
#include "progression/TutorialView.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "progression/TutorialStep.h"

namespace Kivvy {

namespace {
constexpr Engine::Vector2 HAND_SIZE{12, 14};
// Over the forced tutorial's raised elements (order 10), for a hand that sits on no element.
constexpr Engine::DrawLayer FREE_HAND_LAYER{Engine::SortingLayer::UI, 11, false};
} // namespace

// A canvas assigned before this call is kept; otherwise this node itself becomes the home of the
// free hand.
void TutorialView::Build(const Engine::Assets* sceneAssets) {
    assets = sceneAssets;
    Rect().Stretch();
    if (!canvas.Get()) {
        canvas = Engine::Weak<Engine::Node>(this);
    }
    // Needs the assets pointer stored above: sprites are assigned only while the images are being
    // made, so a pair that already exists keeps its look.
    BuildHandAndGlow();
    SetViewActive(false);
}

// Can be called at any time: a live glow or hand is left alone and only a lost one is made again.
// New images start hidden.
void TutorialView::BuildHandAndGlow() {
    if (!tutorialGlow.Get()) {
        auto& glow = AddChild<Engine::Image>("TutorialGlow");
        glow.Rect().Stretch(-3, -3, -3, -3);
        // The glow covers the element, so it must not take the touches meant for it; the same
        // holds for the hand below.
        glow.SetRaycastTarget(false);
        if (assets != nullptr) {
            glow.SetSprite(&assets->GetSprite("ui/tutorial/glow"));
            glow.SetType(Engine::ImageType::Sliced);
        } else {
            glow.SetColor(Engine::Color::White().WithAlpha(0.4f));
        }
        glow.SetActive(false);
        tutorialGlow = Engine::Weak<Engine::Image>(&glow);
    }
    // Holder and hand are replaced together. If only the hand is gone, the old holder is destroyed
    // first, so no empty one stays in the tree.
    if (!handHolder.Get() || !tutorialHand.Get()) {
        if (Engine::Node* orphan = handHolder.Get()) {
            orphan->Destroy();
        }
        auto& holder = AddChild<Engine::Node>("HandHolder");
        // The holder has no size: it is a point at the centre of its parent from which the hand's
        // offset is measured.
        holder.Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
        handHolder = Engine::Weak<Engine::Node>(&holder);
        auto& hand = holder.AddChild<Engine::Image>("TutorialHand");
        hand.Rect().Place({0.5f, 1.0f}, {0, 0}, HAND_SIZE);
        hand.Rect().anchorMin = hand.Rect().anchorMax = {0.5f, 0.5f};
        hand.SetRaycastTarget(false);
        if (assets != nullptr) {
            hand.SetSprite(&assets->GetSprite("ui/tutorial/hand"));
        }
        tutorialHand = Engine::Weak<Engine::Image>(&hand);
        holder.SetActive(false);
    }
}

// Showing rebuilds a lost pair first, while hiding makes nothing and skips whatever has been
// destroyed.
void TutorialView::SetViewActive(bool active) {
    if (active) {
        BuildHandAndGlow();
    }
    for (Engine::Node* node : {handHolder.Get(), static_cast<Engine::Node*>(tutorialGlow.Get())}) {
        if (node != nullptr) {
            node->SetActive(active);
        }
    }
}

void TutorialView::SetGlowActive(bool active) {
    if (Engine::Image* glow = tutorialGlow.Get()) {
        glow->SetActive(active);
    }
}

// Asks for the state in the hierarchy, so a hand whose holder or any other ancestor is hidden
// counts as not shown.
bool TutorialView::HandShown() const {
    const Engine::Image* hand = tutorialHand.Get();
    return hand != nullptr && hand->ActiveInHierarchy();
}

// Moves hand and glow under the element and lays the hand out for the step's direction. The glow's
// active state is left as it was.
void TutorialView::HandleRectTransform(Engine::Node& rect, const TutorialStep& step) {
    BuildHandAndGlow();
    Engine::Node* holder = handHolder.Get();
    Engine::Image* hand = tutorialHand.Get();
    holder->SetParent(rect);
    // Clears the layer that PlaceHandOverWorldNode may have set, so the hand draws along with its
    // new parent again.
    holder->SetDrawLayer(std::nullopt);
    const Engine::FloatRect own = rect.LocalRect();
    holder->Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    if (Engine::Image* glow = tutorialGlow.Get()) {
        glow->SetParent(rect, Engine::ReparentMode::KeepLocalLayout);
        glow->Rect().Stretch(-3, -3, -3, -3);
    }
    const HandPlacement placement = HandPlacementFor(step.pointDirection);
    // Only recorded here; the image itself is flipped, not turned by this angle.
    handRotationDegrees = placement.rotationDegrees;
    // The art can only be mirrored, so up and down read right; sideways hands keep the upright art.
    hand->SetFlip(step.pointDirection == Direction::Down ? Engine::Flip::Vertical : Engine::Flip::None);
    Engine::Vector2 offset{0, 0};
    if (step.offsetHand) {
        // A placement offset of 1 means a quarter of the element's size: on an element 80 wide and
        // 40 high, {1, -1} gives {20, -10}.
        offset = {placement.offset.x * own.width * 0.25f, placement.offset.y * own.height * 0.25f};
    }
    // The fingertip (the art's top edge) sits at the offset point.
    hand->Rect().anchorMin = hand->Rect().anchorMax = {0.5f, 0.5f};
    // The vertical flip brings the fingertip to the bottom edge, so the pivot goes from 1 to 0 to
    // keep the tip on the offset point.
    hand->Rect().pivot = {0.5f, step.pointDirection == Direction::Down ? 0.0f : 1.0f};
    hand->Rect().anchoredPosition = offset;
    // A step without a hand hides the image only; the holder is still switched on in the next
    // step.
    hand->SetActive(step.showHand);
    holder->SetActive(true);
}

// The order counts among the children of the current parent, so this belongs after the call that
// moves the glow.
void TutorialView::SetGlowAsFirstSibling() {
    if (Engine::Image* glow = tutorialGlow.Get()) {
        glow->MoveToFirst();
    }
}

// Visibility, flip and the holder's draw layer stay as they were; hiding the pair is up to the
// caller.
void TutorialView::BackToOriginalParent(Engine::Node& rect) {
    // A dialog closed under them takes the hand and glow with it; the overlay keeps a pair of its own.
    BuildHandAndGlow();
    if (Engine::Node* holder = handHolder.Get()) {
        holder->SetParent(rect, Engine::ReparentMode::KeepLocalLayout);
        holder->Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    }
    if (Engine::Image* glow = tutorialGlow.Get()) {
        glow->SetParent(rect, Engine::ReparentMode::KeepLocalLayout);
    }
}

// Takes the node's centre from world to screen, from there to the root canvas and then into the
// home node's own space. The glow stays where it is.
void TutorialView::PlaceHandOverWorldNode(const Engine::Node& node) {
    BuildHandAndGlow();
    Engine::Node* holder = handHolder.Get();
    Engine::Image* hand = tutorialHand.Get();
    Engine::Scene* scene = GetScene();
    Engine::Canvas* root = nullptr;
    // Finds the nearest canvas above this view, which is needed to turn screen points back into
    // interface space.
    for (Engine::Node* up = Parent(); up != nullptr && root == nullptr; up = up->Parent()) {
        root = dynamic_cast<Engine::Canvas*>(up);
    }
    Engine::Node* home = canvas.Get() != nullptr ? canvas.Get() : this;
    // Checked before anything moves, so without a scene or canvas the hand keeps its place.
    if (scene == nullptr || root == nullptr) {
        return;
    }
    holder->SetParent(*home, Engine::ReparentMode::KeepLocalLayout);
    // Not under a raised element here, so it needs its own place above the tint.
    holder->SetDrawLayer(FREE_HAND_LAYER);
    // The holder has just changed parents; the layout is brought up to date before positions and
    // rectangles are read from it.
    scene->UpdateLayout();
    const Engine::Vector2 screen = scene->WorldToScreen(node, node.WorldCenter());
    const Engine::Vector2 local = home->WorldToLocal(root->ScreenToWorld(screen));
    const Engine::FloatRect own = home->LocalRect();
    handRotationDegrees = 0;
    hand->SetFlip(Engine::Flip::None);
    holder->Rect().anchorMin = holder->Rect().anchorMax = holder->Rect().pivot = {0, 0};
    // The anchor is the home's {0, 0} corner while local counts from the home's origin, so the
    // corner is subtracted: with own.x at -160, a local.x of 40 becomes 200.
    holder->Rect().anchoredPosition = {local.x - own.x, local.y - own.y};
    holder->Rect().sizeDelta = {0, 0};
    hand->Rect().pivot = {0.5f, 1.0f};
    // Puts the fingertip three units below the node's centre.
    hand->Rect().anchoredPosition = {0, -3};
    // An earlier step may have hidden the image by itself, so switching on the holder would not be
    // enough.
    hand->SetActive(true);
    holder->SetActive(true);
}

// The weak link is read only after the wait, so a node destroyed during that frame is skipped.
Engine::Routine TutorialView::UpdateTutorialHandWithFrameDelay(Engine::Weak<Engine::Node> node) {
    co_await Engine::NextFrame{};
    if (const Engine::Node* shown = node.Get()) {
        PlaceHandOverWorldNode(*shown);
    }
}

} // namespace Kivvy
