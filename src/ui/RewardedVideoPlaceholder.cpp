/*
 * Plays a pretend rewarded video in real time and reports through a callback whether it ran to its
 * end. Awake builds the parts once and keeps weak references to those that change; each Update
 * then adds the frame's time, moves the truck and refreshes the bar, countdown and close button.
 * All of these follow from the one elapsed time, as does the answer given by Close. The presenter
 * puts the view under its host and refuses a second one while the first still exists.
 */
#include "ui/RewardedVideoPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/TitleArt.h"
#include "engine/core/Clock.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"

namespace Kivvy {
namespace {

constexpr int VIDEO_WIDTH = 232;
constexpr int VIDEO_HEIGHT = 116;
constexpr int VIDEO_Y = 10; // the video's centre above the screen's
constexpr int BAR_HEIGHT = 4;
constexpr int CLOSE_SIZE = 15;
constexpr float TRUCK_SPEED = 40; // art pixels per second

// A missing asset set or an unknown colour name gives white, so the view can also be built without
// assets.
Engine::Color ColorOf(const Engine::Assets* assets, std::string_view name) {
    const auto color = assets != nullptr ? assets->Colors().Find(name) : std::nullopt;
    return color.value_or(Engine::Color::White());
}

const Engine::Sprite* SpriteOf(const Engine::Assets* assets, const char* name) {
    return assets != nullptr ? &assets->GetSprite(name) : nullptr;
}

// Labels ignore raycasts, so a click on the text reaches whatever lies behind it.
Engine::Text& Label(Engine::Node& parent, const char* name, std::string text, Engine::Color color) {
    auto& label = parent.AddChild<Engine::Text>(name, std::move(text));
    label.SetColor(color);
    label.SetRaycastTarget(false);
    return label;
}

} // namespace

RewardedVideoPlaceholder::RewardedVideoPlaceholder(double seconds, std::function<void(bool earned)> closed,
                                                   std::string name)
    : Node(std::move(name)), seconds(seconds), closed(std::move(closed)) {}

void RewardedVideoPlaceholder::Awake() {
    // Build comes first: Refresh writes through the references set there and remembers the second
    // it has shown, so the reverse order would leave the first countdown text and button face
    // unset.
    Build();
    Refresh();
}

void RewardedVideoPlaceholder::Build() {
    const Engine::Assets* assets = GetScene() != nullptr ? GetScene()->GetAssets() : nullptr;
    Rect().Stretch();

    // Covers the game and takes every click that misses the close button.
    auto& backdrop = AddChild<Engine::Image>("Backdrop");
    backdrop.Rect().Stretch();
    backdrop.SetColor(ColorOf(assets, "ink"));

    auto& video = AddChild<Engine::Image>("Video", SpriteOf(assets, "ui/panel_dark"));
    video.SetType(Engine::ImageType::Sliced);
    video.Rect().Place({0.5f, 0.5f}, {0, VIDEO_Y}, {VIDEO_WIDTH, VIDEO_HEIGHT});
    video.SetRaycastTarget(false);

    // The video: the game's own title scene, with its truck driving through.
    auto& scene = video.AddChild<Engine::Mask>("Scene");
    scene.Rect().Stretch(2, 2, 2, 2);
    scene.SetRaycastTarget(false);
    BuildTitleArt(scene);
    // The truck is looked up by its node name in the title art. If it is missing or is not an
    // image, the reference stays empty and Update skips the drive.
    if (auto* driving = dynamic_cast<Engine::Image*>(scene.FindChild("Truck"))) {
        // Driven by Update from the left edge.
        driving->Rect().anchorMin = driving->Rect().anchorMax = {0, 0};
        // The same place that Update computes for an elapsed time of 0: x is 0 - 24 and y is 14.
        driving->Rect().anchoredPosition = {-24, 14};
        truck = driving;
    }

    // The "AD" badge and what the video is for, over the video's top-left corner.
    auto& badge = video.AddChild<Engine::Image>("Badge", SpriteOf(assets, "ui/ads/badge"));
    badge.SetType(Engine::ImageType::Sliced);
    badge.Rect().Place({0, 1}, {6, -6}, {19, 12});
    badge.SetRaycastTarget(false);
    auto& ad = Label(badge, "Label", "AD", ColorOf(assets, "ink"));
    ad.Rect().Stretch();
    ad.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    auto& caption = Label(video, "Caption", "REWARDED VIDEO", ColorOf(assets, "snow"));
    caption.Rect().Place({0, 1}, {29, -6}, {120, 12});
    caption.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);

    // The time bar under the video, filling as the video plays.
    const float barY = VIDEO_Y - VIDEO_HEIGHT / 2.0f - 6;
    // The bar's centre is at 10 - 58 - 6 = -54. It is 6 high, so its top is at -51, 3 below the
    // video's bottom edge at -48.
    auto& bar = AddChild<Engine::Image>("Bar", SpriteOf(assets, "ui/panel_dark"));
    bar.SetType(Engine::ImageType::Sliced);
    bar.Rect().Place({0.5f, 0.5f}, {0, barY}, {VIDEO_WIDTH, BAR_HEIGHT + 2});
    bar.SetRaycastTarget(false);
    auto& fill = bar.AddChild<Engine::Image>("Fill");
    // Starts with no width, 1 pixel in from the bar's left edge; Refresh sets the width from the
    // time played.
    fill.Rect().Place({0, 0.5f}, {1, 0}, {0, BAR_HEIGHT});
    fill.SetColor(ColorOf(assets, "sunflower"));
    fill.SetRaycastTarget(false);
    barFill = &fill;

    auto& text = Label(*this, "Countdown", "", ColorOf(assets, "snow"));
    text.Rect().Place({0.5f, 0.5f}, {0, barY - 11}, {VIDEO_WIDTH, 10});
    text.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    countdown = &text;

    // The button gets no face here: Refresh chooses it by whether time is left, and runs straight
    // after Build.
    auto& button = AddChild<Engine::Button>("Close");
    button.SetType(Engine::ImageType::Sliced);
    button.Rect().Place({1, 1}, {-6, -6}, {CLOSE_SIZE, CLOSE_SIZE});
    auto& cross = button.AddChild<Engine::Image>("Cross", SpriteOf(assets, "ui/ads/close"));
    cross.Rect().Place({0.5f, 0.5f}, {0, 1}, {7, 7});
    cross.SetRaycastTarget(false);
    (void)button.onClick.Add([self = Engine::Weak<RewardedVideoPlaceholder>(this)] {
        // The handler holds a weak reference, so a click that arrives after the view is gone does
        // nothing.
        if (RewardedVideoPlaceholder* view = self.Get()) {
            view->Close();
        }
    });
    closeButton = &button;
}

void RewardedVideoPlaceholder::Update() {
    // Goes on growing after the video has run out, so the truck keeps driving while the bar stays
    // full and the view waits to be closed.
    elapsed += Clock().UnscaledDeltaTime();
    if (Engine::Image* driving = truck.Get()) {
        // Enters on the left, leaves on the right, and comes round again.
        const float travel = VIDEO_WIDTH + 48;
        // One lap is 232 + 48 = 280 pixels, 7 seconds at 40 a second, with x running from -24 up
        // to 256. After 8 seconds, 320 wraps to 40 and x is 16.
        const float x = std::fmod(static_cast<float>(elapsed) * TRUCK_SPEED, travel) - 24;
        // Rounded down to whole art pixels.
        driving->Rect().anchoredPosition = {std::floor(x), 14};
    }
    Refresh();
}

void RewardedVideoPlaceholder::Refresh() {
    const Engine::Assets* assets = GetScene() != nullptr ? GetScene()->GetAssets() : nullptr;
    // A length of zero or less counts as finished at once, which also avoids dividing by zero. The
    // clamp keeps the bar from outgrowing its frame.
    const double share = seconds > 0 ? std::clamp(elapsed / seconds, 0.0, 1.0) : 1.0;
    if (Engine::Image* fill = barFill.Get()) {
        // The full width is 230, leaving 1 pixel free at each end. With 1.5 of 4 seconds played
        // the share is 0.375, and 86.25 becomes 86.
        fill->Rect().sizeDelta = {std::floor(static_cast<float>(share) * (VIDEO_WIDTH - 2)), BAR_HEIGHT};
    }
    // Rounding up keeps 1 on show until the time is fully over, so 0 appears exactly when Earned
    // turns true. With 2.5 seconds left it shows 3.
    const int left = static_cast<int>(std::ceil(SecondsLeft()));
    // The text, its colour and the button's face change only with the whole second. The initial -1
    // matches no real value, so the first call always gets through.
    if (left == shownSeconds) {
        return;
    }
    shownSeconds = left;
    if (Engine::Text* text = countdown.Get()) {
        if (left > 0) {
            text->SetText("REWARD IN " + std::to_string(left) + " S");
            text->SetColor(ColorOf(assets, "snow"));
        } else {
            text->SetText("REWARD EARNED! CLOSE TO COLLECT");
            text->SetColor(ColorOf(assets, "sunflower"));
        }
    }
    if (Engine::Button* button = closeButton.Get(); button != nullptr && assets != nullptr) {
        const char* face = left > 0 ? "ui/buttons/gray" : "ui/buttons/yellow";
        const char* pressed = left > 0 ? "ui/buttons/gray_pressed" : "ui/buttons/yellow_pressed";
        button->SetSprites({&assets->GetSprite(face), &assets->GetSprite(pressed), &assets->GetSprite(face)});
    }
}

void RewardedVideoPlaceholder::Close() {
    // The callback is moved out and cleared before anything else runs, so a second Close, even one
    // made from inside the callback, has nobody left to tell.
    std::function<void(bool)> tell = std::move(closed);
    closed = nullptr;
    Destroy();
    if (tell) {
        tell(Earned());
    }
}

bool RewardedVideoPlaceholderPresenter::Present(std::string, double seconds, std::function<void(bool earned)> closed) {
    Engine::Node* parent = host.Get();
    // On a refusal the callback is dropped without being called; the caller learns of it from the
    // false result alone.
    if (parent == nullptr || showing.Get() != nullptr) {
        return false;
    }
    showing = &parent->AddChild<RewardedVideoPlaceholder>(seconds, std::move(closed));
    return true;
}

} // namespace Kivvy
