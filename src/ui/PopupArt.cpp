/*
 * Builds the windows of the small popups out of nodes, sprites and labels. The two window
 * functions make the frame and its header band, and the Build functions then fill the returned
 * window with stars, text and buttons. Clicks travel back through weak links to the popup or
 * screen, so a button never keeps its target alive. Positions are offsets from an anchor on the
 * parent, with y growing upwards, which is why distances down from a top edge are negative.
 */
#include "ui/PopupArt.h"

#include <string>

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "ui/DialogLook.h"
#include "ui/RateUsPopup.h"
#include "ui/Screen.h"
#include "ui/Socials.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

constexpr float FRAME_INSET = 3; // from the window's edge to the header band
constexpr float BUTTON_HEIGHT = DialogLook::BUTTON_HEIGHT;
constexpr float LINK_HEIGHT = 18;
constexpr float LINK_WIDTH = 140;
constexpr float STAR_WIDTH = 9;
constexpr float STAR_SPACING = 3;
constexpr int STARS = 5;

// Makes a label in the default font that lets clicks through, so text lying on a button does not
// take the press meant for the button. `color` is a name looked up in the assets' palette.
Engine::Text& Label(Engine::Node& parent, const char* name, std::string text, const Engine::Assets& assets,
                    const char* color) {
    auto& label = parent.AddChild<Engine::Text>(name, std::move(text));
    label.SetFont(&assets.DefaultFont());
    label.SetColor(assets.Colors().Get(color));
    label.SetRaycastTarget(false);
    return label;
}


// A push button of a dialog colour that calls `action` on the popup while it lives.
template <class Popup>
Engine::Button& PushButton(Engine::Node& parent, const char* name, const char* color, Popup& popup,
                           void (Popup::*action)(), const Engine::Assets& assets) {
    Engine::Button& button = AddFaceButton(parent, name, color, assets);
    (void)button.onClick.Add([target = Engine::Weak<Popup>(&popup), action] {
        // A click that comes after the popup is gone finds no target and does nothing.
        if (Popup* shown = target.Get()) {
            (shown->*action)();
        }
    });
    return button;
}

// Styles the label that the button itself hands back, instead of adding another child as Label
// does. The text stays on one line.
Engine::Text& ButtonLabel(Engine::Button& button, std::string text, const Engine::Assets& assets) {
    Engine::Text& label = button.SetLabel(std::move(text));
    label.SetFont(&assets.DefaultFont());
    label.SetColor(assets.Colors().Get("ink"));
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    return label;
}

// One link: its icon on the left of a gray button, the name beside it.
template <class Popup>
void LinkButton(Engine::Node& window, const char* name, const char* text, const char* icon, const char* color,
                float top, Popup& popup, void (Popup::*action)(), const Engine::Assets& assets) {
    Engine::Button& button = PushButton(window, name, color, popup, action, assets);
    // `top` is the distance from the window's top edge down to the button's, hence the minus sign.
    button.Rect().Place({0.5f, 1}, {0, -top}, {LINK_WIDTH, LINK_HEIGHT});
    auto& picture = button.AddChild<Engine::Image>("Icon", &assets.GetSprite(std::string("ui/popups/") + icon));
    picture.Rect().Place({0, 0.5f}, {4, 1}, {12, 12}); // above the face's lip
    picture.SetRaycastTarget(false);
    Engine::Text& label = Label(button, "Label", text, assets, "ink");
    // The left inset of 22 starts the name clear of the icon, which begins at 4 and is 12 wide, so
    // it ends at 16.
    label.Rect().Stretch(22, 2, 4, 0);
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
}

} // namespace

Engine::Node& AddPopupWindow(Engine::Node& popup, float width, float height, std::string header,
                            const Engine::Assets& assets) {
    // The popup itself is resized here, so that the window's centre anchor falls in the middle of
    // the area the popup covers. AddHeaderWindow leaves its parent's rect alone.
    popup.Rect().Stretch();
    auto& window = popup.AddChild<Engine::Image>("Window", &assets.GetSprite("ui/dialog/window"));
    window.SetType(Engine::ImageType::Sliced);
    window.Rect().Place({0.5f, 0.5f}, {}, {width, height});
    auto& band = window.AddChild<Engine::Image>("Header", &assets.GetSprite("ui/dialog/header"));
    band.SetType(Engine::ImageType::Sliced);
    // The band is narrowed by the inset on both sides: a window 168 wide gets a band of 162, with
    // 3 left free at the left, the right and the top.
    band.Rect().Place({0.5f, 1}, {0, -FRAME_INSET}, {width - 2 * FRAME_INSET, DialogLook::HEADER_HEIGHT});
    band.SetRaycastTarget(false);
    Engine::Text& title = Label(band, "Title", std::move(header), assets, "snow");
    title.Rect().Stretch(0, 1, 0, 0);
    title.SetWrapping(Engine::TextWrapping::NoWrap);
    title.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    return window;
}

// Differs from AddPopupWindow in taking an offset from the centre and in handing back the image
// itself, so that the caller can go on to style the window as one.
Engine::Image& AddHeaderWindow(Engine::Node& parent, Engine::Vector2 offset, Engine::Vector2 size, std::string header,
                               const Engine::Assets& assets) {
    auto& window = parent.AddChild<Engine::Image>("Window", &assets.GetSprite("ui/dialog/window"));
    window.SetType(Engine::ImageType::Sliced);
    window.Rect().Place({0.5f, 0.5f}, offset, size);
    auto& band = window.AddChild<Engine::Image>("Header", &assets.GetSprite("ui/dialog/header"));
    band.SetType(Engine::ImageType::Sliced);
    band.Rect().Place({0.5f, 1}, {0, -FRAME_INSET}, {size.x - 2 * FRAME_INSET, DialogLook::HEADER_HEIGHT});
    band.SetRaycastTarget(false);
    Engine::Text& title = AddCentredLabel(band, "Title", assets, "snow");
    title.SetText(std::move(header));
    title.Rect().Stretch(0, 1, 0, 0);
    return window;
}

Engine::Button& AddCloseButton(Engine::Node& window, Screen& screen, const Engine::Assets& assets) {
    Engine::Button& close = AddFaceButton(window, "Close", "gray", assets);
    // The square is 2 smaller than the band is high and starts 4 below the window's top, where the
    // band starts at 3, so 1 unit of band shows above and below it. On the right it stops 2 short
    // of the band's end.
    close.Rect().Place({1, 1}, {-5, -4}, {DialogLook::HEADER_HEIGHT - 2, DialogLook::HEADER_HEIGHT - 2});
    close.Rect().pivot = {1, 1};
    Engine::Text& cross = AddCentredLabel(close, "Label", assets, "ink");
    cross.SetText("X");
    cross.Rect().Stretch(0, 2, 0, 0);
    (void)close.onClick.Add([target = Engine::Weak<Screen>(&screen)] {
        // The screen is held weakly, so a press after it has gone does nothing.
        if (Screen* shown = target.Get()) {
            shown->OnBackButtonClick();
        }
    });
    return close;
}

void BuildRateUsPopupArt(RateUsPopup& popup, const Engine::Assets& assets) {
    Engine::Node& window = AddPopupWindow(popup, 168, 90, "RATE KIVVY", assets);

    auto& stars = window.AddChild<Engine::Node>("Stars");
    // Five stars of 9 with four gaps of 3 make a row 57 wide; there is one gap fewer than there
    // are stars.
    const float rowWidth = STARS * STAR_WIDTH + (STARS - 1) * STAR_SPACING;
    stars.Rect().Place({0.5f, 1}, {0, -21}, {rowWidth, 10});
    for (int i = 0; i < STARS; ++i) {
        auto& star = stars.AddChild<Engine::Image>("Star", &assets.GetSprite("ui/popups/star"));
        // Each star starts 12 after the one before, at 0, 12, 24, 36 and 48, so the last one ends
        // at 57, exactly the row's right edge.
        star.Rect().Place({0, 0.5f}, {static_cast<float>(i) * (STAR_WIDTH + STAR_SPACING), 0}, {STAR_WIDTH, 10});
        star.SetRaycastTarget(false);
    }

    Engine::Text& question =
        Label(window, "Question", "Enjoying the road? A rating in the store keeps the trucks rolling.", assets, "ink");
    // The stars end 31 below the window's top, so the question starts 4 under them. It is wrapped
    // and aligned to the top, so a shorter text leaves its free space above the buttons.
    question.Rect().Place({0.5f, 1}, {0, -35}, {148, 36});
    question.SetWrapping(Engine::TextWrapping::Wrap);
    question.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Top);

    // The template argument is spelled out because OnBackButtonClick is inherited: its pointer
    // names the base class, and deduction would find two different types for Popup.
    Engine::Button& later =
        PushButton<RateUsPopup>(window, "Later", "gray", popup, &RateUsPopup::OnBackButtonClick, assets);
    // The buttons are 56 wide with their centres 32 to either side of the middle, so each spans 4
    // to 60 from it and a gap of 8 remains between them.
    later.Rect().Place({0.5f, 0}, {-32, 7}, {56, BUTTON_HEIGHT});
    ButtonLabel(later, "LATER", assets);
    Engine::Button& yes = PushButton(window, "Yes", "yellow", popup, &RateUsPopup::Yes, assets);
    yes.Rect().Place({0.5f, 0}, {32, 7}, {56, BUTTON_HEIGHT});
    ButtonLabel(yes, "YES", assets);
}

void BuildSocialsArt(Socials& popup, const Engine::Assets& assets) {
    Engine::Node& window = AddPopupWindow(popup, 168, 108, "COMMUNITY", assets);
    // The tops are 20 apart for buttons 18 high, which leaves gaps of 2. The last step is 24, so a
    // gap of 6 sets the yellow button apart from the three gray ones.
    LinkButton(window, "Discord", "DISCORD", "discord", "gray", 20, popup, &Socials::OpenDiscord, assets);
    LinkButton(window, "Facebook", "FACEBOOK", "facebook", "gray", 40, popup, &Socials::OpenFacebook, assets);
    LinkButton(window, "Instagram", "INSTAGRAM", "instagram", "gray", 60, popup, &Socials::OpenInstagram, assets);
    LinkButton(window, "MoreGames", "MORE GAMES", "more_games", "yellow", 84, popup, &Socials::OpenVeltranoGames,
               assets);
}

} // namespace Kivvy
