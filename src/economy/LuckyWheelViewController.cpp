/*
 * Keeps the wheel save, the panel, the published payload and the store in step. Initialize binds
 * them in order: save, panel events, config, then queued purchases. ApplyConfig is the one path
 * that brings a payload to the save, panel, button and store bindings; a change that arrives while
 * the panel is open waits in configChangePending until CheckWindow, polled from Update, finds it
 * closed. Spins spend tickets through DecrementTicketsCount, which switches to shop mode at zero.
 * A null luckyWheelSave marks the time before Initialize, which is why several methods test it
 * first.
 */
#include "economy/LuckyWheelViewController.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "economy/HorizontalLuckyWheelView.h"
#include "economy/LuckyWheelConfig.h"
#include "economy/PaidItems.h"
#include "economy/TicketOfferView.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "services/Analytics.h"
#include "shell/Currency.h"
#include "shell/Game.h"

namespace Kivvy {

namespace {

constexpr const char* TAG = "LuckyWheelViewController";

} // namespace

LuckyWheelViewController::LuckyWheelViewController(std::string name) : Node(std::move(name)) {
    // BuyClicked belongs to the TicketOfferView class, not to one pack, so this single link hears
    // a press on any of them. Presses before Initialize are dropped, as there is no save to record
    // them in.
    buyLink = TicketOfferView::BuyClicked.Add(
        [this](const std::string& productId, int amount) { RememberShownAmount(productId, amount); });
}

// The game (and its paid items) may already be gone: the pack grants hold weak handles.
LuckyWheelViewController::~LuckyWheelViewController() {
    if (configClock != nullptr) {
        LuckyWheelConfig::Reset(); // only the wheel that initialised it
    }
}

HorizontalLuckyWheelView* LuckyWheelViewController::View() const {
    return luckyWheelView.Get();
}

Engine::DateTime LuckyWheelViewController::UtcNow() const {
    return game != nullptr ? game->UtcNow() : GameTime::UtcNow(nullptr);
}

void LuckyWheelViewController::InitializeConfig() {
    HorizontalLuckyWheelView* view = View();
    if (view == nullptr) {
        return;
    }
    configClock = view->clock;
    // The slot count and icon keys come from the panel, so a payload is judged against the wheel
    // that has to show it.
    LuckyWheelConfig::Initialize(view->WheelSlots(), view->IconKeys(), view->clock);
}

void LuckyWheelViewController::Initialize(Game& owner) {
    game = &owner;
    SaveData& saveData = owner.saveData;
    if (saveData.luckyWheel == nullptr) {
        saveData.luckyWheel = std::make_unique<LuckyWheelSave>();
    }
    // Read before the import so that the log can tell carried-over tickets from those already
    // held: 3 before and 8 after logs 5.
    const int ticketsBefore = saveData.luckyWheel->TicketsCount;
    if (const auto merge =
            LuckyWheelSave::ImportLegacyPreference(owner.Context().preferences, *saveData.luckyWheel)) {
        const int tickets = saveData.luckyWheel->TicketsCount;
        if (*merge == LuckyWheelSave::LegacyMerge::Replaced) {
            Engine::Log::Info(std::string(TAG) + ": migrated a pre-1.3.2 wheel save, " + std::to_string(tickets) +
                              " tickets kept.");
        } else {
            Engine::Log::Info(std::string(TAG) + ": added " + std::to_string(tickets - ticketsBefore) +
                              " tickets from a pre-1.3.2 wheel save.");
        }
        // The import has already deleted the legacy key, so until this save the carried-over
        // tickets exist only in memory.
        owner.SaveGame();
    }
    // Borrowed from saveData, which keeps ownership. From here on the null tests elsewhere pass,
    // so the import has to be finished first.
    luckyWheelSave = saveData.luckyWheel.get();

    // Old links go first, so that a repeated Initialize does not spend two tickets or pay twice
    // for one spin.
    viewLinks.clear();
    if (HorizontalLuckyWheelView* view = View()) {
        viewLinks.push_back(view->SpinClicked.Add([this] { DecrementTicketsCount(); }));
        viewLinks.push_back(view->Rewarded.Add([this](const std::string& name, int amount) { AddReward(name, amount); }));
        viewLinks.push_back(
            view->SpinResolved.Add([this](const std::string& name, int amount, int tier, int tierSpins) {
                LogSpin(name, amount, tier, tierSpins);
                CountSpinForTasks();
            }));
        viewLinks.push_back(view->TierCompleted.Add(
            [this](int tier, const std::string& name, int amount) { LogTierReward(tier, name, amount); }));
    }
    if (Engine::Button* button = luckyWheelButton.Get()) {
        buttonLink = button->onClick.Add([this] { ToggleLuckyWheelView(); });
    }
    if (PaidItems* paid = owner.Purchases(); paid != nullptr && View() != nullptr) {
        for (const auto& weak : View()->ticketOfferViews) {
            if (TicketOfferView* pack = weak.Get()) {
                pack->buy = [paid](const std::string& productId) { (void)paid->Buy(productId); };
                pack->priceLabel = [paid](const std::string& productId) { return paid->PriceLabel(productId); };
            }
        }
    }

    tutorialHands.clear();
    if (Engine::Scene* scene = GetScene()) {
        // Hidden images are included because a hand may be shown later; TutorialPointerActive
        // looks at their state when asked.
        for (Engine::Image* image : scene->Root().FindAllInChildren<Engine::Image>(Engine::IncludeInactive::Yes)) {
            if (image->Name() == "TutorialHand") {
                tutorialHands.emplace_back(image);
            }
        }
    }

    // A pack id that another paid item already uses would take that item's deliveries.
    LuckyWheelConfig::SetOtherPaidItemCheck([this](std::string_view productId) {
        PaidItems* paid = game != nullptr ? game->Purchases() : nullptr;
        // The store also reports this controller's own packs as bound, so they are excluded;
        // otherwise a later payload listing the same pack would clash with itself.
        const bool ours = std::find(boundPacks.begin(), boundPacks.end(), productId) != boundPacks.end();
        return paid != nullptr && !ours && paid->IsBound(std::string(productId));
    });
    InitializeConfig();
    configLink = LuckyWheelConfig::Changed().Add([this] { OnConfigChanged(); });
    // Called directly because the Changed link is made only after the config was initialised. This
    // is the only call that lets the panel open by itself.
    ApplyConfig(true);

    bool granted = false;
    // Runs after ApplyConfig so that the payload and panel are in place when amounts are looked
    // up. The queue is moved out and then cleared, since a moved-from vector has no guaranteed
    // content.
    const std::vector<std::string> queued = std::move(deferredTicketPurchases);
    deferredTicketPurchases.clear();
    for (const std::string& productId : queued) {
        // The call stands left of the || so that it runs for each id; the other way round, the
        // first success would skip the remaining purchases.
        granted = GrantTicketPurchase(productId) || granted;
    }
    if (granted) {
        owner.SaveGame();
    }
}

bool LuckyWheelViewController::IsOpen() const {
    const HorizontalLuckyWheelView* view = View();
    return view != nullptr && view->ActiveSelf();
}

void LuckyWheelViewController::CloseLuckyWheelView() {
    HorizontalLuckyWheelView* view = View();
    if (view != nullptr && view->ActiveSelf() && !view->IsSpinning()) {
        view->Close();
    }
}

void LuckyWheelViewController::ToggleLuckyWheelView() {
    HorizontalLuckyWheelView* view = View();
    if (view == nullptr || luckyWheelSave == nullptr) {
        return;
    }
    // Only opening depends on the campaign running; a panel that is already open can still be
    // closed after the window ends.
    if (!view->ActiveSelf() && !LuckyWheelConfig::IsRunningNow()) {
        return;
    }
    if (view->ActiveSelf() && view->IsSpinning()) {
        return; // a spin finishes inside the panel
    }
    view->SetTicketsCount(*luckyWheelSave);
    view->SetActive(!view->ActiveSelf());
    if (view->ActiveSelf()) {
        // An opening by the button counts too, so it uses up the automatic opening for that UTC
        // day.
        luckyWheelSave->LastShownUtc = UtcNow();
        Analytics::LogWheelOpened(luckyWheelSave->WheelId, luckyWheelSave->TicketsCount, luckyWheelSave->Tier);
        if (luckyWheelSave->TicketsCount <= 0) {
            ChangeSpinToShop();
        }
    }
}

void LuckyWheelViewController::ApplyConfig(bool openIfDue) {
    HorizontalLuckyWheelView* view = View();
    if (view == nullptr || luckyWheelSave == nullptr) {
        return;
    }
    // Lets CheckWindow notice a payload applied before its start time and apply it again once the
    // window opens.
    appliedWhileRunning = LuckyWheelConfig::IsRunningNow();
    // Comes before the panel is filled, because a new campaign resets the tiers and may add
    // first-run tickets that the panel must show.
    ApplyWheelIdToSave();
    view->SetTicketsCount(*luckyWheelSave);
    bool available = false;
    if (LuckyWheelConfig::Current() != nullptr) {
        wheelIsBuilt = view->BuildWheel();
        view->SetTicketsCount(*luckyWheelSave); // settled against the payload it was just built from
        // The wheel is built even outside its window, but the button and the automatic opening
        // need both a built wheel and a running campaign.
        available = wheelIsBuilt && LuckyWheelConfig::IsRunningNow();
    } else {
        wheelIsBuilt = false;
    }
    BindTicketPacks();
    SetButtonShown(available);
    if (!available) {
        if (view->ActiveSelf()) {
            view->Close();
        }
        return;
    }
    if (luckyWheelSave->TicketsCount <= 0) {
        ChangeSpinToShop();
    }
    // The panel must be hidden here, since the toggle would otherwise close it. A running tutorial
    // or a visible tutorial hand also holds the opening back.
    if (openIfDue && !view->ActiveSelf() && !luckyWheelSave->WasShownToday(UtcNow()) &&
        !(game != nullptr && game->TutorialRunning()) && !TutorialPointerActive()) {
        ToggleLuckyWheelView();
    }
}

void LuckyWheelViewController::ApplyWheelIdToSave() {
    const int id = LuckyWheelConfig::CurrentWheelId();
    // A campaign that is not running yet leaves the save alone, so publishing the next wheel early
    // does not wipe progress. The same id keeps its tiers.
    if (!LuckyWheelConfig::IsRunningNow() || id == 0 || id == luckyWheelSave->WheelId) {
        return;
    }
    if (luckyWheelSave->WheelId != 0) {
        Engine::Log::Info(std::string(TAG) + ": wheel " + std::to_string(luckyWheelSave->WheelId) + " replaced by " +
                          std::to_string(id) + ", resetting tier progress.");
    }
    // Tickets are not part of the reset: going from wheel 3 at tier 2 with 4 tickets to wheel 4
    // gives tier 0 and still 4 tickets.
    luckyWheelSave->WheelId = id;
    luckyWheelSave->Tier = 0;
    luckyWheelSave->TierSpinsCount = 0;
    luckyWheelSave->TierRewardPaid = false;
    luckyWheelSave->TierRewardKnown = true;
    GrantFirstRunTicketsOnce();
}

// The flag lives in the save and is not cleared by a campaign change, so a second wheel grants
// nothing more. Current() is dereferenced without a test, so call this only while a payload is
// running.
void LuckyWheelViewController::GrantFirstRunTicketsOnce() {
    if (!luckyWheelSave->FirstRunTicketsGranted) {
        luckyWheelSave->FirstRunTicketsGranted = true;
        luckyWheelSave->AddTickets(LuckyWheelConfig::Current()->FirstRunTickets);
    }
}

void LuckyWheelViewController::OnConfigChanged() {
    if (luckyWheelSave == nullptr) {
        return;
    }
    const HorizontalLuckyWheelView* view = View();
    // Rebuilding under an open panel would change the wheel in front of the player, so the change
    // waits until the panel is hidden and no spin runs.
    if (view != nullptr && !view->ActiveSelf() && !view->IsSpinning()) {
        ApplyConfig(false);
    } else {
        configChangePending = true;
    }
}

void LuckyWheelViewController::Update() {
    if (luckyWheelSave == nullptr) {
        return;
    }
    // Unscaled time keeps the checks going when game time is slowed or paused. The first Update
    // after Initialize checks at once; a check at 1.3 seconds sets the next to 2.3, so a long
    // frame causes one check, not several.
    unscaledTime += Clock().UnscaledDeltaTime();
    if (unscaledTime < nextWindowCheck) {
        return;
    }
    nextWindowCheck = unscaledTime + WINDOW_CHECK_INTERVAL_SECONDS;
    CheckWindow();
}

void LuckyWheelViewController::CheckWindow() {
    HorizontalLuckyWheelView* view = View();
    if (view == nullptr) {
        return;
    }
    const bool still = !view->ActiveSelf() && !view->IsSpinning();
    if (configChangePending && still) {
        configChangePending = false;
        ApplyConfig(false);
    }
    const bool running = LuckyWheelConfig::IsRunningNow();
    // ApplyConfig updates appliedWhileRunning, so a pending change applied just above is normally
    // not applied twice, and a running wheel is not rebuilt every second.
    if (!appliedWhileRunning && running && still) {
        ApplyConfig(false);
    }
    if (Engine::Button* button = luckyWheelButton.Get()) {
        button->SetInteractable(!TutorialPointerActive() && !view->IsSpinning());
    }
    SetButtonShown(wheelIsBuilt && running);
    // A campaign that ends during a spin keeps its panel until a later check finds the spin
    // finished, so the result can still be paid.
    if (!(wheelIsBuilt && running) && view->ActiveSelf() && !view->IsSpinning()) {
        view->Close();
    }
}

void LuckyWheelViewController::DecrementTicketsCount() {
    HorizontalLuckyWheelView* view = View();
    if (view == nullptr || luckyWheelSave == nullptr || inShopMode || luckyWheelSave->TicketsCount <= 0) {
        return;
    }
    // The ticket is spent on the press, before the result is known. The buttons stay disabled
    // until AddReward enables them.
    luckyWheelSave->TicketsCount -= 1;
    view->SetTicketsCount(*luckyWheelSave);
    view->DisableButtons();
    // Spending the last ticket enters shop mode while that spin is still turning, which is why
    // ChangeShopToSpin has to check for a spin.
    if (luckyWheelSave->TicketsCount <= 0) {
        ChangeSpinToShop();
    }
}

void LuckyWheelViewController::ChangeSpinToShop() {
    HorizontalLuckyWheelView* view = View();
    if (view == nullptr) {
        return;
    }
    inShopMode = true;
    view->ChangeSpinToShop();
    // The link is kept in one member, so entering shop mode again replaces it instead of adding a
    // second listener.
    ticketsAddedLink = view->TicketsAdded.Add([this] { ChangeShopToSpin(); });
}

void LuckyWheelViewController::ChangeShopToSpin() {
    HorizontalLuckyWheelView* view = View();
    if (view == nullptr) {
        return;
    }
    // Tickets can arrive during a spin; enabling the buttons then would allow a second spin before
    // the first is paid, so AddReward does it instead.
    if (!view->IsSpinning()) {
        view->EnableButtons();
    }
    inShopMode = false;
    ticketsAddedLink.Disconnect();
}

void LuckyWheelViewController::AddReward(const std::string& name, int amount) {
    if (HorizontalLuckyWheelView* view = View()) {
        view->EnableButtons();
    }
    GrantReward(name, amount);
}

void LuckyWheelViewController::GrantReward(const std::string& name, int amount) {
    if (game == nullptr) {
        Engine::Log::Error(std::string(TAG) + ": no game to reward " + std::to_string(amount) + " " + name + " into.");
        return;
    }
    // The name must match a currency exactly, including case; one that does not is logged and pays
    // nothing.
    const std::optional<CurrencyType> type = ParseCurrencyTypeName(name);
    if (!type) {
        Engine::Log::Error(std::string(TAG) + ": '" + name + "' is not a currency, " + std::to_string(amount) +
                           " not granted.");
        return;
    }
    game->PlayerWallet().AddCurrency(Currency(*type, amount), Analytics::Source::LuckyWheel, "LuckyWheel");
}

void LuckyWheelViewController::LogSpin(const std::string& name, int amount, int tier, int tierSpins) const {
    // The save is read without a null test because the panel links that lead here are made only
    // after Initialize has set it.
    Analytics::LogWheelSpin(luckyWheelSave->WheelId, name, amount, tier, tierSpins);
}

void LuckyWheelViewController::CountSpinForTasks() {
    Game::onLuckyWheelSpin.Raise();
}

void LuckyWheelViewController::LogTierReward(int tier, const std::string& name, int amount) const {
    Analytics::LogWheelTierReward(luckyWheelSave->WheelId, tier, name, amount);
}

void LuckyWheelViewController::RememberShownAmount(const std::string& productId, int amount) {
    if (luckyWheelSave != nullptr) {
        // Keeps the amount last seen for the pack, which GrantTicketPurchase prefers over the
        // payload.
        luckyWheelSave->ShownTicketAmounts.Set(productId, amount);
    }
}

bool LuckyWheelViewController::OnPurchaseComplete(const std::string& productId) {
    if (productId.empty()) {
        return false;
    }
    if (luckyWheelSave == nullptr) {
        deferredTicketPurchases.push_back(productId);
        return true;
    }
    return GrantTicketPurchase(productId);
}

bool LuckyWheelViewController::GrantTicketPurchase(const std::string& productId) {
    HorizontalLuckyWheelView* view = View();
    if (luckyWheelSave == nullptr || view == nullptr) {
        return false;
    }
    std::optional<int> amount;
    // The amount shown at the press wins: a pack pressed at 10 tickets still grants 10 if the
    // payload now says 5. The payload decides only for packs with no remembered press.
    if (const int* shown = luckyWheelSave->ShownTicketAmounts.Find(productId)) {
        amount = *shown;
    } else if (const auto& current = LuckyWheelConfig::Current()) {
        if (const TicketOffer* offer = current->FindTicketOffer(productId)) {
            amount = offer->Amount;
        }
    }
    if (!amount) {
        // Purchases of any kind may arrive here, so the warning is limited to ids that look like
        // ticket packs; others are refused silently.
        if (LuckyWheelConfig::Current() == nullptr && productId.find("ticket") != std::string::npos) {
            Engine::Log::Warning(std::string(TAG) + ": '" + productId +
                                 "' bought with no wheel published, no tickets granted.");
        }
        return false;
    }
    if (const TicketOfferView* pack = view->FindTicketOffer(productId)) {
        Analytics::LogOfferPurchase(*pack);
    }
    view->GrantTickets(*amount);
    return true;
}

void LuckyWheelViewController::BindTicketPacks() {
    PaidItems* paid = game != nullptr ? game->Purchases() : nullptr;
    if (paid == nullptr || luckyWheelSave == nullptr) {
        return;
    }
    // The payload's packs and every pack pressed before, so that a delivery for a pack the payload no longer
    // shows is still granted at the amount the player saw. A bound pack stays bound: a delivery that nothing can
    // grant yet stays in the store for the next payload.
    std::vector<std::string> ids;
    if (const auto& current = LuckyWheelConfig::Current()) {
        for (const auto& offer : current->TicketOffers) {
            if (offer) {
                ids.push_back(offer->ProductId);
            }
        }
    }
    for (const auto& [id, amount] : luckyWheelSave->ShownTicketAmounts) {
        ids.push_back(id);
    }
    for (const std::string& id : ids) {
        const bool ours = std::find(boundPacks.begin(), boundPacks.end(), id) != boundPacks.end();
        // An id may be both in the payload and among the remembered packs. The first pass puts it
        // in boundPacks, so the second skips it, and ids bound by other items are left to them.
        if (ours || paid->IsBound(id)) {
            continue;
        }
        boundPacks.push_back(id);
        // The store may keep this callback longer than the controller lives, so it holds a weak
        // handle and its own copy of the id.
        paid->Bind(id, [self = Engine::Weak<LuckyWheelViewController>(this), id] {
            LuckyWheelViewController* controller = self.Get();
            if (controller == nullptr) {
                return false; // stays in the store for the next game
            }
            const bool granted = controller->GrantTicketPurchase(id);
            // Saved right after the grant so that a delivery reported as granted is not lost with
            // unsaved tickets.
            if (granted && controller->game != nullptr && Game::Initialized) {
                controller->game->SaveGame();
            }
            return granted;
        });
    }
    // Comes after the loop so that deliveries waiting for a pack bound just now, or refused under
    // an earlier payload, get another try.
    paid->GrantPending();
}

bool LuckyWheelViewController::TutorialPointerActive() const {
    // Hands that have been destroyed are skipped, and with no hands found the answer is false.
    return std::any_of(tutorialHands.begin(), tutorialHands.end(), [](const Engine::Weak<Engine::Node>& hand) {
        const Engine::Node* node = hand.Get();
        return node != nullptr && node->ActiveInHierarchy();
    });
}

void LuckyWheelViewController::SetButtonShown(bool shown) {
    if (Engine::Button* button = luckyWheelButton.Get()) {
        button->SetActive(shown);
    }
}

} // namespace Kivvy
