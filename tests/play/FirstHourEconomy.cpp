// The economy of the game, played on after the first hour: a Zindo pack bought through the local test store and a
// daily deal, a special offer, the ad ladder with its video, the lucky wheel once the remote configuration has
// switched it on, and the season pass.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/KivvyApp.h"
#include "economy/DailyDealsMechanic.h"
#include "economy/HorizontalLuckyWheelView.h"
#include "economy/LuckyWheelSave.h"
#include "economy/LuckyWheelViewController.h"
#include "economy/SpecialOffer.h"
#include "economy/SpecialOffersSystem.h"
#include "economy/VehiclePartDailyDealData.h"
#include "engine/core/Paths.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "fleet/Truck.h"
#include "fleet/TruckState.h"
#include "fleet/PartDetailsCard.h"
#include "fleet/PartsChestPopup.h"
#include "fleet/VehiclePart.h"
#include "platform/LocalCloud.h"
#include "play/FirstHour.h"
#include "progression/KivvyPassData.h"
#include "shell/Game.h"
#include "shell/ProgressionPoints.h"
#include "shell/SaveData.h"
#include "ui/DialogWindow.h"
#include "ui/KivvyPass.h"
#include "ui/KivvyPassLevelView.h"
#include "ui/KivvyPassRewardView.h"
#include "ui/RewardedVideoPlaceholder.h"
#include "ui/Screen.h"
#include "ui/Shop.h"
#include "ui/ShopCurrencyButton.h"
#include "ui/SpecialOfferPopup.h"
#include "ui/WatchAds.h"
#include "world/City.h"

namespace KivvyPlay {
namespace {

// Plays the economy as a player would: each step presses nodes of the running game, lets frames
// pass and then compares the wallet, the save data or the active screen with what it noted before
// the press. Pointers are dereferenced right after the Require that tests them, so the steps
// depend on a failed Require not returning. SwitchOnWheelAndPass has to come before LuckyWheel and
// SeasonPass, because it publishes what they play. Steps that restart the game move the shared
// clock by hand, and references into the game taken before a restart must not be used after it.
constexpr const char* MENU = "Canvas/Game/City/SafeArea/GameMenu/";

// A file that cannot be opened gives an empty string, not an error, so the caller has to test the
// result. Binary mode keeps the bytes as they are on disk.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first of the day's deals not bought yet; -1 when none is on offer.
int DealOnOffer(Kivvy::Game& game) {
    const Kivvy::VehiclePartDailyDealData* deals = game.dailyDealsMechanic.Data();
    const Kivvy::Shop* shop = game.GetScreen<Kivvy::Shop>();
    if (deals == nullptr || shop == nullptr) {
        return -1;
    }
    // The same index reads both the shop's tiles and the deal arrays, so the shorter of the two
    // sets the limit. With two tiles and three deals, only slots 0 and 1 are looked at.
    const int slots = std::min(static_cast<int>(shop->vehiclePartsDailyDeals.size()),
                               Kivvy::VehiclePartDailyDealData::DEAL_COUNT);
    for (int index = 0; index < slots; ++index) {
        const auto i = static_cast<std::size_t>(index);
        // A slot counts only with a named part that is not bought yet. If slot 0 is bought and
        // slot 1 holds a part, the result is 1.
        if (deals->vehicleParts[i].has_value() && !deals->vehicleParts[i]->empty() && !deals->purchased[i]) {
            return index;
        }
    }
    return -1;
}

} // namespace

// --- the shop ---

void FirstHour::Answer(std::string_view header, std::string_view button, const std::string& shot) {
    // The header is compared before anything is pressed, so an unexpected dialog stops the play
    // here and does not get an answer meant for another one.
    Kivvy::DialogWindow* top = TopDialog();
    Require(top != nullptr && top->Header() == header, "the dialog \"" + std::string(header) + "\" asks");
    Shot(shot + ".png");
    PressDialogButton(button);
    Frame(0.3);
    // The answer may bring further dialogs, such as a receipt. They are closed here so that the
    // caller can go on with the screen underneath.
    CloseDialogs(shot + "_after");
}

// Works from a screen that shows the game menu. The active screen is compared with the shop
// itself, because the shop object can exist without being the one shown.
Kivvy::Shop& FirstHour::OpenShop(const std::string& shot) {
    Kivvy::Game& game = TheGame();
    Require(Press(Node(std::string(MENU) + "Bar/Shop")), "the menu's shop button");
    Frame(0.3);
    auto* shop = game.GetScreen<Kivvy::Shop>();
    Require(shop != nullptr && game.activeScreen.Get() == shop, "the shop opens");
    Shot(shot + ".png");
    return *shop;
}

// Expects the shop to be open already and leaves it open, so BuyPassLevel can call it several
// times in a row.
void FirstHour::BuyZindoPack(const std::string& shot) {
    Kivvy::Shop& shop = *TheGame().GetScreen<Kivvy::Shop>();
    Require(!shop.zindoOffers.empty() && shop.zindoOffers.front().button.Get() != nullptr, "the shop sells Zindo");
    Kivvy::ShopCurrencyButton& pack = *shop.zindoOffers.front().button.Get();
    // Read before the press, since the check at the end is exact: with 50 Zindo and a pack of 100
    // the wallet must hold 150. Anything else paying or taking Zindo in between would fail it.
    const std::int64_t before = Amount(Kivvy::CurrencyType::Zindo);
    Require(pack.button.Get() != nullptr && Press(*pack.button.Get()), "the first Zindo pack's price takes the press");
    Frame(0.2);
    Answer("LOCAL TEST STORE", "BUY", shot + "_store");
    Expect(Amount(Kivvy::CurrencyType::Zindo) == before + shop.zindoOffers.front().reward.Amount,
           "the bought pack's Zindo is in the wallet");
}

void FirstHour::ShopPurchase() {
    Say("shop purchase: " + std::to_string(Amount(Kivvy::CurrencyType::Zindo)) + " zindo");
    OpenShop("shop");
    BuyZindoPack("shop_pack");
    Shot("shop_pack_done.png");
    BackToCity();
}

// --- offers and ads ---

void FirstHour::SpecialOfferPopup() {
    Say("special offer");
    Kivvy::Game& game = TheGame();
    Kivvy::SpecialOffersSystem* offers = game.SpecialOffers();
    Require(offers != nullptr && !offers->CurrentlyVisibleSpecialOffers().empty(), "a special offer is on show");
    auto* popup = game.GetScreen<Kivvy::SpecialOfferPopup>();
    Require(popup != nullptr, "the game has the offer popup");
    // The offer may already be open when this step starts, and then the menu button must not be
    // pressed. Both ways meet at the Require below.
    if (game.activeScreen.Get() != popup) {
        // Not opened by itself at this start: the menu's offer button opens it.
        Engine::Node& button = Node(std::string(MENU) + "SpecialOffer");
        Require(button.ActiveInHierarchy(), "the menu shows the offer button");
        Shot("special_offer_menu.png");
        Require(Press(button), "the menu's offer button takes the press");
        Frame(0.3);
    }
    Require(game.activeScreen.Get() == popup && popup->Offer() != nullptr, "the offer opens in its popup");
    Kivvy::SpecialOffer& offer = *popup->Offer();
    Say("offer " + offer.offerId + " \"" + offer.offerTitle + "\"");
    Shot("special_offer_popup.png");
    // One amount for each reward, in the order of the offer's rewards, taken before the purchase
    // so that the loop below can compare index by index.
    std::vector<std::int64_t> before;
    for (const Kivvy::Currency& reward : offer.rewards) {
        before.push_back(Amount(reward.Type));
    }
    Kivvy::ShopCurrencyButton* tile = popup->specialOfferButton.Get();
    Require(tile != nullptr && tile->button.Get() != nullptr && Press(*tile->button.Get()),
            "the offer's price takes the press");
    Frame(0.2);
    Answer("LOCAL TEST STORE", "BUY", "special_offer_store");
    Expect(offer.OfferCurrentState == Kivvy::SpecialOfferState::purchased, "the bought offer rests");
    // The comparison is "at least" because of repeated currencies. With 500 coins and two rewards
    // of 100 coins, both noted amounts are 500 and the wallet ends at 700, while each turn asks
    // for 600 or more.
    for (std::size_t index = 0; index < offer.rewards.size(); ++index) {
        // Two rewards of one currency add up.
        Expect(Amount(offer.rewards[index].Type) >= before[index] + offer.rewards[index].Amount,
               "the offer's " + offer.rewards[index].ToString() + " is in the wallet");
    }
    Expect(game.activeScreen.Get() != popup, "the popup closes once its offer is bought");
    BackToCity();
    Shot("special_offer_done.png");
}

// Looks the video up anew on every call and gives null when none is playing. The callers ask again
// after each wait and keep no pointer, because the video can be gone after any frame.
Kivvy::RewardedVideoPlaceholder* FirstHour::Video() {
    return host->Scenes()->PersistentScene().Root().FindInChildren<Kivvy::RewardedVideoPlaceholder>();
}

// Runs one rung from start to end: open the ladder, wait for a video, watch it until it is earned,
// close it and check that both the rung and the wallet moved. It starts and ends on the city
// screen.
void FirstHour::AdLadder() {
    Say("ad ladder");
    Kivvy::Game& game = TheGame();
    Kivvy::City& city = *game.GetScreen<Kivvy::City>();
    Require(game.activeScreen.Get() == &city, "the city screen is shown");
    Require(Press(Descendant(city, "WatchAds")), "the city screen's free rewards button");
    Frame(0.3);
    auto* ads = game.GetScreen<Kivvy::WatchAds>();
    Require(ads != nullptr && game.activeScreen.Get() == ads, "the ad ladder opens");
    Shot("ads_ladder.png");
    // This is the index of the next rung to claim. When it equals the number of buttons the ladder
    // is used up for the day, and the Require below stops the play before the index is used.
    const int rung = game.saveData.progressiveAdsData.rewardIndex;
    Require(rung < static_cast<int>(ads->adRewardButtons.size()), "a rung of the ladder is left today");
    const Kivvy::CurrencyWithLevelMultiplier* reward = ads->RewardOf(rung);
    Require(reward != nullptr, "the rung pays something");
    // The currency and its amount are noted before the video, as the ladder moves to another rung
    // once this one is paid.
    const Kivvy::CurrencyType type = reward->currency.Type;
    const std::int64_t before = Amount(type);
    // Videos are not always in stock: a failed load is tried again once a minute, so the player waits for one.
    for (int second = 0; second < 600 && !Kivvy::AdsManager::HasRewardedAd(); ++second) {
        Frame(1.0);
    }
    Require(Kivvy::AdsManager::HasRewardedAd(), "a video is ready within ten minutes");
    Engine::Button* button = ads->adRewardButtons[static_cast<std::size_t>(rung)].Get();
    Require(button != nullptr && Press(*button), "the rung's button takes the press");
    // The video needs some frames to appear after the press. The wait ends as soon as it is there,
    // or after 30 turns of 0.1, which is 3 seconds.
    for (int frame = 0; frame < 30 && Video() == nullptr; ++frame) {
        Frame(0.1);
    }
    Require(Video() != nullptr, "the rung plays a video");
    Frame(1.0);
    Shot("ads_video.png");
    // Waits up to 120 seconds for the reward to be earned. The loop also ends if the video
    // disappears early, so the Require after it tests for both the video and the earned reward.
    for (int second = 0; second < 120 && Video() != nullptr && !Video()->Earned(); ++second) {
        Frame(1.0);
    }
    Require(Video() != nullptr && Video()->Earned(), "the video plays to its end");
    Shot("ads_video_watched.png");
    Engine::Node* close = Video()->FindChild("Close");
    Require(close != nullptr, "the video has its close button");
    // The press closes the video, so only its effects tell whether it landed.
    (void)Press(*close);
    Frame(0.3);
    Require(Video() == nullptr, "the video's close button closes it");
    CloseDialogs("ads_reward");
    Expect(game.saveData.progressiveAdsData.rewardIndex == rung + 1, "the ladder climbs a rung");
    // Only growth is checked, because the exact payout is not worked out here.
    Expect(Amount(type) > before, "the rung's reward is in the wallet");
    Shot("ads_ladder_after.png");
    Require(Press(Descendant(*ads, "Close")), "the ladder's close button");
    Frame(0.3);
    Expect(game.activeScreen.Get() == &city, "closing the ladder leads back to the city");
}

// --- the remote configuration, the wheel and the pass ---

void FirstHour::SwitchOnWheelAndPass() {
    // The game is closed first, the two values are written to its cloud file, and the next launch
    // then starts with them. LuckyWheel and SeasonPass rely on this having happened.
    Say("remote configuration: the wheel and the pass season");
    QuitTheGame();
    // What `remote-config set KEY - < FILE` does, into the cloud file this game reads.
    const std::filesystem::path payloads = Engine::Paths::AssetsFolder() / "remote-config";
    const std::string wheel = ReadText(payloads / "lucky_wheel_config.json");
    // The shipped season's window is the calendar's; the play's clock stands elsewhere, so the operator publishes
    // the same season with a window around today.
    nlohmann::json season = nlohmann::json::parse(ReadText(payloads / "kivvy_pass_season.json"), nullptr, false);
    // The parse above is told not to throw, so a missing or malformed season file gives a
    // discarded value that is not an object. This one line therefore catches bad input from both
    // files before anything is published.
    Require(!wheel.empty() && season.is_object(), "the remote-configuration payloads are in the assets");
    // The window runs from the day before the clock's date to 30 days after it. On 10 March it
    // starts on 9 March and ends on 9 April, so today is well inside it, also after the small step
    // of the clock below.
    season["startUtc"] = wall.UtcNow().Date().AddDays(-1).ToRoundTripString();
    season["endUtc"] = wall.UtcNow().Date().AddDays(30).ToRoundTripString();
    {
        // The inner block ends the life of this cloud handle before Launch, so the play does not
        // hold the file open while the game starts on it.
        auto cloud = Platform::LocalCloud::Open(Platform::LocalCloud::DefaultFile());
        Require(static_cast<bool>(cloud), "the local cloud file opens");
        Require(static_cast<bool>((*cloud)->SetRemoteConfigValue("lucky_wheel_config", wheel)),
                "the wheel's payload is published");
        Require(static_cast<bool>((*cloud)->SetRemoteConfigValue("kivvy_pass_season", season.dump())),
                "the season's payload is published");
    }
    wall.Advance(Engine::TimeSpan::FromMinutes(10));
    Launch();
    Boot(false);
    Frame(1.0);
    Shot("remote_config_start.png");
}

// Clears what may open by itself after a start or after the wheel closes. The wheel is handled
// first and through its controller, because the loop below only looks at the active screen.
void FirstHour::ClosePopups(const std::string& shot) {
    Kivvy::Game& game = TheGame();
    Kivvy::LuckyWheelViewController* wheel = game.luckyWheelViewController.Get();
    if (wheel != nullptr && wheel->IsOpen() && wheel->View()->closeButton.Get() != nullptr) {
        Say("the wheel opened by itself");
        Shot(shot + "_wheel.png");
        Require(Press(*wheel->View()->closeButton.Get()), "the wheel's close button");
        Frame(0.3);
    }
    // Each turn closes dialogs first, then one popup screen, and returns as soon as the active
    // screen is no popup. With two popups, turns 0 and 1 close them and turn 2 returns. Four turns
    // are the limit, so a popup that keeps coming back cannot hold the play forever.
    for (int popups = 0; popups < 4; ++popups) {
        CloseDialogs(shot);
        Kivvy::Screen* screen = game.activeScreen.Get();
        if (screen == nullptr || !screen->ActAsPopup()) {
            return;
        }
        Say("popup " + screen->ToString());
        Shot(shot + "_popup_" + std::to_string(popups) + ".png");
        Require(Press(Descendant(*screen, "Close")), "the popup's close button");
        Frame(0.3);
    }
    Require(!game.activeScreen.Get()->ActAsPopup(), "the popups can be closed");
}

// Needs the wheel published by SwitchOnWheelAndPass and at least one ticket. It spins once and
// compares the tickets and the wallet before and after.
void FirstHour::LuckyWheel() {
    Say("lucky wheel");
    Kivvy::Game& game = TheGame();
    Kivvy::LuckyWheelViewController* controller = game.luckyWheelViewController.Get();
    Require(controller != nullptr && controller->View() != nullptr, "the game has the wheel");
    Kivvy::HorizontalLuckyWheelView& view = *controller->View();
    Require(controller->WheelIsBuilt(), "the published wheel is built");
    Kivvy::LuckyWheelSave& save = *game.saveData.luckyWheel;
    // The first start of the day opens the wheel by itself; else its button does.
    if (!controller->IsOpen()) {
        Engine::Button* button = controller->luckyWheelButton.Get();
        Require(button != nullptr && button->ActiveInHierarchy(), "the wheel's button is shown");
        Shot("wheel_button.png");
        Require(Press(*button), "the wheel's button takes the press");
        Frame(0.3);
    } else {
        Say("the wheel opened by itself");
    }
    Require(controller->IsOpen(), "the wheel opens");
    Shot("wheel.png");
    const int tickets = save.TicketsCount;
    Say("wheel tickets: " + std::to_string(tickets));
    Require(tickets > 0, "the first-run tickets are given");
    // The spin may pay any of these currencies, and the play does not know which. The sum has no
    // meaning as money, but it grows with any of them: 300 coins, 20 Zindo, 5 scrap and 1 key make
    // 326, and a win of 10 scrap makes it 336.
    const auto purse = [this] {
        return Amount(Kivvy::CurrencyType::Coins) + Amount(Kivvy::CurrencyType::Zindo) +
               Amount(Kivvy::CurrencyType::Scrap) + Amount(Kivvy::CurrencyType::CityKeys);
    };
    const std::int64_t before = purse();
    Require(view.spinButton.Get() != nullptr && Press(*view.spinButton.Get()), "the spin button takes the press");
    Frame(0.5);
    Expect(view.IsSpinning(), "the wheel spins");
    Shot("wheel_spinning.png");
    // Goes frame by frame so that it stops soon after the wheel does. The limit of 3600 frames
    // turns a wheel that never stops into a failure at the Require below and not an endless loop.
    for (int frame = 0; frame < 60 * 60 && view.IsSpinning(); ++frame) {
        Frame();
    }
    Require(!view.IsSpinning(), "the wheel stops");
    Frame(0.5);
    Require(view.rewardPopup.Get() != nullptr && view.rewardPopup->ActiveInHierarchy(), "the wheel shows its reward");
    Shot("wheel_reward.png");
    Expect(save.TicketsCount == tickets - 1, "the spin costs a ticket");
    Expect(purse() > before, "the wheel's reward is in the wallet");
    // The reward popup is answered before the wheel's own close button is pressed, in the order a
    // player meets them.
    Require(view.continueButton.Get() != nullptr && Press(*view.continueButton.Get()), "the reward's continue button");
    Frame(0.3);
    Shot("wheel_after.png");
    Require(view.closeButton.Get() != nullptr && Press(*view.closeButton.Get()), "the wheel's close button");
    Frame(0.3);
    Expect(!controller->IsOpen(), "the wheel closes");
    ClosePopups("wheel_closed");
}

// Sends the first truck on jobs until the condition holds. The condition is tested before each
// job, so nothing is driven when it already holds, and once more at the end, so running out of
// jobs is a failure.
void FirstHour::DriveUntil(const std::function<bool()>& done, const std::string& prefix, int jobs) {
    Kivvy::Truck& truck = FirstTruck();
    // The flag is shared with the other steps, so it is set only for the jobs and put back before
    // the final check.
    quietShots = true;
    for (int job = 0; job < jobs && !done(); ++job) {
        const std::string name = prefix + "_" + std::to_string(job);
        const Trip trip = SendOnJob(name);
        WaitForArrival(truck, name + "_arrival");
        // At least the payout must have arrived: with 1000 before and a reward of 250, the wallet
        // must hold 1250 or more. Other income during the trip does not fail the check.
        Expect(Amount(trip.rewardType) >= trip.before + trip.reward, "the job's payout is in the wallet");
    }
    quietShots = false;
    Require(done(), "the player earns it on the road: " + prefix);
}

// The level rows must be built as well as the screen shown, because the callers go straight on to
// read them from the returned pass.
Kivvy::KivvyPass& FirstHour::OpenPass(const std::string& shot) {
    Kivvy::Game& game = TheGame();
    Require(Press(Node(std::string(MENU) + "Bar/KivvyPass")), "the menu's pass button");
    Frame(0.3);
    auto* pass = game.GetScreen<Kivvy::KivvyPass>();
    Require(pass != nullptr && game.activeScreen.Get() == pass && pass->LevelsBuilt(), "the pass opens");
    Shot(shot + ".png");
    return *pass;
}

void FirstHour::OpenPartsChest(const std::string& shot) {
    Kivvy::Game& game = TheGame();
    auto* chest = game.GetScreen<Kivvy::PartsChestPopup>();
    Require(chest != nullptr && game.activeScreen.Get() == chest, "the parts come in their crate");
    Shot(shot + ".png");
    // Each turn looks at what the crate shows now and taps that, so the number of parts need not
    // be known. The loop ends when the crate is no longer the active screen, and 30 taps are the
    // limit.
    for (int taps = 0; taps < 30 && game.activeScreen.Get() == chest; ++taps) {
        Engine::Node* ok = chest->okButton.Get();
        Kivvy::PartDetailsCard* card = chest->detailsCard.Get();
        // The OK button is tried before the card, so once it is shown it is pressed even if a card
        // is still visible.
        if (ok != nullptr && ok->ActiveInHierarchy()) {
            Shot(shot + "_all.png");
            Require(Press(*ok), "the crate's OK button");
        } else if (card != nullptr && card->ActiveInHierarchy()) {
            Shot(shot + "_card_" + std::to_string(taps) + ".png");
            Require(Press(Descendant(*card, "Face")), "the part's card takes the tap");
        } else {
            Require(Press(Descendant(*chest, "Crate")), "the crate takes the tap");
        }
        Frame(0.5);
    }
    Require(game.activeScreen.Get() != chest, "the crate closes once every part was shown");
}

// Goes through every row, the free tile before the premium one, and claims what is open. Claimed
// tiles are skipped, so it can be called again after a level or the premium track was bought. The
// pass must be the open screen.
void FirstHour::ClaimPassRewards(Kivvy::KivvyPass& pass, const std::string& shot) {
    Kivvy::KivvyPassData& record = TheGame().saveData.kivvyPassData;
    for (const auto& row : pass.LevelViews()) {
        for (const bool premium : {false, true}) {
            Kivvy::KivvyPassRewardView* tile = row.Get() == nullptr ? nullptr
                                               : premium            ? row->PremiumTile()
                                                                    : row->FreeTile();
            // A premium tile is passed over until the track is bought, even if its state says
            // unclaimed. A row without a tile on this track is passed over too.
            if (tile == nullptr || tile->State() != Kivvy::KivvyPassRewardState::Unclaimed ||
                (premium && !record.unlocked)) {
                continue;
            }
            const int level = row->Level();
            const std::string name = shot + "_level_" + std::to_string(level) + (premium ? "_premium" : "_free");
            Say("claiming the pass's " + std::string(premium ? "premium" : "free") + " reward of level " +
                std::to_string(level));
            Require(tile->rewardButton.Get() != nullptr && pass.scrollView.Get() != nullptr, "the tile has its button");
            BringIntoView(*tile->rewardButton.Get(), *pass.scrollView.Get());
            Require(Press(*tile->rewardButton.Get()), "the pass's reward takes the press");
            Frame(0.3);
            // A reward of parts opens the crate as a screen of its own over the pass. It has to be
            // emptied before the dialogs are dealt with and the next tile is pressed.
            if (TheGame().activeScreen.Get() == TheGame().GetScreen<Kivvy::PartsChestPopup>()) {
                OpenPartsChest(name + "_parts");
            }
            // The length before closing is also the index of the first dialog closed next: with 7
            // seen so far, that one is entry 7. If no dialog came, the length stays the same and
            // the entry is not read.
            const std::size_t seen = dialogsSeen.size();
            CloseDialogs(name);
            if (dialogsSeen.size() > seen && dialogsSeen[seen] == "Parts unclaimed") {
                // Parts go only to trucks that take them; the reward waits for one.
                Expect(tile->State() == Kivvy::KivvyPassRewardState::Unclaimed, "a refused reward stays to claim");
                continue;
            }
            // The two tracks keep separate claims in the save, so one level can be claimed on one
            // and open on the other. The save and the tile are both checked, since either could
            // change without the other.
            const auto& claims = premium ? record.premiumRewardsClaimed : record.freeRewardsClaimed;
            Expect(Kivvy::KivvyPass::IsClaimed(claims, level), "the pass's reward is claimed");
            Expect(tile->State() == Kivvy::KivvyPassRewardState::Claimed, "the tile shows the reward claimed");
        }
    }
}

// Two dialogs follow each other: the game's own premium offer, then the test store's question. The
// level is noted first because the purchase is expected to raise it.
void FirstHour::BuyPremiumPass(Kivvy::KivvyPass& pass) {
    Kivvy::Game& game = TheGame();
    const int level = game.KivvyPassXP()->CurrentLevel();
    Require(pass.activateButton.Get() != nullptr && Press(*pass.activateButton.Get()), "the pass's premium offer");
    Frame(0.3);
    Kivvy::DialogWindow* offer = TopDialog();
    Require(offer != nullptr && offer->Header() == "Get kivvy pass", "the premium offer opens");
    Shot("pass_premium_offer.png");
    PressDialogButton("GET PREMIUM");
    Frame(0.2);
    Answer("LOCAL TEST STORE", "BUY", "pass_premium_store");
    Expect(game.saveData.kivvyPassData.unlocked, "the premium track is the player's");
    Expect(game.KivvyPassXP()->CurrentLevel() > level, "the premium track brings levels at once");
    Shot("pass_premium.png");
}

void FirstHour::BuyPassLevel(const std::string& shot) {
    Kivvy::Game& game = TheGame();
    // A level costs Zindo; the player buys Zindo in the shop when short.
    const std::int64_t cost = Kivvy::KivvyPass::KIVVY_PASS_LEVELUP_COST.Amount;
    // The shop is a different screen, so the trip leaves the pass and has to open it again before
    // a level row can be pressed. With enough Zindo the pass simply stays open.
    if (Amount(Kivvy::CurrencyType::Zindo) < cost) {
        BackToCity();
        OpenShop(shot + "_shop");
        // Buys only as many packs as needed. With a cost of 100, a wallet of 30 and packs of 50,
        // the amounts go 30, 80, 130 and two packs are bought.
        for (int packs = 0; packs < 4 && Amount(Kivvy::CurrencyType::Zindo) < cost; ++packs) {
            BuyZindoPack(shot + "_shop_pack_" + std::to_string(packs));
        }
        BackToCity();
        (void)OpenPass(shot + "_pass");
    }
    Kivvy::KivvyPass& pass = *game.GetScreen<Kivvy::KivvyPass>();
    Require(Amount(Kivvy::CurrencyType::Zindo) >= cost, "the player has the Zindo for a pass level");
    const int level = game.KivvyPassXP()->CurrentLevel();
    // Noted after any trip to the shop, so the exact check at the end sees the level's price
    // alone.
    const std::int64_t zindo = Amount(Kivvy::CurrencyType::Zindo);
    Require(level < static_cast<int>(pass.LevelViews().size()), "a pass level is left to buy");
    // Rows are indexed from 0, so the current level used as an index gives the row after it. At
    // level 3 that is the fourth row. At the last level there is no such row, which the Require
    // above rules out.
    Kivvy::KivvyPassLevelView* next = pass.LevelViews()[static_cast<std::size_t>(level)].Get();
    Require(next != nullptr && next->levelUpButton.Get() != nullptr && next->levelUpButton->ActiveInHierarchy() &&
                pass.scrollView.Get() != nullptr,
            "the next level offers its purchase");
    BringIntoView(*next->levelUpButton.Get(), *pass.scrollView.Get());
    Require(Press(*next->levelUpButton.Get()), "the level purchase takes the press");
    Frame(0.3);
    Answer("Level purchase", "Confirm", shot + "_question");
    Expect(game.KivvyPassXP()->CurrentLevel() == level + 1, "the pass is a level up");
    Expect(Amount(Kivvy::CurrencyType::Zindo) == zindo - cost, "the level is paid in Zindo");
    Shot(shot + "_done.png");
}

// Needs the season published by SwitchOnWheelAndPass. The player first drives up to the level that
// opens the pass, then claims, buys one level and claims again.
void FirstHour::SeasonPass() {
    Say("season pass");
    Kivvy::Game& game = TheGame();
    Expect(game.kivvyPassSeasonRunning, "the published season runs");
    // The pass opens from level 3 on.
    DriveUntil([this] { return TheGame().XP()->CurrentLevel() >= Kivvy::KivvyPass::UNLOCK_LEVEL; }, "pass_level", 200);
    Kivvy::KivvyPass& pass = OpenPass("pass");
    Require(!pass.LevelViews().empty() && pass.LevelViews().front()->FreeTile() != nullptr &&
                pass.LevelViews().front()->FreeTile()->State() == Kivvy::KivvyPassRewardState::Unclaimed,
            "the first level's free reward can be claimed");
    ClaimPassRewards(pass, "pass_claim");
    Shot("pass_claimed.png");
    BuyPassLevel("pass_level_purchase");
    // The level just bought can have opened new rewards. The ones claimed in the first pass over
    // the rows are skipped.
    ClaimPassRewards(pass, "pass_claim");
    BackToCity();
}

// Has two ways in: with a deal on offer it goes straight to the shop, otherwise it first gets a
// part and comes back after the deals were drawn again. From there on both ways are the same.
void FirstHour::DailyDeal() {
    Say("daily deal");
    if (DealOnOffer(TheGame()) < 0) {
        // The deals sell more of the parts the player has, drawn at the day's turn: without a part, the player
        // gets some from the pass's rewards and comes back the next day.
        const auto hasPart = [this] {
            for (Kivvy::Truck* truck : TheGame().OwnedActiveTrucks()) {
                for (const auto& part : truck->allParts) {
                    if (part->Unlocked()) {
                        return true;
                    }
                }
            }
            return false;
        };
        // The starter trucks take no parts: the premium track of the pass brings a truck that does, and its rewards
        // parts for it.
        Kivvy::KivvyPass& pass = OpenPass("deal_pass");
        if (!TheGame().saveData.kivvyPassData.unlocked) {
            BuyPremiumPass(pass);
        }
        // One round may not be enough. Parts of an early level are refused while no truck takes
        // them, a later row of the same round can bring that truck, and the next round then claims
        // the parts that waited.
        for (int rounds = 0; rounds < 3 && !hasPart(); ++rounds) {
            ClaimPassRewards(pass, "deal_pass_claim_" + std::to_string(rounds));
        }
        Require(hasPart(), "the pass's rewards give a part");
        BackToCity();
        // Read while the game still runs, because the time of the next turn comes from the game
        // that is closed just below.
        const Engine::DateTime turn = TheGame().dailyDealsMechanic.NextReset();
        Say("coming back after the day's turn");
        QuitTheGame();
        // Moves the clock to one hour past the turn. At 21:30 with a turn at 00:00 that is 2.5
        // hours plus 1, and the game starts again at 01:00.
        wall.Advance(turn - wall.UtcNow() + Engine::TimeSpan::FromHours(1));
        Launch();
        Boot(false);
        Frame(1.0);
        ClosePopups("deal_next_day");
        Shot("deal_next_day.png");
    }
    // Taken only now, since the branch above may have replaced the game, and the deals and the
    // shop below belong to the one running now.
    Kivvy::Game& game = TheGame();
    Kivvy::VehiclePartDailyDealData* deals = game.dailyDealsMechanic.Data();
    Kivvy::Shop& shop = *game.GetScreen<Kivvy::Shop>();
    Require(DealOnOffer(game) >= 0, "a part deal is on offer");
    // The player earns the deal's price on the road when short of it.
    const Kivvy::Currency price = shop.vehiclePartsDailyDeals[static_cast<std::size_t>(DealOnOffer(game))].cost;
    DriveUntil([this, price] { return Amount(price.Type) >= price.Amount; }, "deal_earn");
    // Looked up again after the drive: time passed on the road, and a new day's turn changes the
    // deals. The part, the cost and the tile used from here on all come from this one slot.
    const int slot = DealOnOffer(game);
    Require(slot >= 0, "a part deal is on offer");
    const auto i = static_cast<std::size_t>(slot);
    const Kivvy::Currency cost = shop.vehiclePartsDailyDeals[i].cost;
    Kivvy::VehiclePart* part =
        game.GetPartForSpecificTruckByName(*deals->vehicleParts[i], deals->truckNames[i].value_or(""));
    Require(part != nullptr, "the deal's part belongs to a truck of the player");
    Say("deal " + std::to_string(slot) + ": " + part->name + " for " + cost.ToString());

    OpenShop("shop_for_deals");
    Require(Press(Descendant(shop, "DealsTab")), "the shop's deals tab");
    Frame(0.3);
    Shot("shop_deals.png");
    Kivvy::ShopCurrencyButton* tile = shop.vehiclePartsDailyDeals[i].button.Get();
    Require(tile != nullptr && tile->ActiveInHierarchy() && tile->button.Get() != nullptr, "the deal is shown");
    // Both amounts are noted just before the press, so payouts from the drive do not count towards
    // the checks.
    const int duplicates = part->Duplicates();
    const std::int64_t money = Amount(cost.Type);
    Require(shop.scrollView.Get() != nullptr, "the shop scrolls");
    BringIntoView(*tile->button.Get(), *shop.scrollView.Get());
    Require(Press(*tile->button.Get()), "the deal's price takes the press");
    Frame(0.2);
    // Unlike a pack or an offer, a deal is paid with the game's own currency, so the game asks the
    // question itself and the test store does not appear.
    Answer("Convert currency?", "yes", "shop_deal_question");
    Expect(deals->purchased[i], "the deal is marked bought");
    Expect(part->Duplicates() > duplicates, "the deal's parts are added");
    Expect(Amount(cost.Type) == money - cost.Amount, "the deal is paid");
    // Looks at the tile's own flag and not at its visibility, so a tile hidden only because its
    // parent is hidden would not pass as removed.
    Expect(!tile->ActiveSelf(), "the bought deal leaves the shop");
    Shot("shop_deal_done.png");
    BackToCity();
}

} // namespace KivvyPlay
