/*
 * Builds the shared widgets as small subtrees. Each Add function hangs a new node under the parent
 * it is given, dresses it with sprites and palette colours from the assets, and returns a
 * reference to a widget that the scene tree holds. The simple builders feed the larger ones:
 * labels go into tabs and tables, and a side menu tab starts as a plain menu button. Composite
 * widgets get Weak handles to their parts, and click handlers capture Weak handles too, so neither
 * keeps a node alive. Pictures and texts laid over something clickable refuse raycasts, so that
 * the press reaches the node beneath. PlaceFullScreen builds nothing and only arranges an existing
 * screen.
 */
#include "ui/WidgetArt.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/LayoutGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "shell/Game.h"
#include "ui/ColorPicker.h"
#include "ui/MenuButton.h"
#include "ui/NotifiableNodeNotification.h"
#include "ui/ProgressBar.h"
#include "ui/Screen.h"
#include "ui/StringPairEntry.h"
#include "ui/StringPairTable.h"
#include "ui/TopPanel.h"

namespace Kivvy {
namespace {

constexpr float TAB_RAISE = 2;          // how far the selected tab stands above the others
constexpr float TABLE_PADDING = 4;      // inside the paper
constexpr float TABLE_LINE_HEIGHT = 10; // a 9-pixel font line and one pixel between lines
constexpr float TABLE_BUTTON_SIZE = 13;
constexpr float SWATCH = 8; // art pixels per colour of the chart
constexpr float PREVIEW_SIZE = 14;

Engine::Text& Label(Engine::Node& parent, const char* name, const Engine::Assets& assets, const char* color) {
    return AddLabel(parent, name, assets, color);
}

} // namespace

Engine::Text& AddLabel(Engine::Node& parent, std::string name, const Engine::Assets& assets, const char* color) {
    auto& text = parent.AddChild<Engine::Text>(std::move(name));
    // The text is handed the address of the assets' own font, so the assets must outlive the
    // label.
    text.SetFont(&assets.DefaultFont());
    text.SetTextSprites(assets.TextSprites());
    text.SetColor(assets.Colors().Get(color));
    text.SetWrapping(Engine::TextWrapping::NoWrap);
    text.SetRaycastTarget(false);
    return text;
}

Engine::Text& AddCentredLabel(Engine::Node& parent, std::string name, const Engine::Assets& assets, const char* color) {
    Engine::Text& label = AddLabel(parent, std::move(name), assets, color);
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    return label;
}

Engine::Button& AddFaceButton(Engine::Node& parent, std::string name, const char* color, const Engine::Assets& assets) {
    auto& button = parent.AddChild<Engine::Button>(std::move(name));
    // The colour is part of the sprite's path: "green" gives ui/buttons/green and
    // ui/buttons/green_pressed. A new colour therefore needs both pictures, while the disabled
    // face is the same one for all colours.
    const std::string face = std::string("ui/buttons/") + color;
    button.SetSprites(
        {&assets.GetSprite(face), &assets.GetSprite(face + "_pressed"), &assets.GetSprite("ui/buttons/disabled")});
    button.SetType(Engine::ImageType::Sliced);
    return button;
}

Engine::Button& AddFaceButton(Engine::Node& parent, std::string name, const char* color, const Engine::Assets* assets) {
    if (assets != nullptr) {
        // Passing the dereferenced assets selects the overload that takes a reference, so this
        // call does not recurse. The name is moved in just one of the two branches.
        return AddFaceButton(parent, std::move(name), color, *assets);
    }
    return parent.AddChild<Engine::Button>(std::move(name));
}

Engine::Button& AddPushButton(Engine::Node& parent, std::string name, const char* color, std::string text,
                              const Engine::Assets& assets) {
    Engine::Button& button = AddFaceButton(parent, std::move(name), color, assets);
    Engine::Text& label = button.SetLabel(std::move(text));
    label.SetFont(&assets.DefaultFont());
    label.SetTextSprites(assets.TextSprites());
    // The string_view makes this compare characters; two const char pointers would compare
    // addresses. "blue" gives snow, and any other colour, such as "gray", gives ink.
    label.SetColor(assets.Colors().Get(std::string_view(color) == "blue" ? "snow" : "ink"));
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    return button;
}

void PlaceFullScreen(Screen& screen, const Game& game) {
    screen.Rect().Stretch();
    // Full screens draw under the top bar, also when they are built before the controller holds it.
    TopPanel* bar = game.topPanel.Get() != nullptr ? game.topPanel.Get() : game.FindInChildren<TopPanel>();
    // With no bar to be found, the screen is still stretched but keeps its place among its
    // siblings.
    if (bar != nullptr) {
        screen.MoveBelow(*bar);
    }
}

ProgressBar& AddProgressBar(Engine::Node& parent, std::string name, const Engine::Sprite& frame,
                            const Engine::Sprite& fill, float inset) {
    auto& bar = parent.AddChild<ProgressBar>(std::move(name));
    // The frame is added before the fill because later children draw over earlier ones.
    auto& back = bar.AddChild<Engine::Image>("Frame", &frame);
    back.SetType(Engine::ImageType::Sliced);
    back.Rect().Stretch();
    back.SetRaycastTarget(false);
    auto& inside = bar.AddChild<Engine::Node>("Inside");
    // The inset keeps the fill off the frame's border on all four sides: a bar of 50 by 5 with an
    // inset of 1 leaves 48 by 3 for the fill.
    inside.Rect().Stretch(inset, inset, inset, inset);
    auto& filled = inside.AddChild<Engine::Image>("Fill", &fill);
    // Both anchors stand at x = 0 and the size delta is zero, so the fill starts with no width and
    // the bar is empty. The y anchors span the full height of Inside. The width is a matter of
    // anchorMax.x alone: at 0.4 the fill would cover 40% of Inside, whatever size the bar is
    // placed at.
    filled.Rect().anchorMin = {0, 0};
    filled.Rect().anchorMax = {0, 1};
    filled.Rect().pivot = {0, 0.5f};
    filled.Rect().anchoredPosition = {};
    filled.Rect().sizeDelta = {};
    filled.SetRaycastTarget(false);
    bar.bar = Engine::Weak<Engine::Node>(&filled);
    return bar;
}

ProgressBar& AddProgressBar(Engine::Node& parent, std::string name, const Engine::Assets& assets) {
    // The inset is left at its default of 1, so a bar 5 pixels high has 3 pixels of fill.
    return AddProgressBar(parent, std::move(name), assets.GetSprite("ui/widgets/progress_frame"),
                          assets.GetSprite("ui/widgets/progress_fill"));
}

MenuButton& AddMenuButton(Engine::Node& parent, std::string name, std::string text, const Engine::Assets& assets) {
    auto& button = parent.AddChild<MenuButton>(std::move(name));
    const Engine::Sprite* tab = &assets.GetSprite("ui/widgets/menu_tab");
    // The plain tab is passed for both of the toggle's sprites. The selected look is a separate
    // picture laid over it, which the button receives below as its selectedBackground.
    auto& toggle = button.AddChild<Engine::Toggle>("Toggle", tab, tab);
    toggle.SetType(Engine::ImageType::Sliced);
    toggle.Rect().Stretch();
    auto& raised = toggle.AddChild<Engine::Image>("Selected", &assets.GetSprite("ui/widgets/menu_tab_selected"));
    raised.SetType(Engine::ImageType::Sliced);
    raised.Rect().Stretch();
    raised.SetRaycastTarget(false);
    // Added after the Selected picture, so that the text stays readable on top of it.
    Engine::Text& label = Label(toggle, "Label", assets, "cream");
    label.SetText(std::move(text));
    label.Rect().Stretch(0, 2, 0, 0);
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);

    button.toggle = Engine::Weak<Engine::Toggle>(&toggle);
    button.selectedBackground = Engine::Weak<Engine::Node>(&raised);
    button.label = Engine::Weak<Engine::Text>(&label);
    button.selectedLabelColor = assets.Colors().Get("ink");
    button.unselectedLabelColor = assets.Colors().Get("cream");
    button.selectedYOffset = TAB_RAISE;
    button.unselectedYOffset = 0;
    (void)toggle.onValueChanged.Add([target = Engine::Weak<MenuButton>(&button)](bool isOn) {
        if (MenuButton* shown = target.Get()) {
            shown->SetSelected(isOn);
        }
    });
    // Comes after the handles, colours and offsets are filled in, so that the starting look can be
    // made from them. A later change of the toggle goes through the same method.
    button.SetSelected(false);
    return button;
}

MenuButton& AddSideMenuTab(Engine::ToggleGroup& group, std::string name, std::string text, int index, float width,
                           float height, float spacing, std::function<void(bool)> onToggle,
                           const Engine::Assets& assets) {
    MenuButton& button = AddMenuButton(group, std::move(name), std::move(text), assets);
    // Tabs hang from the group's top-left corner, where y grows upwards, hence the minus. With a
    // height of 16 and a spacing of 2, index 0 sits at 0 and index 2 at -36.
    const float y = -static_cast<float>(index) * (height + spacing);
    button.Rect().Place({0, 1}, {0, y}, {width, height});
    // AddMenuButton left offsets of 0 and TAB_RAISE, which suit a tab at the top of its parent.
    // Here both become the tab's own y, so that a change of selection neither moves it out of its
    // slot nor raises it.
    button.unselectedYOffset = y;
    button.selectedYOffset = y;
    if (Engine::Toggle* toggle = button.toggle.Get()) {
        // The caller's handler joins the one AddMenuButton put on the toggle and does not replace
        // it, so one change drives both the tab's look and the caller's action.
        toggle->SetGroup(&group);
        (void)toggle->onValueChanged.Add(std::move(onToggle));
    }
    return button;
}

NotifiableNodeNotification& AddBadge(Engine::Node& parent, NotifiableNodeType type, const Engine::Assets& assets) {
    auto& badge = parent.AddChild<NotifiableNodeNotification>(type, "Badge");
    // Anchored to the parent's top-right corner and shifted by 1 pixel each way, so the 5 by 5 dot
    // sticks out slightly over the corner.
    badge.Rect().Place({1, 1}, {1, 1}, {5, 5});
    auto& dot = badge.AddChild<Engine::Image>("Dot", &assets.GetSprite("ui/shop/dot"));
    dot.Rect().Stretch();
    dot.SetRaycastTarget(false);
    // The dot is handed over before the first state is set, so that the unlit start applies to it.
    badge.SetIcon(dot);
    badge.SetNotification(false);
    return badge;
}

Engine::ScrollView& AddVerticalScroll(Engine::Node& parent, std::string name) {
    auto& list = parent.AddChild<Engine::ScrollView>(std::move(name));
    list.SetAxes(false, true);
    list.SetMovement(Engine::ScrollMovement::Clamped);
    Engine::Node& content = list.Content();
    // The anchors span the view's top edge, and the zero width delta makes the content exactly as
    // wide as the view. With the pivot's y at 1 the top edge stays put while the height changes,
    // so added rows extend the content downwards.
    content.Rect().anchorMin = {0, 1};
    content.Rect().anchorMax = {1, 1};
    content.Rect().pivot = {0.5f, 1};
    content.Rect().anchoredPosition = {};
    content.Rect().sizeDelta = {0, 0};
    // The height comes from the preferred size of the content's layout; the zero set above is only
    // the starting value.
    content.Fitter().verticalFit = Engine::FitMode::PreferredSize;
    return list;
}

Engine::ScrollView& AddVerticalList(Engine::Node& parent, std::string name, float rowSpacing) {
    Engine::ScrollView& list = AddVerticalScroll(parent, std::move(name));
    Engine::Node& content = list.Content();
    auto& column = content.SetLayoutGroup<Engine::VerticalLayout>();
    column.spacing = rowSpacing;
    // The column sets the size of its rows, so a row has to ask for its height through its layout,
    // not through its rect. Three rows of 10 with a spacing of 2 take 34 pixels between them.
    column.controlChildWidth = true;
    column.controlChildHeight = true;
    column.forceExpandWidth = true;
    return list;
}

StringPairTable& AddStringPairTable(Engine::Node& parent, std::string name, const Engine::Assets& assets) {
    auto& table = parent.AddChild<StringPairTable>(std::move(name));
    auto& paper = table.AddChild<Engine::Image>("Panel", &assets.GetSprite("ui/widgets/table_panel"));
    paper.SetType(Engine::ImageType::Sliced);
    paper.Rect().Stretch();

    // The right inset is 4 + 13 + 3 = 20 pixels. The button covers the pixels from 2 to 15 off the
    // right edge, which leaves 5 free between it and the values.
    auto& content = table.AddChild<Engine::Node>("Content");
    // The values keep clear of the button in the corner.
    content.Rect().Stretch(TABLE_PADDING, TABLE_PADDING, TABLE_PADDING + TABLE_BUTTON_SIZE + 3, TABLE_PADDING - 1);
    auto& column = content.SetLayoutGroup<Engine::VerticalLayout>();
    column.controlChildWidth = true;
    column.controlChildHeight = true;
    column.forceExpandWidth = true;

    auto& line = table.AddChild<StringPairEntry>("LineTemplate");
    // Given as a preferred height because the column controls the height of its children; this is
    // what sets the distance from one line to the next.
    line.Element().preferredHeight = TABLE_LINE_HEIGHT;
    Engine::Text& heading = Label(line, "Heading", assets, "ink");
    // Heading and value both span the whole line and are kept apart by their alignment alone, so
    // the two together must fit its width.
    heading.Rect().Stretch();
    heading.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    Engine::Text& value = Label(line, "Value", assets, "asphalt_dark");
    value.Rect().Stretch();
    value.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
    line.headingText = Engine::Weak<Engine::Text>(&heading);
    line.valueText = Engine::Weak<Engine::Text>(&value);
    // The template hangs under the table, not under Content, and is inactive, so it takes up no
    // line of the column itself.
    line.SetActive(false);

    auto& button = table.AddChild<Engine::Button>("Toggle");
    button.SetSprites({&assets.GetSprite("ui/buttons/gray"), &assets.GetSprite("ui/buttons/gray_pressed"),
                       &assets.GetSprite("ui/buttons/disabled")});
    button.SetType(Engine::ImageType::Sliced);
    button.Rect().Place({1, 1}, {-2, -2}, {TABLE_BUTTON_SIZE, TABLE_BUTTON_SIZE});
    auto& arrows = button.AddChild<Engine::Image>("Arrows", &assets.GetSprite("ui/widgets/table_arrows"));
    arrows.Rect().Place({0.5f, 0.5f}, {0, 1}, {7, 8}); // above the face's lip
    arrows.SetRaycastTarget(false);
    (void)button.onClick.Add([target = Engine::Weak<StringPairTable>(&table)] {
        if (StringPairTable* shown = target.Get()) {
            shown->ToggleTablePosition();
        }
    });

    table.lineTemplate = Engine::Weak<StringPairEntry>(&line);
    table.contentParent = Engine::Weak<Engine::Node>(&content);
    table.arrowsObject = Engine::Weak<Engine::Node>(&arrows);
    table.toggleButton = Engine::Weak<Engine::Button>(&button);
    return table;
}

ColorPicker& AddColorPicker(Engine::Node& parent, std::string name, const Engine::Assets& assets) {
    auto& picker = parent.AddChild<ColorPicker>(std::move(name));
    const Engine::Sprite& chartSprite = assets.GetSprite("ui/widgets/color_chart");
    // Each pixel of the chart's sprite is one colour, drawn as a square of 8: a sprite of 8 by 4
    // gives a chart of 64 by 32. The picker is then 64 + 4 + 14 = 82 wide, the 4 being the gap
    // before the preview.
    const Engine::Vector2 chartSize{chartSprite.Width() * SWATCH, chartSprite.Height() * SWATCH};
    picker.Rect().Place({0.5f, 0.5f}, {}, {chartSize.x + 4 + PREVIEW_SIZE, chartSize.y});
    // An outline, so a swatch of the backdrop's colour still shows its edge.
    auto& outline = picker.AddChild<Engine::Image>("ChartOutline");
    // One pixel further left and two larger each way than the chart: 66 by 34 around 64 by 32. The
    // vertical centring splits the extra height evenly, so a 1-pixel rim shows on every side.
    outline.Rect().Place({0, 0.5f}, {-1, 0}, {chartSize.x + 2, chartSize.y + 2});
    outline.SetColor(assets.Colors().Get("ink"));
    outline.SetRaycastTarget(false);
    // Catches the presses, which go up to the picker.
    auto& chart = picker.AddChild<Engine::Image>("Chart", &chartSprite);
    chart.Rect().Place({0, 0.5f}, {}, chartSize);

    auto& preview = picker.AddChild<Engine::Image>("Preview");
    // Inset by 2 and 4 smaller than the frame, so a 10 by 10 colour sits centred in the 14 by 14
    // frame, which is added later and draws over it.
    preview.Rect().Place({1, 1}, {-2, -2}, {PREVIEW_SIZE - 4, PREVIEW_SIZE - 4});
    preview.SetColor(assets.Colors().Get("snow"));
    preview.SetRaycastTarget(false);
    auto& frame = picker.AddChild<Engine::Image>("PreviewFrame", &assets.GetSprite("ui/widgets/color_preview_frame"));
    frame.SetType(Engine::ImageType::Sliced);
    frame.Rect().Place({1, 1}, {}, {PREVIEW_SIZE, PREVIEW_SIZE});
    frame.SetRaycastTarget(false);

    // This is the address of a sprite that belongs to the assets, so they must outlive the picker.
    picker.colorChart = &chartSprite;
    picker.colorPaletteRect = Engine::Weak<Engine::Node>(&chart);
    picker.previewColor = Engine::Weak<Engine::Image>(&preview);
    return picker;
}

} // namespace Kivvy
