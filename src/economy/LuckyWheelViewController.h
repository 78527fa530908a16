#pragma once

#include <string>
#include <vector>

#include "economy/LuckyWheelSave.h"
#include "engine/core/Event.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Button;
class WallClock;
} // namespace Engine

namespace Kivvy {

class Game;
class HorizontalLuckyWheelView;

// The wheel's life on the game screen: binds the player's wheel save to the panel, imports the legacy record once,
// applies each accepted payload (button on or off, a new campaign resetting the tiers, first-run tickets), opens
// the wheel by itself once per UTC day at start, spends one ticket per spin, pays rewards into the wallet, reports
// analytics and counts spins for the tasks, and grants the ticket packs bought through the store.
class LuckyWheelViewController : public Engine::Node {
public:
    static constexpr float WINDOW_CHECK_INTERVAL_SECONDS = 1.0f;
    static constexpr const char* LEGACY_SAVE_KEY = LuckyWheelSave::LEGACY_SAVE_KEY;

    explicit LuckyWheelViewController(std::string name = "LuckyWheelViewController");
    ~LuckyWheelViewController() override;

    // Called by the game's start: the payload's shape from the panel, then the last wheel step.
    void InitializeConfig();
    void Initialize(Game& owner);

    bool IsOpen() const;
    // Hides the panel when it is shown and not spinning.
    void CloseLuckyWheelView();
    // The wheel button; also the daily opening. Opening is refused while the wheel does not run.
    void ToggleLuckyWheelView();

    // A granted store item of any kind: queued before Initialize, granted as a pack afterwards. True when tickets
    // were granted (or the id was queued).
    bool OnPurchaseComplete(const std::string& productId);
    // True when tickets were granted.
    bool GrantTicketPurchase(const std::string& productId);

    bool WheelIsBuilt() const { return wheelIsBuilt; }
    bool ConfigChangePending() const { return configChangePending; }
    const std::vector<std::string>& DeferredTicketPurchases() const { return deferredTicketPurchases; }
    HorizontalLuckyWheelView* View() const;

    Engine::Weak<HorizontalLuckyWheelView> luckyWheelView;
    Engine::Weak<Engine::Button> luckyWheelButton;

protected:
    void Update() override;

private:
    void ApplyConfig(bool openIfDue);
    void ApplyWheelIdToSave();
    void GrantFirstRunTicketsOnce();
    void OnConfigChanged();
    void CheckWindow();
    void DecrementTicketsCount();
    void ChangeSpinToShop();
    void ChangeShopToSpin();
    // Enables the panel's buttons, then pays the reward.
    void AddReward(const std::string& name, int amount);
    void GrantReward(const std::string& name, int amount);
    void LogSpin(const std::string& name, int amount, int tier, int tierSpins) const;
    static void CountSpinForTasks();
    void LogTierReward(int tier, const std::string& name, int amount) const;
    void RememberShownAmount(const std::string& productId, int amount);
    void BindTicketPacks();
    bool TutorialPointerActive() const;
    void SetButtonShown(bool shown);
    Engine::DateTime UtcNow() const;

    LuckyWheelSave* luckyWheelSave = nullptr;
    std::vector<Engine::Weak<Engine::Node>> tutorialHands;
    Game* game = nullptr;
    const Engine::WallClock* configClock = nullptr; // the clock handed to the config, forgotten when we go
    float nextWindowCheck = 0;
    float unscaledTime = 0;
    bool wheelIsBuilt = false;
    bool configChangePending = false;
    bool appliedWhileRunning = false;
    std::vector<std::string> deferredTicketPurchases;
    std::vector<std::string> boundPacks; // the store item ids whose grants this controller holds
    bool inShopMode = false;

    Engine::ScopedConnection configLink;
    Engine::ScopedConnection buyLink;
    Engine::ScopedConnection buttonLink;
    std::vector<Engine::ScopedConnection> viewLinks;
    Engine::ScopedConnection ticketsAddedLink;
};

} // namespace Kivvy
