#include "progression/ForcedTutorialView.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"
#include "progression/TutorialStep.h"

namespace Kivvy {

namespace {
constexpr Engine::Vector2 HAND_SIZE{12, 14};
constexpr float MESSAGE_HEIGHT = 34;
// Under the raised elements (order 10), over every screen and popup.
constexpr Engine::DrawLayer TINT_LAYER{Engine::SortingLayer::UI, 5, true};
constexpr Engine::DrawLayer MESSAGE_LAYER{Engine::SortingLayer::UI, 11, false};
} // namespace

void TutorialMessage::ShowMessages(const std::vector<std::string>& texts) {
    messageQueue.assign(texts.begin(), texts.end());
    UpdateMessage();
    SetActive(true);
}

void TutorialMessage::UpdateMessage() {
    if (messageQueue.empty()) {
        return;
    }
    if (Engine::Text* text = tutorialText.Get()) {
        text->SetText(messageQueue.front());
    }
    messageQueue.pop_front();
}

void TutorialMessage::HideMessage() {
    if (messageQueue.empty()) {
        SetActive(false);
        return;
    }
    UpdateMessage();
}

void TutorialMessage::ClearMessages() {
    messageQueue.clear();
    SetActive(false);
}

std::string TutorialMessage::Shown() const {
    const Engine::Text* text = tutorialText.Get();
    return ActiveSelf() && text != nullptr ? text->GetText() : "";
}

void ForcedTutorialView::Build(const Engine::Assets* assets) {
    Rect().Stretch();
    auto& tint = AddChild<Engine::Image>("TutorialTint");
    tint.Rect().Stretch();
    tint.SetColor(Engine::Color::Black().WithAlpha(0.55f));
    tint.SetDrawLayer(TINT_LAYER);
    tutorialTint = Engine::Weak<Engine::Image>(&tint);

    auto& glow = AddChild<Engine::Image>("TutorialGlow");
    glow.Rect().Stretch(-3, -3, -3, -3);
    glow.SetRaycastTarget(false);
    tutorialGlow = Engine::Weak<Engine::Image>(&glow);

    auto& holder = AddChild<Engine::Node>("HandHolder");
    holder.Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    handHolder = Engine::Weak<Engine::Node>(&holder);
    auto& hand = holder.AddChild<Engine::Image>("TutorialHand");
    hand.Rect().Place({0.5f, 1.0f}, {0, 0}, HAND_SIZE);
    hand.Rect().anchorMin = hand.Rect().anchorMax = {0.5f, 0.5f};
    hand.SetRaycastTarget(false);
    tutorialHand = Engine::Weak<Engine::Image>(&hand);

    auto& message = AddChild<TutorialMessage>("TutorialMessage");
    message.Rect().Place({0.5f, 1.0f}, {0, -26}, {220, MESSAGE_HEIGHT});
    message.SetDrawLayer(MESSAGE_LAYER);
    auto& box = message.AddChild<Engine::Image>("Box");
    box.Rect().Stretch();
    auto& text = box.AddChild<Engine::Text>("Text");
    text.Rect().Stretch(6, 4, 6, 4);
    tutorialMessage = Engine::Weak<TutorialMessage>(&message);
    message.tutorialText = Engine::Weak<Engine::Text>(&text);
    message.SetActive(false);

    if (assets != nullptr) {
        // The dialogs' dimming, a little darker, so the raised element stands out.
        tint.SetSprite(&assets->GetSprite("ui/dialog/tint"));
        tint.SetColor(Engine::Color::White().WithAlpha(0.85f));
        glow.SetSprite(&assets->GetSprite("ui/tutorial/glow"));
        glow.SetType(Engine::ImageType::Sliced);
        hand.SetSprite(&assets->GetSprite("ui/tutorial/hand"));
        box.SetSprite(&assets->GetSprite("ui/tutorial/message_box"));
        box.SetType(Engine::ImageType::Sliced);
        text.SetFont(&assets->DefaultFont());
        text.SetColor(Engine::Color::White());
    } else {
        glow.SetColor(Engine::Color::White().WithAlpha(0.4f));
        box.SetColor(Engine::Color::Black());
    }
    SetViewActive(false);
}

void ForcedTutorialView::SetViewActive(bool active) {
    for (Engine::Node* node : {static_cast<Engine::Node*>(tutorialTint.Get()), handHolder.Get(),
                               static_cast<Engine::Node*>(tutorialGlow.Get())}) {
        if (node != nullptr) {
            node->SetActive(active);
        }
    }
}

void ForcedTutorialView::SetGlowActive(bool active) {
    if (Engine::Image* glow = tutorialGlow.Get()) {
        glow->SetActive(active);
    }
}

void ForcedTutorialView::HandleRectTransform(Engine::Node& rect, const TutorialStep& step) {
    Engine::Node* holder = handHolder.Get();
    Engine::Image* hand = tutorialHand.Get();
    if (holder == nullptr || hand == nullptr) {
        return;
    }
    holder->SetParent(rect);
    holder->SetDrawLayer(std::nullopt);
    const Engine::FloatRect own = rect.LocalRect();
    holder->Rect().Place({0.5f, 0.5f}, {0, 0}, {0, 0});
    if (Engine::Image* glow = tutorialGlow.Get()) {
        glow->SetParent(rect, Engine::ReparentMode::KeepLocalLayout);
        glow->Rect().Stretch(-3, -3, -3, -3);
    }
    const HandPlacement placement = HandPlacementFor(step.pointDirection);
    handRotationDegrees = placement.rotationDegrees;
    // The art can only be mirrored, so up and down read right; sideways hands keep the upright art.
    hand->SetFlip(step.pointDirection == Direction::Down ? Engine::Flip::Vertical : Engine::Flip::None);
    Engine::Vector2 offset{0, 0};
    if (step.offsetHand) {
        offset = {placement.offset.x * own.width * 0.25f, placement.offset.y * own.height * 0.25f};
    }
    // The fingertip (the art's top edge) sits at the offset point.
    hand->Rect().anchorMin = hand->Rect().anchorMax = {0.5f, 0.5f};
    hand->Rect().pivot = {0.5f, step.pointDirection == Direction::Down ? 0.0f : 1.0f};
    hand->Rect().anchoredPosition = offset;
    hand->SetActive(step.showHand);
    holder->SetActive(true);
}

void ForcedTutorialView::PlaceHandOverWorldNode(const Engine::Node& node) {
    Engine::Node* holder = handHolder.Get();
    Engine::Image* hand = tutorialHand.Get();
    Engine::Scene* scene = GetScene();
    Engine::Canvas* canvas = nullptr;
    for (Engine::Node* up = Parent(); up != nullptr && canvas == nullptr; up = up->Parent()) {
        canvas = dynamic_cast<Engine::Canvas*>(up);
    }
    if (holder == nullptr || hand == nullptr || canvas == nullptr) {
        return;
    }
    holder->SetParent(*this, Engine::ReparentMode::KeepLocalLayout);
    // Not under a raised element here, so it needs its own place above the tint.
    holder->SetDrawLayer(MESSAGE_LAYER);
    scene->UpdateLayout();
    const Engine::Vector2 screen = scene->WorldToScreen(node, node.WorldCenter());
    const Engine::Vector2 local = WorldToLocal(canvas->ScreenToWorld(screen));
    const Engine::FloatRect own = LocalRect();
    handRotationDegrees = 0;
    hand->SetFlip(Engine::Flip::None);
    holder->Rect().anchorMin = holder->Rect().anchorMax = holder->Rect().pivot = {0, 0};
    holder->Rect().anchoredPosition = {local.x - own.x, local.y - own.y};
    holder->Rect().sizeDelta = {0, 0};
    hand->Rect().pivot = {0.5f, 1.0f};
    hand->Rect().anchoredPosition = {0, -3};
    hand->SetActive(true);
    holder->SetActive(true);
}

void ForcedTutorialView::BackToOriginalParent() {
    if (Engine::Node* holder = handHolder.Get()) {
        holder->SetParent(*this, Engine::ReparentMode::KeepLocalLayout);
    }
    if (Engine::Image* glow = tutorialGlow.Get()) {
        glow->SetParent(*this, Engine::ReparentMode::KeepLocalLayout);
    }
}

void ForcedTutorialView::ShowMessages(const std::vector<std::string>& texts) {
    if (TutorialMessage* message = tutorialMessage.Get()) {
        message->ShowMessages(texts);
    }
}

void ForcedTutorialView::HideMessages() {
    if (TutorialMessage* message = tutorialMessage.Get()) {
        message->ClearMessages();
    }
}

} // namespace Kivvy
