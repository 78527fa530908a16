/*
 * Builds the tutorial overlay as a small node tree and then drives it through weak handles. Build
 * creates the tint, the hand and glow and the message box, and leaves the view switched off.
 * ShowMessages hands a list of texts to the box, which takes them from a queue front to back. The
 * text on display has already left the queue, so an empty queue means the last text is showing.
 */
#include "progression/ForcedTutorialView.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Scene.h"

namespace Kivvy {

namespace {
constexpr float MESSAGE_HEIGHT = 34;
// Under the raised elements (order 10), over every screen and popup.
constexpr Engine::DrawLayer TINT_LAYER{Engine::SortingLayer::UI, 5, true};
// One order above the raised elements (10), so the box is drawn over them.
constexpr Engine::DrawLayer MESSAGE_LAYER{Engine::SortingLayer::UI, 11, false};
} // namespace

void TutorialMessage::ShowMessages(const std::vector<std::string>& texts) {
    // Replaces whatever an earlier call left unread; texts of two calls never mix.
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
    // Popped even when the text node is gone, so HideMessage still runs out of texts and can close
    // the box.
    messageQueue.pop_front();
}

// With two texts, ShowMessages displays the first and keeps one queued; the first call here shows
// the second, the next call hides the box.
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
    // The label keeps its last text after the box is hidden, so the active flag decides whether
    // anything counts as shown.
    return ActiveSelf() && text != nullptr ? text->GetText() : "";
}

void ForcedTutorialView::Build(const Engine::Assets* sceneAssets) {
    assets = sceneAssets;
    Rect().Stretch();
    auto& tint = AddChild<Engine::Image>("TutorialTint");
    tint.Rect().Stretch();
    tint.SetColor(Engine::Color::Black().WithAlpha(0.55f));
    tint.SetDrawLayer(TINT_LAYER);
    tutorialTint = Engine::Weak<Engine::Image>(&tint);
    canvas = Engine::Weak<Engine::Node>(this);
    BuildHandAndGlow();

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
        // Replaces the plain black at 0.55, which remains only when no assets are given.
        tint.SetColor(Engine::Color::White().WithAlpha(0.85f));
        box.SetSprite(&assets->GetSprite("ui/tutorial/message_box"));
        box.SetType(Engine::ImageType::Sliced);
        text.SetFont(&assets->DefaultFont());
        text.SetColor(Engine::Color::White());
    } else {
        box.SetColor(Engine::Color::Black());
    }
    // Must come after tutorialTint is set, because the override reaches the tint through that
    // handle.
    SetViewActive(false);
}

void ForcedTutorialView::SetViewActive(bool active) {
    TutorialView::SetViewActive(active);
    if (Engine::Image* tint = tutorialTint.Get()) {
        tint->SetActive(active);
    }
}

void ForcedTutorialView::ShowMessages(const std::vector<std::string>& texts) {
    if (TutorialMessage* message = tutorialMessage.Get()) {
        message->ShowMessages(texts);
    }
}

// Drops the whole queue at once, where TutorialMessage::HideMessage moves on by one text.
void ForcedTutorialView::HideMessages() {
    if (TutorialMessage* message = tutorialMessage.Get()) {
        message->ClearMessages();
    }
}

} // namespace Kivvy
