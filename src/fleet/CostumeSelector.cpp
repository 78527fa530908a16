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
    background = &press;

    auto& figure = press.AddChild<Dotling>("Driver", data, assets, DotlingLook{});
    figure.Rect().Place({0.5f, 1}, {0, -2}, {Dotling::WIDTH, Dotling::HEIGHT});
    figure.Rect().pivot = {0.5f, 1};
    driver = &figure;

    auto& label = press.AddChild<Engine::Text>("Name");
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
    auto& amount = prices.AddChild<Engine::Text>("Amount");
    amount.Rect().Stretch();
    amount.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    amount.SetWrapping(Engine::TextWrapping::NoWrap);
    amount.SetColor(Engine::Color::FromArgb(0xFFF4EEE1u));
    amount.SetRaycastTarget(false);
    priceLabel = &amount;
    priceContainer = &prices;
    SetState(CostumeState::Unselected);
}

void CostumeSelector::Load(const DotlingLook& look, std::string name, std::optional<Currency> cost) {
    outfit = look;
    driver->SetWholeDotling(look);
    priceLabel->SetText(cost ? ExtensionMethods::GetCurrencyIcon(cost->Type) + " " + std::to_string(cost->Amount)
                             : std::string());
    nameLabel->SetText(name);
    costumeName = std::move(name);
    price = cost;
}

void CostumeSelector::SetState(CostumeState value) {
    state = value;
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
