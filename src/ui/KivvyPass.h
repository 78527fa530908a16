#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/Weak.h"
#include "progression/KivvyPassData.h"
#include "shell/Currency.h"
#include "ui/KivvyPassRewardView.h"
#include "ui/Screen.h"

namespace Engine {
class Button;
class Node;
class ScrollView;
class Text;
class Toggle;
struct Sprite;
} // namespace Engine

namespace Kivvy {

class GameTask;
class IRewardable;
class KivvyPassLevelView;
class KivvyPassTask;
class ProgressBar;

// The season pass screen: the track of levels with a premium and a free reward each and the level purchase on
// the next level, the header with the pass level, its progress, the season countdown and the premium offer, and
// the quest panel with the four active pass tasks. The level rows are built at the first opening and reused.
class KivvyPass final : public Screen {
public:
    static constexpr int UNLOCK_LEVEL = KivvyPassData::UNLOCK_LEVEL;
    static constexpr int PREMIUM_INSTANT_LEVELS = KivvyPassData::PREMIUM_INSTANT_LEVELS;
    static inline const Currency KIVVY_PASS_LEVELUP_COST{CurrencyType::Zindo, KivvyPassData::KIVVY_PASS_LEVELUP_ZINDO};

    using LevelRewards = std::tuple<int, std::shared_ptr<IRewardable>, std::shared_ptr<IRewardable>>;
    using RowFactory = std::function<KivvyPassLevelView&(Engine::Node& content)>;

    explicit KivvyPass(std::string name = "KivvyPass") : Screen(std::move(name)) {}

    TopPanelFlags TopPanel() const override { return TopPanelFlags::DEFAULT; }
    std::string ToString() const override { return "KIVVY PASS"; }
    void Init(Game& game) override;
    void Load() override;
    void Tick(Engine::DateTime utcNow) override;
    void Hide(bool storeState) override;

    void UpdateView();
    // Puts the level's row in view, the content held inside the track at both ends.
    void ScrollToLevel(int level);
    void ToggleQuests(bool enabled);
    bool LevelsBuilt() const { return !levelViews.empty(); }
    // Some reached level holds a reward not yet claimed that could be granted.
    bool HasUnclaimedRewards() const;
    static bool IsClaimed(const Engine::Json::OrderedMap<int, bool>& claims, int level) {
        return KivvyPassData::IsClaimed(claims, level);
    }
    KivvyPassRewardState GetRewardState(int level, bool isPremium) const;

    void UnlockPremiumReward(int level, IRewardable& reward, KivvyPassRewardView& tile);
    void UnlockFreeReward(int level, IRewardable& reward, KivvyPassRewardView& tile);
    void OpenKivvyPassDialog();
    void OnLevelUpClick();
    void InstantLevelUp();
    void ClaimReward(GameTask& task);
    // The panel toggles' handlers.
    void ShowQuests(bool on);
    void ShowRewards(bool on);

    const std::vector<LevelRewards>& Rewards() const { return kivvyPassRewards; }
    const std::vector<Engine::Weak<KivvyPassLevelView>>& LevelViews() const { return levelViews; }

    // Parts set when the screen is built.
    Engine::Weak<Engine::Toggle> questsToggle;
    Engine::Weak<Engine::Toggle> rewardsToggle;
    Engine::Weak<Engine::Node> questsPanel;
    Engine::Weak<Engine::Node> rewardsPanel;
    std::function<std::unique_ptr<Engine::Node>()> dialogContent; // the premium offer's text
    const Engine::Sprite* kivvyPassOfferTopDecoration = nullptr;
    RowFactory kivvyPassLevelView;
    Engine::Weak<Engine::ScrollView> scrollView;
    Engine::Weak<Engine::Node> scrollViewContent;
    Engine::Weak<Engine::Button> activateButton;
    Engine::Weak<Engine::Node> activeRibbon;
    Engine::Weak<ProgressBar> progressBar;
    Engine::Weak<Engine::Text> progressLabel;
    Engine::Weak<Engine::Text> levelLabel;
    Engine::Weak<Engine::Text> timerLabel;
    Engine::Weak<Engine::Node> maxLevelReachedLabel;
    Engine::Weak<KivvyPassTask> dailyTask1;
    Engine::Weak<KivvyPassTask> dailyTask2;
    Engine::Weak<KivvyPassTask> regionExplorerTask;
    Engine::Weak<KivvyPassTask> dailyTruckRunTask;
    float columnWidth = 0; // a level row's width, in art pixels

private:
    KivvyPassData* Pass() const;
    void BindQuests();
    void BuildLevels();
    void Claim(int level, IRewardable& reward, KivvyPassRewardView& tile, bool premium);

    std::vector<Engine::Weak<KivvyPassLevelView>> levelViews;
    std::vector<LevelRewards> kivvyPassRewards;
    Engine::ScopedConnection passChanged;
};

} // namespace Kivvy
