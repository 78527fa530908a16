/*
 * Builds ready-made widgets under a parent node and dresses them in sprites and colours from the
 * assets. Each Add function creates the child, sets it up and returns a reference to it, so the
 * caller can place it afterwards. Buttons take their sprite names and label colour from a
 * WidgetColor, and StyleButton can give an existing one another colour later. The scroll list
 * needs no assets: it sets the content's anchors, layout and fitting for the chosen axis.
 */
#include "engine/ui/Widgets.h"

#include <array>

#include "engine/render/Assets.h"
#include "engine/render/Text.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace Engine {
namespace {

const char* ColorName(WidgetColor color) {
    switch (color) {
    case WidgetColor::Blue:
        return "blue";
    case WidgetColor::Green:
        return "green";
    case WidgetColor::Yellow:
        return "yellow";
    case WidgetColor::Red:
        return "red";
    case WidgetColor::Grey:
        break;
    }
    // Grey leaves the switch by its break, so a value outside the enum gets grey as well and a
    // name is always returned.
    return "grey";
}

} // namespace

ButtonSprites ButtonSpritesFor(const Assets& assets, WidgetColor color) {
    // Blue gives widgets/button_blue and widgets/button_blue_pressed; the disabled frame is the
    // same for all colours.
    const std::string base = std::string("widgets/button_") + ColorName(color);
    return ButtonSprites{&assets.GetSprite(base), &assets.GetSprite(base + "_pressed"),
                         &assets.GetSprite("widgets/button_disabled")};
}

Color ButtonLabelColor(const Assets& assets, WidgetColor color) {
    // Dark letters on the light faces, light letters on the deep ones.
    return color == WidgetColor::Yellow || color == WidgetColor::Grey ? assets.Colors().Get("ink")
                                                                      : assets.Colors().Get("snow");
}

void StyleButton(Button& button, const Assets& assets, WidgetColor color) {
    button.SetSprites(ButtonSpritesFor(assets, color));
    if (Text* label = button.Label()) {
        label->SetColor(ButtonLabelColor(assets, color));
    }
}

Button& AddButton(Node& parent, std::string name, std::string label, WidgetColor color, const Assets& assets) {
    auto& button = parent.AddChild<Button>(std::move(name));
    button.Rect().sizeDelta = {48, 16};
    // The label has to exist before StyleButton runs, which colours a label only if it finds one.
    button.SetLabel(std::move(label));
    StyleButton(button, assets, color);
    return button;
}

Toggle& AddToggle(Node& parent, std::string name, std::string label, const Assets& assets) {
    auto& toggle = parent.AddChild<Toggle>(std::move(name), &assets.GetSprite("widgets/toggle_off"),
                                           &assets.GetSprite("widgets/toggle_on"));
    toggle.SetNativeSize();
    // An empty label makes no text child at all, so Label() finds none on such a toggle.
    if (!label.empty()) {
        toggle.SetLabel(std::move(label)).SetColor(assets.Colors().Get("ink"));
    }
    return toggle;
}

Slider& AddSlider(Node& parent, std::string name, const Assets& assets) {
    auto& slider = parent.AddChild<Slider>(std::move(name));
    slider.Rect().sizeDelta = {80, 9};
    slider.SetSprites(&assets.GetSprite("widgets/slider_track"), &assets.GetSprite("widgets/slider_fill"),
                      &assets.GetSprite("widgets/slider_handle"));
    return slider;
}

InputField& AddInputField(Node& parent, std::string name, std::string placeholder, const Assets& assets) {
    auto& field = parent.AddChild<InputField>(std::move(name), &assets.GetSprite("widgets/input_field"));
    field.Rect().sizeDelta = {96, 13};
    field.TextComponent().SetColor(assets.Colors().Get("ink"));
    field.Placeholder().SetText(std::move(placeholder));
    field.Placeholder().SetColor(assets.Colors().Get("asphalt_light"));
    return field;
}

ScrollView& AddScrollList(Node& parent, std::string name, Axis axis, float spacing) {
    auto& view = parent.AddChild<ScrollView>(std::move(name));
    const bool vertical = axis == Axis::Vertical;
    view.SetAxes(!vertical, vertical);
    Node& content = view.Content();
    RectTransform& rect = content.Rect();
    // The top left corner is the fixed point, so the content grows down or to the right from it as
    // cards are added.
    rect.pivot = {0, 1};
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 0};
    if (vertical) {
        // Both anchors lie on the top edge: the width follows the parent, and the height comes
        // from the fitter.
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        auto& list = content.SetLayoutGroup<VerticalLayout>();
        list.spacing = spacing;
        list.controlChildWidth = list.forceExpandWidth = true;
        list.controlChildHeight = true;
        content.Fitter().verticalFit = FitMode::PreferredSize;
    } else {
        // Both anchors lie on the left edge, so here the height follows the parent and the fitter
        // sets the width.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {0, 1};
        auto& row = content.SetLayoutGroup<HorizontalLayout>();
        row.spacing = spacing;
        row.controlChildHeight = row.forceExpandHeight = true;
        row.controlChildWidth = true;
        content.Fitter().horizontalFit = FitMode::PreferredSize;
    }
    return view;
}

} // namespace Engine
