/*
 * Connects the game object to its cities. Locking, unlocking, costs and upgrade data are passed
 * straight to the world's city graph, while the remaining methods turn city-level requests into
 * wallet bookings and dialogs. Those translate the small enums of the city code into analytics
 * sinks, button presets and button colours, so that each choice is made in one place.
 */
#include "shell/Currency.h"
#include "shell/Game.h"
#include "ui/DialogSystem.h"

namespace Kivvy {

bool Game::UnlockCity(CityData& city, UnlockCityOptions options) {
    return world.cityGraph.UnlockCity(city, options);
}

void Game::LockCity(CityData& city) {
    world.cityGraph.LockCity(city);
}

void Game::OnCityLock() {
    world.cityGraph.OnCityLock();
}

Currency Game::GetUnlockCityCost(int cityCount) const {
    return world.cityGraph.GetUnlockCityCost(cityCount);
}

const CityUpgradeData* Game::GetCityUpgradeDataByCityType(CityType type) const {
    return world.cityGraph.GetCityUpgradeDataByCityType(type);
}

// A reason other than UpgradeCity is booked as a city unlock, so a new kind of spending needs its
// own case here. The result is the wallet's own answer.
bool Game::Spend(const Currency& price, CityWalletReason sink, const std::string& contextId) {
    const Analytics::Sink walletSink =
        sink == CityWalletReason::UpgradeCity ? Analytics::Sink::UpgradeCity : Analytics::Sink::CityUnlock;
    return saveData.playerWallet.SubstractCurrency(price, walletSink, contextId);
}

void Game::Add(const Currency& amount, CityWalletReason, const std::string& contextId) {
    // The only gain of the city operations is the refund of a closed city.
    saveData.playerWallet.AddCurrency(amount, Analytics::Source::CityClosing, contextId);
}

void Game::ShowNotice(const std::string& header, const std::string& text, NoticeButton button) {
    DialogSystem::TextDialog(
        header, text, {button == NoticeButton::Continue ? DialogSystem::CONTINUE_BUTTON : DialogSystem::OK_BUTTON});
}

void Game::AskConfirmation(const std::string& header, const std::string& text, const std::string& confirmLabel,
                           ConfirmButtonColor color, std::function<void()> onConfirm) {
    // The callback is moved into the button, which closes the dialog after a press. A colour other
    // than Yellow becomes Gray.
    ButtonData confirm{false,
                       confirmLabel,
                       color == ConfirmButtonColor::Yellow ? ButtonColor::Yellow : ButtonColor::Gray,
                       std::move(onConfirm),
                       {0, 0},
                       DialogButtonType::Confirm,
                       DialogButtonPostAction::Close};
    DialogSystem::TextDialog(header, text, {DialogSystem::NO_BUTTON, std::move(confirm)});
}

void Game::CloseAllDialogs() {
    DialogSystem::ClearStack();
}

std::string Game::PriceText(const Currency& price) {
    return price.ToString();
}

} // namespace Kivvy
