/*
 * Builds one costume card as a button with a figure, a name and a price row inside, and reports
 * clicks without acting on them. The constructor makes the parts, Load fills them with a look,
 * name and price, and SetState picks the colour and shows or hides the price. Load leaves the
 * state alone, so the caller sets it separately.
 */
#include "fleet/CostumeSelector.h"

#include "engine/render/Assets.h"
#include "engine/ui/Button.h"
#include "fleet/Dotling.h"
#include "shell/ExtensionMethods.h"

namespace Kivvy {

CostumeSelector::CostumeSelector(std::string name, const DotlingData* data, const Engine::Assets* assets)
    : Node(std::move(name)) {
    Rect().Place({0.5f, 0.5f}, {0, 0}, {WIDTH, HEIGHT});
    auto& press =
        AddChild<Engine::Button>("Button", assets != nullptr ? assets->Sprites().Find("dotlings/card") : nullptr);
    press.Rect().Stretch();
    press.SetType(Engine::ImageType::Sliced);
    (void)press.onClick.Add([this] { OnCostumeClick(); }); // the card owns its button
    button = &press;
    // The button doubles as the card's background, so SetState tints the button itself.
    background = &press;

    auto& figure = press.AddChild<Dotling>("Driver", data, assets, DotlingLook{});
    figure.Rect().Place({0.5f, 1}, {0, -2}, {Dotling::WIDTH, Dotling::HEIGHT});
    figure.Rect().pivot = {0.5f, 1};
    driver = &figure;

    auto& label = press.AddChild<Engine::Text>("Name");
    // The name spans 19 to 28 below the top edge. The price row's top is 12 above the bottom, also
    // 28 down a card of 40, so the two meet without overlapping.
    label.Rect().Place({0.5f, 1}, {0, -19}, {WIDTH - 2, 9});
    label.Rect().pivot = {0.5f, 1};
    label.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    label.SetWrapping(Engine::TextWrapping::NoWrap);
    label.SetColor(Engine::Color::FromArgb(0xFF1B1721u));
    label.SetRaycastTarget(false);
    nameLabel = &label;

    auto& prices = press.AddChild<Engine::Node>("Price");
    prices.Rect().Place({0.5f, 0}, {0, 3}, {WIDTH - 4, 9});
    prices.Rect().pivot = {0.5f, 0};
    // The currency's icon left of the middle, the amount right of it.
    auto& icon = prices.AddChild<Engine::Text>("Icon");
    icon.Rect().Place({0.5f, 0.5f}, {-1, 0}, {12, 9});
    icon.Rect().pivot = {1, 0.5f};
    icon.SetAlignment(Engine::HorizontalAlignment::Right, Engine::VerticalAlignment::Middle);
    icon.SetWrapping(Engine::TextWrapping::NoWrap);
    icon.SetRaycastTarget(false);
    priceIcon = &icon;
    auto& amount = prices.AddChild<Engine::Text>("Amount");
    // Width is 66 / 2 - 3 = 30; starting 1 right of the middle, it ends at 31, the edge of the
    // 62-wide row.
    amount.Rect().Place({0.5f, 0.5f}, {1, 0}, {WIDTH / 2 - 3, 9});
    amount.Rect().pivot = {0, 0.5f};
    amount.SetAlignment(Engine::HorizontalAlignment::Left, Engine::VerticalAlignment::Middle);
    amount.SetWrapping(Engine::TextWrapping::NoWrap);
    amount.SetColor(Engine::Color::FromArgb(0xFFF4EEE1u));
    amount.SetRaycastTarget(false);
    priceLabel = &amount;
    priceContainer = &prices;
    // Must come last, as it uses the background and price row set above.
    SetState(CostumeState::Unselected);
}

void CostumeSelector::Load(const DotlingLook& look, std::string name, std::optional<Currency> cost) {
    // Kept because the screen reads the costume and its id back from the card.
    outfit = look;
    driver->SetWholeDotling(look);
    priceLabel->SetText(cost ? std::to_string(cost->Amount) : std::string());
    priceIcon->SetText(cost ? ExtensionMethods::GetCurrencyIcon(cost->Type) : std::string());
    nameLabel->SetText(name);
    // Moved only after the label has taken its text.
    costumeName = std::move(name);
    price = cost;
}

void CostumeSelector::SetState(CostumeState value) {
    state = value;
    // A price given to Load stays stored while hidden, so it reappears if the card is locked
    // again.
    priceContainer->SetActive(value == CostumeState::Locked);
    switch (value) {
    case CostumeState::Selected:
        background->SetColor(backgroundSelectedColor);
        break;
    case CostumeState::Locked:
        background->SetColor(backgroundLockedColor);
        break;
    default:
        background->SetColor(backgroundUnselectedColor);
        break;
    }
}

void CostumeSelector::OnCostumeClick() {
    onCostumeSelection.Raise(*this);
}

} // namespace Kivvy
