/*
 * Builds the visible parts of dialogs out of the game's sprites, font and palette. Buttons and
 * toggles are dressed one at a time and keep themselves current through event handlers, while
 * DressWindow runs once the content and buttons are in place, measures both and builds the frame
 * around them. Layout counts in whole units, with floats rounded up by Ceil. Handlers hold weak
 * handles to nodes and a reference to the assets, not to the look, so the look may be gone when
 * they run.
 */
#include "ui/DialogLook.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "ui/ButtonSettings.h"
#include "ui/DialogToggle.h"
#include "ui/DialogWindow.h"

namespace Kivvy {
namespace {

constexpr int FRAME_INSET = 3;          // from the window's edge to the header band
constexpr int BUTTON_LABEL_PADDING = 6; // each side of a button's label
// An even number, so a window cut to this height still has a whole-pixel half.
constexpr int MAX_WINDOW_HEIGHT = 176;
constexpr int TOGGLE_BOX = 9;

int Ceil(float value) {
    // The small subtraction absorbs float noise: 40.0005 stays 40 instead of growing to 41, while
    // 40.2 still becomes 41.
    return static_cast<int>(std::ceil(value - 0.001f));
}

// Anchored and pivoted at the parent's top-left corner, so every position is a whole pixel from there.
void PlaceTopLeft(Engine::Node& node, int x, int y, int width, int height) {
    // Callers pass y as a distance down from the top; the rect's own axis runs upward, hence the
    // minus sign.
    node.Rect().Place({0, 1}, {static_cast<float>(x), static_cast<float>(-y)},
                      {static_cast<float>(width), static_cast<float>(height)});
}

const char* ColorName(ButtonColor color) {
    switch (color) {
    case ButtonColor::Yellow:
        return "yellow";
    case ButtonColor::Green:
        return "green";
    case ButtonColor::Blue:
        return "blue";
    case ButtonColor::Gray:
        break;
    }
    return "gray";
}

// A free function taking the assets, so that the refresh handler in DressButton can use it without
// holding the look. Blue and pressed, for example, gives "ui/buttons/blue_pressed".
const Engine::Sprite& ButtonSpriteIn(const Engine::Assets& assets, ButtonColor color, bool pressed) {
    return assets.GetSprite(std::string("ui/buttons/") + ColorName(color) + (pressed ? "_pressed" : ""));
}

Engine::Color ButtonTextColorIn(const Engine::Assets& assets, ButtonColor color) {
    // Tested by exclusion, so a value outside the enum gets the dark text that suits the gray face
    // ColorName falls back to.
    const bool lightFace = color != ButtonColor::Green && color != ButtonColor::Blue;
    return assets.Colors().Get(lightFace ? "ink" : "snow");
}

} // namespace

DialogLook::DialogLook(const Engine::Assets& gameAssets) : assets(gameAssets) {}

Engine::Color DialogLook::PaletteColor(const char* name) const {
    return assets.Colors().Get(name);
}

const Engine::Sprite& DialogLook::ButtonSprite(ButtonColor color, bool pressed) const {
    return ButtonSpriteIn(assets, color, pressed);
}

Engine::Color DialogLook::ButtonTextColor(ButtonColor color) const {
    return ButtonTextColorIn(assets, color);
}

void DialogLook::DressTint(Engine::Image& tint) {
    tint.SetSprite(&assets.GetSprite("ui/dialog/tint"));
    tint.SetColor(Engine::Color::White().WithAlpha(TINT_ALPHA));
}

void DialogLook::DressTextBlock(Engine::Text& text) {
    text.SetFont(&assets.DefaultFont());
    text.SetColor(PaletteColor("ink"));
    // Wrapping is what makes the text's height depend on the column width, which StackContent
    // relies on when it measures.
    text.SetWrapping(Engine::TextWrapping::Wrap);
}

// Adds the clickable face and its label, links them to the settings in both directions, and gives
// the button its size. LayOutButtons reads that size later, so a button has to be dressed before
// its window is.
void DialogLook::DressButton(ButtonSettings& button) {
    // The pressable face: it shows the pressed frame and sinks its label one pixel while held.
    auto& face = button.AddChild<Engine::Button>("Face");
    face.Rect().Stretch();
    face.SetType(Engine::ImageType::Sliced);
    Engine::Text& label = face.SetLabel(button.Label());
    label.SetFont(&assets.DefaultFont());
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    (void)face.onClick.Add([settings = Engine::Weak<ButtonSettings>(&button)] {
        // The press goes through Click rather than raising onClick directly, so the settings
        // decide whether the button takes it.
        if (ButtonSettings* clicked = settings.Get()) {
            clicked->Click();
        }
    });

    // The assets outlive every scene; the look itself may go before the button's last event.
    const Engine::Assets& art = assets;
    const auto refresh = [&art, faceHandle = Engine::Weak<Engine::Button>(&face),
                          labelHandle = Engine::Weak<Engine::Text>(&label)](ButtonSettings& changed) {
        if (Engine::Button* pressable = faceHandle.Get()) {
            pressable->SetSprites({&ButtonSpriteIn(art, changed.Color(), false),
                                   &ButtonSpriteIn(art, changed.Color(), true), &art.GetSprite("ui/buttons/disabled")});
            pressable->SetInteractable(changed.Interactable());
        }
        if (Engine::Text* text = labelHandle.Get()) {
            text->SetText(changed.Label());
            text->SetColor(changed.Interactable() ? ButtonTextColorIn(art, changed.Color())
                                                  : art.Colors().Get("concrete"));
        }
    };
    // Run once by hand, because onChanged has not been raised for the state the button already
    // has.
    refresh(button);
    // The handler lives in the button's own event, so it goes with the button.
    (void)button.onChanged.Add(refresh);

    const Engine::Vector2 current = button.Size();
    // The widest of three wins: a label 50.2 wide needs 51 + 12 = 63, which beats the minimum of
    // 40 but yields to a width of 64 already set on the rect.
    const int width =
        std::max({BUTTON_MIN_WIDTH, Ceil(label.PreferredWidth()) + 2 * BUTTON_LABEL_PADDING, Ceil(current.x)});
    const int height = std::max(BUTTON_HEIGHT, Ceil(current.y));
    button.Rect().Place({0.5f, 0}, {}, {static_cast<float>(width), static_cast<float>(height)});
}

void DialogLook::DressToggle(DialogToggle& toggle) {
    auto& box = toggle.AddChild<Engine::Toggle>("Box", &assets.GetSprite("ui/dialog/toggle_off"),
                                                &assets.GetSprite("ui/dialog/toggle_on"));
    box.Rect().Place({0, 0.5f}, {0, 0}, {TOGGLE_BOX, TOGGLE_BOX});
    // The starting value is set silently and before the handlers are added, so dressing a toggle
    // does not count as a change.
    box.SetIsOnWithoutNotify(toggle.IsOn());
    auto& label = toggle.AddChild<Engine::Text>("Label", toggle.Label());
    // The box's 9 units plus a gap of 4 keep the text clear of the box.
    label.Rect().Stretch(TOGGLE_BOX + 4, 0, 0, 0);
    label.SetFont(&assets.DefaultFont());
    label.SetColor(PaletteColor("ink"));
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    label.SetRaycastTarget(false);
    // A click on the box changes the dialog's toggle; a change made in code shows on the box. Each handler
    // lives in the other node's event and checks that its target is still there.
    (void)box.onValueChanged.Add([target = Engine::Weak<DialogToggle>(&toggle)](bool isOn) {
        if (DialogToggle* changed = target.Get()) {
            changed->SetIsOn(isOn);
        }
    });
    (void)toggle.onValueChanged.Add([boxHandle = Engine::Weak<Engine::Toggle>(&box)](bool isOn) {
        if (Engine::Toggle* shown = boxHandle.Get()) {
            // Setting the box without notifying ends the round trip; otherwise a click would go
            // from box to toggle and back to the box's own handler.
            shown->SetIsOnWithoutNotify(isOn);
        }
    });
}

// Walks down the column with y as the distance already used. A text 20 high followed by a group of
// two toggles puts the group at 20 + 4 = 24 and returns 24 + 2 * 12 = 48. Inactive children take
// no room and no spacing.
int DialogLook::StackContent(Engine::Node& content, int width) const {
    int y = 0;
    for (std::size_t i = 0; i < content.ChildCount(); ++i) {
        Engine::Node& child = content.Child(i);
        if (!child.ActiveSelf()) {
            continue;
        }
        // Spacing goes between children only, so there is none above the first.
        if (y > 0) {
            y += CONTENT_SPACING;
        }
        int height = 0;
        if (auto* text = dynamic_cast<Engine::Text*>(&child)) {
            // The width has to be set before the height is measured, since the text wraps to it;
            // the height of 0 is replaced after the branches.
            PlaceTopLeft(*text, 0, y, width, 0);
            height = Ceil(text->PreferredHeight());
        } else if (child.ChildCount() > 0 && dynamic_cast<DialogToggle*>(&child.Child(0)) != nullptr) {
            // A toggle group is recognised by its first child being a DialogToggle, and its
            // children are then all given rows of equal height.
            PlaceTopLeft(child, 0, y, width, 0);
            for (std::size_t t = 0; t < child.ChildCount(); ++t) {
                PlaceTopLeft(child.Child(t), 0, static_cast<int>(t) * TOGGLE_HEIGHT, width, TOGGLE_HEIGHT);
            }
            height = static_cast<int>(child.ChildCount()) * TOGGLE_HEIGHT;
        } else {
            // Authored content keeps its size and is centred in the column.
            const Engine::Vector2 size = child.Size();
            height = Ceil(size.y);
            child.Rect().anchorMin = child.Rect().anchorMax = {0.5f, 1};
            child.Rect().pivot = {0.5f, 1};
            child.Rect().anchoredPosition = {0, static_cast<float>(-y)};
            // The size was read before the anchors moved and is put back here, because a rect's
            // size can depend on its anchors.
            child.SetSize(size);
            y += height;
            continue;
        }
        child.Rect().sizeDelta.y = static_cast<float>(height);
        y += height;
    }
    return y;
}

// Measures the row first, then places it from the left so that it is centred. Two buttons 64 wide
// in a row of 196 take 64 + 6 + 64 = 134, so they start at 31 and 101. Returns the tallest
// button's height, at least BUTTON_HEIGHT, or 0 when no button is alive.
int DialogLook::LayOutButtons(DialogWindow& window, int rowWidth) const {
    std::vector<Engine::Node*> row;
    int total = 0;
    int height = BUTTON_HEIGHT;
    for (const auto& handle : window.Buttons()) {
        if (ButtonSettings* button = handle.Get()) {
            row.push_back(button);
            total += Ceil(button->Size().x);
            height = std::max(height, Ceil(button->Size().y));
        }
    }
    if (row.empty()) {
        return 0;
    }
    total += BUTTON_SPACING * static_cast<int>(row.size() - 1);
    int x = (rowWidth - total) / 2;
    for (Engine::Node* button : row) {
        const Engine::Vector2 size = button->Size();
        button->Rect().Place({0, 0}, {static_cast<float>(x), 0}, size);
        x += Ceil(size.x) + BUTTON_SPACING;
    }
    return height;
}

void DialogLook::DressWindow(DialogWindow& window) {
    const int width = WINDOW_WIDTH;
    const int inner = width - 2 * PADDING;
    Engine::Node& content = window.ContentContainer();
    Engine::Node& buttons = window.ButtonsContainer();

    const bool decorated = window.HeaderDecorationShown();
    const Engine::Vector2 decorationSize = window.HeaderDecorationSize();
    // Includes the gap between the decoration and the content, so without a decoration both drop
    // out.
    const int decorationHeight = decorated ? Ceil(decorationSize.y) + CONTENT_SPACING : 0;
    const int contentHeight = StackContent(content, inner);
    // A hidden container counts as no row, which also removes the gap of 4 above the buttons.
    const int buttonsHeight = buttons.ActiveSelf() ? LayOutButtons(window, inner) : 0;

    const int contentTop = FRAME_INSET + HEADER_HEIGHT + PADDING;
    // With content 48 high and buttons 15 high: contentTop is 3 + 13 + 6 = 22, and 22 + 48 + 6 +
    // 19 = 95, which the next line makes 96.
    int height = contentTop + decorationHeight + contentHeight + PADDING + (buttonsHeight > 0 ? buttonsHeight + 4 : 0);
    height = std::min(MAX_WINDOW_HEIGHT, height + height % 2); // even, so the centred frame sits on whole pixels

    auto& frame = window.AddChild<Engine::Image>("Frame", &assets.GetSprite("ui/dialog/window"));
    frame.SetType(Engine::ImageType::Sliced);
    frame.Rect().Place({0.5f, 0.5f}, {}, {static_cast<float>(width), static_cast<float>(height)});
    // The frame is added after the content and the buttons, so it has to move to the front of the
    // child list to be drawn behind them.
    frame.MoveToFirst();

    auto& band = frame.AddChild<Engine::Image>("HeaderBand", &assets.GetSprite("ui/dialog/header"));
    band.SetType(Engine::ImageType::Sliced);
    PlaceTopLeft(band, FRAME_INSET, FRAME_INSET, width - 2 * FRAME_INSET, HEADER_HEIGHT);
    auto& header = band.AddChild<Engine::Text>("Header", window.Header());
    header.Rect().Stretch(2, 1, 2, 0);
    header.SetFont(&assets.DefaultFont());
    header.SetColor(PaletteColor("snow"));
    header.SetWrapping(Engine::TextWrapping::NoWrap);
    header.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    header.SetRaycastTarget(false);

    if (decorated) {
        auto& decoration = frame.AddChild<Engine::Image>("HeaderDecoration", window.HeaderDecoration());
        decoration.Rect().Place({0.5f, 1}, {0, static_cast<float>(-contentTop)}, decorationSize);
        decoration.SetPreserveAspect(true);
    }

    // The content and the buttons stay children of the window; they are placed over the frame.
    const int top = height / 2;
    content.Rect().anchorMin = content.Rect().anchorMax = {0.5f, 0.5f};
    content.Rect().pivot = {0.5f, 1};
    // Offsets are from the window's centre. For a height of 96 the content's top is at 48 - 22 =
    // 26 and the buttons' bottom at -48 + 6 = -42.
    content.Rect().anchoredPosition = {0, static_cast<float>(top - contentTop - decorationHeight)};
    content.Rect().sizeDelta = {static_cast<float>(inner), static_cast<float>(contentHeight)};
    buttons.Rect().anchorMin = buttons.Rect().anchorMax = {0.5f, 0.5f};
    buttons.Rect().pivot = {0.5f, 0};
    buttons.Rect().anchoredPosition = {0, static_cast<float>(-top + PADDING)};
    buttons.Rect().sizeDelta = {static_cast<float>(inner), static_cast<float>(buttonsHeight)};
}

} // namespace Kivvy
