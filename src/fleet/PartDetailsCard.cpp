/*
 * Turns the rarity of the part's truck into a look and the part's numbers into labels, then waits
 * for a tap. ShowCardDetails draws everything in one pass, so a later change to the part needs
 * another call to reach an open card. The caller's action rests in onClose until OnClick hides the
 * card and runs it once. Images, bar and arrow that are gone are skipped, and the rest is still
 * drawn.
 */
#include "fleet/PartDetailsCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "fleet/Truck.h"
#include "fleet/TruckDetail.h"
#include "fleet/VehiclePart.h"
#include "ui/ProgressBar.h"

namespace Kivvy {
namespace {

// Clamped first, so a colour outside 0 to 1 still gives two hex digits; 0.5 becomes 127.5, rounds
// to 128 and prints as 80.
int Channel(float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

PartDetailsCard::PartDetailsCard(std::string name) : Engine::Node(std::move(name)) {
    SetActive(false);
}

const RarityData& PartDetailsCard::Style(VehicleRarity rarity) const {
    switch (rarity) {
    case VehicleRarity::Rare:
        return rare;
    case VehicleRarity::Epic:
    case VehicleRarity::Legendary:
        return epic;
    case VehicleRarity::Common:
        break;
    }
    return common;
}

std::string PartDetailsCard::TruckText(const std::string& truckName, Engine::Color color) {
    // Six digits and the closing null take seven of the eight characters.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", Channel(color.r), Channel(color.g), Channel(color.b));
    return "For\n<color=#" + std::string(hex) + ">" + truckName + "</color>";
}

void PartDetailsCard::ShowCardDetails(VehiclePart& part, int count, std::function<void()> onContinue) {
    const Truck* owner = part.owner;
    // A part without a truck gets the common look and an empty truck name.
    const RarityData& style = Style(owner != nullptr ? owner->rarity : VehicleRarity::Common);
    TruckDetail::SetLabelText(partName, part.name);
    TruckDetail::SetLabelText(truckText,
                              TruckText(owner != nullptr ? owner->vehicleName : std::string(), style.truckTextColor));
    if (Engine::Image* band = ribbon.Get()) {
        band->SetColor(style.ribbonColor);
    }
    // A rarity without a sprite of its own keeps the one already shown, perhaps from an earlier
    // card.
    if (Engine::Image* back = background.Get(); back != nullptr && style.backgroundSprite != nullptr) {
        back->SetSprite(style.backgroundSprite);
    }
    if (Engine::Image* glow = backlight.Get(); glow != nullptr && style.backlightSprite != nullptr) {
        glow->SetSprite(style.backlightSprite);
    }
    if (Engine::Image* image = partImage.Get()) {
        image->SetSprite(assets != nullptr ? assets->Sprites().Find(part.icon) : nullptr);
    }
    TruckDetail::SetLabelText(countLabel, "x" + std::to_string(count));
    TruckDetail::SetLabelText(levelLabel, std::to_string(part.Level()));
    const bool top = part.IsMaxLevel();
    const int cost = part.NextUpgradeDuplicateCost();
    if (ProgressBar* bar = progressBar.Get()) {
        // The top level or a cost of zero fills the bar, which also avoids a division by zero; 5
        // duplicates of 20 give 0.25.
        bar->SetRatio(top || cost <= 0 ? 1.0f : static_cast<float>(part.Duplicates()) / static_cast<float>(cost));
    }
    TruckDetail::SetLabelText(progressText,
                              top ? "Max lvl" : std::to_string(part.Duplicates()) + "/" + std::to_string(cost));
    if (Engine::Node* arrow = upgradeArrow.Get()) {
        arrow->SetActive(!top && part.Duplicates() >= cost);
    }
    onClose = std::move(onContinue);
    SetActive(true);
}

void PartDetailsCard::OnClick() {
    SetActive(false);
    // Moved out first: the action may show this card again with a new one.
    std::function<void()> action = std::move(onClose);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    onClose = nullptr;
    if (action) {
        action();
    }
}

} // namespace Kivvy
