/*
 * Tests the tree of notification badges: lighting a leaf lights its ancestors, and an ancestor
 * goes dark only when no child holds it lit. The tree lives in an InGameNotificationSystem object,
 * but callers reach it through static functions, which find nothing once that object is gone.
 * Beside it a static set records the persistent badges, the ones that are saved, and it outlives
 * the tree. Loading that set lights nothing by itself; EvaluateNotifications does so after the
 * notifiers have run. Views attach to a node and follow its state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/INotifier.h"
#include "ui/InGameNotificationSystem.h"
#include "ui/NotifiableNode.h"
#include "ui/NotifiableNodeView.h"

namespace {

using Kivvy::InGameNotificationSystem;
using Kivvy::NotifiableNode;
using Kivvy::NotifiableNodeType;
using Type = Kivvy::NotifiableNodeType;

constexpr Type ALL_TYPES[] = {Type::Root,       Type::Tasks,     Type::CampaignTasks, Type::WeeklyTasks,
                              Type::DailyTasks, Type::Shop,      Type::DailyDeals,    Type::TruckDetail,
                              Type::Parts,      Type::PartSlot1, Type::PartSlot2,     Type::PartSlot3};

// Asks for each known type in turn, so a test can compare the state of the whole tree at once and
// catch a badge that was lit by mistake.
std::set<Type> LitTypes() {
    std::set<Type> lit;
    for (const Type type : ALL_TYPES) {
        if (InGameNotificationSystem::IsNotificationActive(type)) {
            lit.insert(type);
        }
    }
    return lit;
}

// Writes a node's number followed by its children in brackets, recursively, so 5(6) is node 5 with
// the single child 6. On the way it also checks that each child points back to the node that lists
// it.
std::string Shape(const NotifiableNode& node) {
    std::string text = std::to_string(static_cast<int>(node.Type()));
    if (!node.Children().empty()) {
        text += "(";
        for (const auto& child : node.Children()) {
            EXPECT_EQ(child->Parent(), &node);
            // The last child is recognised by comparing pointers and gets no comma after it.
            text += Shape(*child) + (child == node.Children().back() ? "" : ",");
        }
        text += ")";
    }
    return text;
}

// Stands in for a real icon by remembering the last state its node pushed to it.
class FakeView final : public Kivvy::NotifiableNodeView {
public:
    using NotifiableNodeView::NotifiableNodeView;
    void SetNotification(bool on) override { iconShown = on; }
    bool iconShown = false;
};

// Notes when it ran and whether the daily deals badge was lit at that moment. The list belongs to
// the test and must outlive the notifier, which holds only a reference.
class RecordingNotifier final : public Kivvy::INotifier {
public:
    RecordingNotifier(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls(calls) {}
    void EvaluateNotifications() override {
        // The saved badges are lit only after every notifier has run.
        calls.push_back(name + (InGameNotificationSystem::IsNotificationActive(Type::DailyDeals) ? " lit" : " dark"));
    }

private:
    std::string name;
    std::vector<std::string>& calls;
};

class InGameNotificationSystemTest : public ::testing::Test {
protected:
    // The static set would otherwise carry persistent badges from one test into the next, so it is
    // emptied on both sides. The member below already exists when this runs, as fixture members
    // are built before SetUp.
    void SetUp() override { InGameNotificationSystem::Initialize({}); }
    void TearDown() override { InGameNotificationSystem::Initialize({}); }

    std::unique_ptr<InGameNotificationSystem> system = std::make_unique<InGameNotificationSystem>();
};

TEST_F(InGameNotificationSystemTest, TreeHasItsShapeAndStartsDark) {
    // The root has three branches, 1, 5 and 7, and the part slots 9 to 11 sit three levels below
    // it, under 8 and 7.
    EXPECT_EQ(Shape(system->Root()), "0(1(2,3,4),5(6),7(8(9,10,11)))");
    EXPECT_EQ(system->Root().Parent(), nullptr);
    for (const Type type : ALL_TYPES) {
        ASSERT_NE(InGameNotificationSystem::GetNode(type), nullptr);
        EXPECT_EQ(InGameNotificationSystem::GetNode(type)->Type(), type);
    }
    EXPECT_TRUE(LitTypes().empty());
    // A number outside the enum has no node and gives null instead of failing.
    EXPECT_EQ(InGameNotificationSystem::GetNode(static_cast<Type>(42)), nullptr);
}

TEST_F(InGameNotificationSystemTest, LeavesLightTheirAncestorsAndClearThemWhenAllSiblingsAreDark) {
    // The steps build on each other: each one starts from the badges the step before left lit, so
    // their order cannot be changed freely.
    const struct Step {
        const char* name;
        Type type;
        bool on;
        std::set<Type> lit;
    } steps[] = {
        {"light slot 2", Type::PartSlot2, true, {Type::PartSlot2, Type::Parts, Type::TruckDetail, Type::Root}},
        {"clear slot 2", Type::PartSlot2, false, {}},
        {"light slot 1", Type::PartSlot1, true, {Type::PartSlot1, Type::Parts, Type::TruckDetail, Type::Root}},
        {"light slot 2 beside it",
         Type::PartSlot2,
         true,
         {Type::PartSlot1, Type::PartSlot2, Type::Parts, Type::TruckDetail, Type::Root}},
        {"clear slot 2: slot 1 holds its parents",
         Type::PartSlot2,
         false,
         {Type::PartSlot1, Type::Parts, Type::TruckDetail, Type::Root}},
        {"light weekly tasks",
         Type::WeeklyTasks,
         true,
         {Type::PartSlot1, Type::Parts, Type::TruckDetail, Type::Root, Type::WeeklyTasks, Type::Tasks}},
        {"clear tasks directly: weekly is lit",
         Type::Tasks,
         false,
         {Type::PartSlot1, Type::Parts, Type::TruckDetail, Type::Root, Type::WeeklyTasks, Type::Tasks}},
        {"clear the root directly",
         Type::Root,
         false,
         {Type::PartSlot1, Type::Parts, Type::TruckDetail, Type::Root, Type::WeeklyTasks, Type::Tasks}},
        {"clear slot 1: the root stays for the tasks",
         Type::PartSlot1,
         false,
         {Type::Root, Type::WeeklyTasks, Type::Tasks}},
        {"clear weekly: all dark", Type::WeeklyTasks, false, {}},
        {"clearing a dark leaf changes nothing", Type::DailyDeals, false, {}},
        {"unknown type", static_cast<Type>(42), true, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The third argument marks the change as persistent. It is false throughout, which is why
        // the persistent set must still be empty at the end.
        InGameNotificationSystem::SetNotification(step.type, step.on, false);
        // Clearing slot 2 while slot 1 is lit keeps Parts, TruckDetail and Root on. Clearing Tasks
        // or Root directly is refused for the same reason, since a lit child still holds them.
        EXPECT_EQ(LitTypes(), step.lit);
    }
    EXPECT_TRUE(InGameNotificationSystem::ActivePersistentNotifications().empty());
}

TEST_F(InGameNotificationSystemTest, OnlyAPersistentClearTakesDownAPersistentBadge) {
    InGameNotificationSystem::SetNotification(Type::DailyTasks, true, true);
    EXPECT_EQ(InGameNotificationSystem::ActivePersistentNotifications(), (std::set<Type>{Type::DailyTasks}));
    // The task system's re-evaluation finds no reward waiting.
    InGameNotificationSystem::SetNotification(Type::DailyTasks, false, false);
    // The plain clear is ignored as a whole: the leaf stays lit and so do its parents.
    EXPECT_EQ(LitTypes(), (std::set<Type>{Type::DailyTasks, Type::Tasks, Type::Root}));
    // The player opens the daily tab.
    InGameNotificationSystem::SetNotification(Type::DailyTasks, false, true);
    EXPECT_TRUE(LitTypes().empty());
    EXPECT_TRUE(InGameNotificationSystem::ActivePersistentNotifications().empty());

    // A badge lit by a completed task and then by new tasks is persistent too.
    InGameNotificationSystem::SetNotification(Type::WeeklyTasks, true, false);
    // The node is already lit, so its state does not change, but the call must still enter it in
    // the persistent set. If it did not, the plain clear on the next line would put the badge out.
    InGameNotificationSystem::SetNotification(Type::WeeklyTasks, true, true);
    InGameNotificationSystem::SetNotification(Type::WeeklyTasks, false, false);
    EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(Type::WeeklyTasks));
    EXPECT_EQ(InGameNotificationSystem::ActivePersistentNotifications(), (std::set<Type>{Type::WeeklyTasks}));
}

// The record and the light are separate: a persistent clear removes the type from the set even
// where the node has to stay lit.
TEST_F(InGameNotificationSystemTest, APersistentSwitchIsRecordedEvenWhenTheNodeRefusesIt) {
    InGameNotificationSystem::SetNotification(Type::Shop, true, true);
    InGameNotificationSystem::SetNotification(Type::DailyDeals, true, false);
    // Daily deals, a child of the shop, is lit, so the shop's node refuses to go dark while its
    // entry in the set is dropped.
    InGameNotificationSystem::SetNotification(Type::Shop, false, true);
    EXPECT_TRUE(InGameNotificationSystem::IsNotificationActive(Type::Shop));
    EXPECT_TRUE(InGameNotificationSystem::ActivePersistentNotifications().empty());
    InGameNotificationSystem::SetNotification(static_cast<Type>(42), true, true);
    // An unknown type must not get into the set, or it would be written to the save.
    EXPECT_TRUE(InGameNotificationSystem::ActivePersistentNotifications().empty());
}

TEST_F(InGameNotificationSystemTest, PersistentBadgesSurviveASaveAndLoadOfTheirNumbers) {
    InGameNotificationSystem::SetNotification(Type::DailyDeals, true, true);
    InGameNotificationSystem::SetNotification(Type::CampaignTasks, true, true);
    // Lit without being persistent, so it must be absent from the saved numbers and stay dark
    // after the restart.
    InGameNotificationSystem::SetNotification(Type::PartSlot3, true, false);

    // The save writes the set as numbers.
    nlohmann::json saved = nlohmann::json::array();
    for (const Type type : InGameNotificationSystem::ActivePersistentNotifications()) {
        saved.push_back(static_cast<int>(type));
    }
    const std::string text = saved.dump();
    // The set is ordered by number, so campaign tasks (2) come before daily deals (6) although the
    // deals were lit first. These numbers are what the save holds, so renumbering the enum would
    // change what an old save means.
    EXPECT_EQ(text, "[2,6]");

    // A restart: the scene and its tree go, the static set is forgotten, the next start loads the save.
    system.reset();
    // With the tree gone the query answers false, even though the static set still holds the type
    // until the next line empties it.
    EXPECT_FALSE(InGameNotificationSystem::IsNotificationActive(Type::DailyDeals));
    InGameNotificationSystem::Initialize({});
    system = std::make_unique<InGameNotificationSystem>();
    std::set<Type> loaded;
    for (const int number : nlohmann::json::parse(text)) {
        loaded.insert(static_cast<Type>(number));
    }
    InGameNotificationSystem::Initialize(loaded);
    // Loading only fills the set. The badges wait for the evaluation below, so the notifiers see
    // the tree dark.
    EXPECT_TRUE(LitTypes().empty());

    std::vector<std::string> calls;
    RecordingNotifier tasks("tasks", calls);
    RecordingNotifier parts("parts", calls);
    // The null entry is skipped and the others run in the order given.
    InGameNotificationSystem::EvaluateNotifications({&tasks, nullptr, &parts});
    EXPECT_EQ(calls, (std::vector<std::string>{"tasks dark", "parts dark"}));
    // Relighting the two saved leaves also lights Shop, Tasks and Root through the usual path to
    // the ancestors, so only the leaves need saving.
    EXPECT_EQ(LitTypes(), (std::set<Type>{Type::DailyDeals, Type::Shop, Type::CampaignTasks, Type::Tasks, Type::Root}));
    EXPECT_EQ(InGameNotificationSystem::ActivePersistentNotifications(),
              (std::set<Type>{Type::CampaignTasks, Type::DailyDeals}));
}

TEST_F(InGameNotificationSystemTest, ViewsFollowTheirNode) {
    InGameNotificationSystem::SetNotification(Type::PartSlot1, true, false);
    // Created while its own node is dark but a child is lit: the icon shows.
    FakeView truckDetail(Type::Parts);
    truckDetail.Attach();
    // Attaching has to bring the icon up to date at once, as no further change to the node may
    // follow.
    EXPECT_TRUE(truckDetail.iconShown);
    FakeView slot2(Type::PartSlot2);
    slot2.Attach();
    EXPECT_FALSE(slot2.iconShown);

    InGameNotificationSystem::SetNotification(Type::PartSlot2, true, false);
    // An attached view is told of the change by its node, with no call to Refresh.
    EXPECT_TRUE(slot2.iconShown);
    InGameNotificationSystem::SetNotification(Type::PartSlot1, false, false);
    InGameNotificationSystem::SetNotification(Type::PartSlot2, false, false);
    EXPECT_FALSE(slot2.iconShown);
    // This view is attached to Parts, which goes dark only after both slots have been cleared.
    EXPECT_FALSE(truckDetail.iconShown);

    // Shown again after its node changed behind its back.
    truckDetail.iconShown = true;
    // The icon was set by hand on the line before, so it disagrees with the node; Refresh reads
    // the node again and corrects it.
    truckDetail.Refresh();
    EXPECT_FALSE(truckDetail.iconShown);

    FakeView unknown(static_cast<Type>(42));
    unknown.Attach();
    // Attaching to a type without a node leaves the view unbound and its icon off.
    EXPECT_EQ(unknown.Node(), nullptr);
    EXPECT_FALSE(unknown.iconShown);
}

// Neither side owns the other, so whichever goes first has to remove the link held by the one that
// stays.
TEST_F(InGameNotificationSystemTest, ViewsAndTreeMayDieInEitherOrder) {
    NotifiableNode* slot = InGameNotificationSystem::GetNode(Type::PartSlot1);
    {
        FakeView shortLived(Type::PartSlot1);
        shortLived.Attach();
        EXPECT_EQ(slot->NotificationObjectCount(), 1u);
    }
    // The view took itself off the node's list when it was destroyed. The switch on the next line
    // would otherwise reach a dead object.
    EXPECT_EQ(slot->NotificationObjectCount(), 0u);
    InGameNotificationSystem::SetNotification(Type::PartSlot1, true, false);

    FakeView outlives(Type::PartSlot1);
    outlives.Attach();
    EXPECT_TRUE(outlives.iconShown);
    system.reset();
    // Destroying the tree cleared the view's pointer to its node, so the view can still be used
    // afterwards.
    EXPECT_EQ(outlives.Node(), nullptr);
    EXPECT_EQ(InGameNotificationSystem::GetNode(Type::PartSlot1), nullptr);
    // Without a tree this call does nothing.
    InGameNotificationSystem::SetNotification(Type::PartSlot1, false, false);
    outlives.Refresh();
    // The icon was lit before the tree went away; with no node left, it must be off after Refresh.
    EXPECT_FALSE(outlives.iconShown);
}

} // namespace
