/*
 * Lays out two saves side by side and asks the player which one to keep. Show finds the assets
 * through the dialog system, has ComparisonPanels build the row, adds a warning strip when either
 * side lacks its figures, and hands it all to the dialog system with two buttons. Panel draws one
 * side from fixed offsets, so PanelHeight has to add up the same constants and row count that
 * Panel uses. The answer travels through a callback shared by both buttons, which is emptied at
 * the first press.
 */
#include "cloud/SaveConflictDialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cloud/SaveSummary.h"
#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Scene.h"
#include "shell/ExtensionMethods.h"
#include "shell/TimeFormat.h"
#include "ui/DialogLook.h"
#include "ui/DialogSystem.h"
#include "ui/DialogWindow.h"

namespace Kivvy {
namespace {

constexpr float CONTENT_WIDTH = DialogLook::WINDOW_WIDTH - 2 * DialogLook::PADDING;
constexpr float PANEL_SPACING = 10;
// Small side margins: in the game's font the save time and "Vehicles" need nearly the whole panel width.
constexpr float PANEL_LEFT = 4, PANEL_RIGHT = 4, PANEL_TOP = 4, PANEL_BOTTOM = 4, PANEL_ROW_SPACING = 1;
constexpr float HEADER_LEFT = 4, HEADER_RIGHT = 4, HEADER_TOP = 2, HEADER_BOTTOM = 2;
constexpr float LINE_HEIGHT = 9; // The font's line.
constexpr float ROW_SPACING = 6; // Between a row's label and value.
// Shares of a row's width: the label gets 1 / 1.8 of it, about 56 percent, and the value the rest.
constexpr float LABEL_WEIGHT = 1, VALUE_WEIGHT = 0.8f;
// Must equal the number of rows Panel adds, now four numbers and VIP; otherwise the panel's height
// no longer matches its content.
constexpr int FIGURE_ROWS = 5;

std::string Colored(const char* color, const std::string& text) {
    return std::string("<color=") + color + ">" + text + "</color>";
}

// Adds one unwrapped line of text, LINE_HEIGHT tall. The position counts down from the parent's
// top, so y is negated for the rect. Raycasts are off, as the text is only for show.
Engine::Text& Line(Engine::Node& parent, const char* name, std::string text, const Engine::Assets& assets,
                   Engine::HorizontalAlignment alignment, Engine::Vector2 at, float width) {
    auto& line = parent.AddChild<Engine::Text>(name, std::move(text));
    line.SetFont(&assets.DefaultFont());
    line.SetTextSprites(assets.TextSprites());
    line.SetColor(assets.Colors().Get("snow"));
    line.SetWrapping(Engine::TextWrapping::NoWrap);
    line.SetAlignment(alignment, Engine::VerticalAlignment::Middle);
    line.SetRaycastTarget(false);
    line.Rect().Place({0, 1}, {at.x, -at.y}, {width, LINE_HEIGHT});
    return line;
}

Engine::Image& Block(Engine::Node& parent, const char* name, Engine::Color color, Engine::Vector2 at,
                     Engine::Vector2 size) {
    auto& block = parent.AddChild<Engine::Image>(name);
    block.SetColor(color);
    block.SetRaycastTarget(false);
    block.Rect().Place({0, 1}, {at.x, -at.y}, size);
    return block;
}

// Without figures this is 4 + (2 + 18 + 2) + 4 = 30. The five rows add 5 * (1 + 9) = 50, which
// makes 80.
float PanelHeight(bool withFigures) {
    const float header = HEADER_TOP + 2 * LINE_HEIGHT + HEADER_BOTTOM;
    const float figures = withFigures ? FIGURE_ROWS * (PANEL_ROW_SPACING + LINE_HEIGHT) : 0;
    return PANEL_TOP + header + figures + PANEL_BOTTOM;
}

// One side: its title and save time, then its figures when it has them, each highlighted where it beats the
// other side's.
void Panel(Engine::Node& row, const char* name, const char* title, const SaveSummary& shown, const SaveSummary& other,
           float x, float width, float height, const Engine::Assets& assets) {
    Engine::Image& panel = Block(row, name, SaveConflictDialog::PanelColor, {x, 0}, {width, height});
    const float inner = width - PANEL_LEFT - PANEL_RIGHT;
    // The same sum as in PanelHeight; change both together.
    const float headerHeight = HEADER_TOP + 2 * LINE_HEIGHT + HEADER_BOTTOM;
    Engine::Image& header =
        Block(panel, "Header", SaveConflictDialog::PanelHeaderColor, {PANEL_LEFT, PANEL_TOP}, {inner, headerHeight});
    const float headerInner = inner - HEADER_LEFT - HEADER_RIGHT;
    Line(header, "Title", title, assets, Engine::HorizontalAlignment::Center, {HEADER_LEFT, HEADER_TOP}, headerInner);
    Line(header, "SavedAt", Colored(SaveConflictDialog::MUTED_COLOR, TimeFormat::ShortDateTime(shown.savedAtUtc)),
         assets, Engine::HorizontalAlignment::Center, {HEADER_LEFT, HEADER_TOP + LINE_HEIGHT}, headerInner);
    // The header is already drawn, so an unread side still shows its title and save time. Its
    // panel may be taller than that, since both panels share one height.
    if (!shown.detailsAvailable) {
        return;
    }
    // The label's width is rounded down and the value takes what remains, so label, spacing and
    // value together fill the inner width exactly.
    const float labelWidth = std::floor((inner - ROW_SPACING) * LABEL_WEIGHT / (LABEL_WEIGHT + VALUE_WEIGHT));
    const float valueWidth = inner - ROW_SPACING - labelWidth;
    float y = PANEL_TOP + headerHeight;
    // Each call moves y down by a spacing and a line, so the order of the calls below is the order
    // of the rows on screen.
    const auto figure = [&](const char* label, std::string value) {
        y += PANEL_ROW_SPACING;
        auto& line = panel.AddChild<Engine::Node>(label);
        line.Rect().Place({0, 1}, {PANEL_LEFT, -y}, {inner, LINE_HEIGHT});
        Line(line, "Label", Colored(SaveConflictDialog::MUTED_COLOR, label), assets, Engine::HorizontalAlignment::Left,
             {0, 0}, labelWidth);
        Line(line, "Value", std::move(value), assets, Engine::HorizontalAlignment::Right, {labelWidth + ROW_SPACING, 0},
             valueWidth);
        y += LINE_HEIGHT;
    };
    const auto number = [&](const char* label, std::int64_t mine, std::int64_t theirs) {
        const std::string text = ExtensionMethods::FormatNumber(mine);
        // Strictly greater: equal figures stay plain on both sides, and a side measured against
        // itself gets no highlight at all.
        figure(label, mine > theirs ? Colored(SaveConflictDialog::HIGHLIGHT_COLOR, text) : text);
    };
    number("Level", shown.level, other.level);
    number("Zindo", shown.zindo, other.zindo);
    number("Vehicles", shown.vehicles, other.vehicles);
    number("Cities", shown.cities, other.cities);
    // VIP is shown but not compared, so a "yes" is never highlighted, even when the other side has
    // none.
    figure("VIP", shown.isVIP ? std::string("yes") : Colored(SaveConflictDialog::MUTED_COLOR, "-"));
}

// The warning on a dark strip like the panels': its orange does not read on the light window.
std::unique_ptr<Engine::Node> WarningStrip(const Engine::Assets& assets) {
    constexpr float MARGIN = 3;
    auto strip = std::make_unique<Engine::Image>("Warning");
    strip->SetColor(SaveConflictDialog::PanelColor);
    strip->SetRaycastTarget(false);
    Engine::Text& text =
        Line(*strip, "Text", "<color=#FFAA00>" + std::string(SaveConflictDialog::UNREADABLE_LINE) + "</color>", assets,
             Engine::HorizontalAlignment::Center, {MARGIN, MARGIN}, CONTENT_WIDTH - 2 * MARGIN);
    // Line turns wrapping off. It has to be on before the height is measured, or the result would
    // not allow for a text that breaks into several lines. The strip is then sized from the
    // measured text plus a margin above and below.
    text.SetWrapping(Engine::TextWrapping::Wrap);
    const float height = std::ceil(text.PreferredHeight());
    text.Rect().sizeDelta.y = height;
    strip->SetSize({CONTENT_WIDTH, height + 2 * MARGIN});
    return strip;
}

} // namespace

const Engine::Color SaveConflictDialog::PanelColor = Engine::Color::FromBytes(28, 44, 62, 255);
const Engine::Color SaveConflictDialog::PanelHeaderColor = Engine::Color::FromBytes(41, 64, 89, 255);

std::unique_ptr<Engine::Node> SaveConflictDialog::ComparisonPanels(const SaveSummary& cloud, const SaveSummary& device,
                                                                   const Engine::Assets& assets) {
    // With a side unread, nothing is compared: each side is measured against itself.
    const bool compare = cloud.detailsAvailable && device.detailsAvailable;
    // Rounded down to whole units. The device panel is placed from the right edge, so a lost
    // fraction widens the gap instead: a content width of 201 would give panels of 95 and a gap of
    // 11.
    const float width = std::floor((CONTENT_WIDTH - PANEL_SPACING) / 2);
    // One side with figures is enough to make both panels tall, which keeps their bottom edges
    // level.
    const float height = PanelHeight(cloud.detailsAvailable || device.detailsAvailable);
    auto row = std::make_unique<Engine::Node>("Panels");
    row->SetSize({CONTENT_WIDTH, height});
    Panel(*row, "Cloud", "CLOUD", cloud, compare ? device : cloud, 0, width, height, assets);
    Panel(*row, "Device", "THIS DEVICE", device, compare ? cloud : device, CONTENT_WIDTH - width, width, height,
          assets);
    return row;
}

DialogWindow* SaveConflictDialog::Show(const SaveSummary& cloud, const SaveSummary& device,
                                       std::function<void(SaveSide kept)> onChoice) {
    DialogSystem* system = DialogSystem::Instance();
    const Engine::Assets* assets =
        system != nullptr && system->GetScene() != nullptr ? system->GetScene()->GetAssets() : nullptr;
    // Without assets nothing opens and onChoice is not called, so the caller has to handle the
    // null result itself.
    if (assets == nullptr) {
        Engine::Log::Warning("[SaveConflictDialog] No dialog system to ask which save to keep");
        return nullptr;
    }
    std::vector<std::unique_ptr<Engine::Node>> content;
    content.push_back(ComparisonPanels(cloud, device, *assets));
    if (!cloud.detailsAvailable || !device.detailsAvailable) {
        content.push_back(WarningStrip(*assets));
    }
    // The first press answers; the window closes with it.
    auto shared = std::make_shared<std::function<void(SaveSide)>>(std::move(onChoice));
    // Both buttons copy this lambda, and the copies share one pointer, so an answer through either
    // button empties the callback for both.
    const auto choose = [shared](SaveSide kept) {
        // The callback is taken out and the shared one cleared before it is called. A second
        // press, or a press that arrives while the callback is still running, then finds nothing
        // to call.
        std::function<void(SaveSide)> tell = std::move(*shared);
        *shared = nullptr;
        if (tell) {
            tell(kept);
        }
    };
    const std::vector<ButtonData> buttons = {
        {false,
         "KEEP CLOUD",
         ButtonColor::Blue,
         [choose] { choose(SaveSide::Cloud); },
         {},
         DialogButtonType::Confirm,
         DialogButtonPostAction::Close},
        {false,
         "KEEP DEVICE",
         ButtonColor::Yellow,
         [choose] { choose(SaveSide::Device); },
         {},
         DialogButtonType::Confirm,
         DialogButtonPostAction::Close},
    };
    DialogWindow* window = DialogSystem::Dialog(HEADER, nullptr, std::move(content), buttons);
    // The call names no window, so it follows directly after the dialog is opened, while that one
    // is on top.
    DialogSystem::IgnoreBackOnTop();
    return window;
}

} // namespace Kivvy
