/*
 * Pins down the life of scene nodes: the order of their hooks, destruction, child order, lookups,
 * weak handles, reparenting, cloning and routines. Recording nodes write lines such as "P Awake"
 * into a shared log, and many tests compare that log with an exact sequence. Destruction has two
 * steps: Destroy takes a node out of the tree and empties its handles at once, and FreeDestroyed
 * releases the memory later, so a test can look at the state between the two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/SceneTestNodes.h"

namespace {

using KivvyTest::RecordingNode;
using Log = std::vector<std::string>;

// Gives each test a fresh clock, log and scene. The scene stays inactive until the test calls
// Activate, so a tree can be arranged first without any hook running.
class NodeTest : public ::testing::Test {
protected:
    Engine::FrameClock clock;
    Log log; // before the scene: the scene's end still writes hooks into it
    Engine::Scene scene{"Test", clock};

    RecordingNode& Add(Engine::Node& parent, std::string name) {
        return parent.AddChild<RecordingNode>(std::move(name), log);
    }
    // Plays one frame in order: time moves, the updates run, then the nodes destroyed along the
    // way are freed. Freeing comes last, so a pointer to a node destroyed during the updates stays
    // good until the walk is over.
    void Frame() {
        clock.Advance(1.0 / 60);
        scene.Update();
        scene.FreeDestroyed();
    }
    // Hands over the lines so far and leaves the log empty, so the next check sees just the hooks
    // that ran in between.
    Log Take() { return std::exchange(log, {}); }
};

// What a node listens to ends with its destruction, while the node still waits for the end of the frame; its
// OnDestroy still hears the events it raises.
TEST_F(NodeTest, ListeningEndsWhenTheNodeIsDestroyedNotWhenItIsFreed) {
    Engine::Event<int> event;
    std::vector<int> heard;
    RecordingNode& parent = Add(scene.Root(), "P");
    RecordingNode& child = Add(parent, "C");
    parent.Listen(event, [&heard](int value) { heard.push_back(value); });
    child.Listen(event, [&heard](int value) { heard.push_back(-value); });
    scene.Activate();
    event.Raise(1);
    parent.Destroy();
    // The count is 1 though two nodes died: the child goes with its parent and is not counted
    // apart.
    ASSERT_EQ(scene.DestroyedAwaitingFree(), 1u) << "the nodes are not freed yet";
    event.Raise(2);
    Frame();
    event.Raise(3);
    // Raise(1) reaches the parent's listener and then the child's, which negates the value. The 2
    // falls between destruction and freeing, the 3 after both.
    EXPECT_EQ(heard, (std::vector<int>{1, -1}));
}

TEST_F(NodeTest, HooksRunInTreeOrderAcrossActivationFramesAndDestruction) {
    RecordingNode& parent = Add(scene.Root(), "P");
    RecordingNode& child = Add(parent, "C");
    RecordingNode& hidden = Add(parent, "H");
    hidden.SetActive(false);
    EXPECT_TRUE(log.empty()) << "nothing wakes before the scene is activated";

    scene.Activate();
    // Awake and OnEnable come as a pair for one node before the walk goes down to its children, so
    // P is fully awake when C wakes.
    EXPECT_EQ(Take(), (Log{"P Awake", "P OnEnable", "C Awake", "C OnEnable"}));

    Frame();
    // Start is a pass of its own: P and C have both started before P gets its first Update.
    EXPECT_EQ(Take(), (Log{"P Start", "C Start", "P Update", "C Update"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"P Update", "C Update"}));

    parent.SetActive(false);
    EXPECT_EQ(Take(), (Log{"P OnDisable", "C OnDisable"}));
    hidden.SetActive(true);
    EXPECT_TRUE(Take().empty()) << "a child of an inactive parent stays asleep";
    Frame();
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    // P and C woke earlier, so they get OnEnable again without Awake; H wakes for the first time
    // and gets both.
    EXPECT_EQ(Take(), (Log{"P OnEnable", "C OnEnable", "H Awake", "H OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Log{"H Start", "P Update", "C Update", "H Update"}));

    child.Destroy();
    EXPECT_EQ(Take(), (Log{"C OnDisable", "C OnDestroy"}));
    parent.Destroy();
    // Both hooks run within the Destroy call, parent before child. C is already gone and gets no
    // second pair.
    EXPECT_EQ(Take(), (Log{"P OnDisable", "P OnDestroy", "H OnDisable", "H OnDestroy"}));
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(NodeTest, NodeAddedToARunningSceneWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    RecordingNode& spawner = Add(scene.Root(), "S");
    scene.Activate();
    Frame();
    Take();
    spawner.onUpdate = [this](RecordingNode& self) {
        Add(self, "N");
        // Clears the hook after one run, or S would add another N in every frame.
        self.onUpdate = nullptr;
    };
    Frame();
    // N is added after this frame's Starts have run, so its Start waits for the next frame, and
    // its Update with it.
    EXPECT_EQ(Take(), (Log{"S Update", "N Awake", "N OnEnable"})) << "no Update before Start";
    Frame();
    EXPECT_EQ(Take(), (Log{"N Start", "S Update", "N Update"}));
}

// A was put to sleep before activation and got no Awake, so there is nothing for OnDisable or
// OnDestroy to undo.
TEST_F(NodeTest, NodeNeverActiveGetsNoDestroyHook) {
    RecordingNode& asleep = Add(scene.Root(), "A");
    asleep.SetActive(false);
    scene.Activate();
    asleep.Destroy();
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeTest, DestroyDuringTheUpdateWalkIsSafe) {
    struct Case {
        const char* name;
        std::string victim; // destroyed by A's Update
        Log updates;        // what updates in that frame
    };
    // In the second case A leaves Group's child list while the walk stands on it, so B slides into
    // A's place and must still be updated; A1 goes with A and is not. In the last case Z1 had its
    // turn before A ran, so its line stays.
    const Case cases[] = {
        {"a later sibling", "Group/B", {"Group Update", "Z Update", "Z1 Update", "A Update", "A1 Update", "C Update"}},
        {"itself", "Group/A", {"Group Update", "Z Update", "Z1 Update", "A Update", "B Update", "C Update"}},
        {"its parent", "Group", {"Group Update", "Z Update", "Z1 Update", "A Update"}},
        {"a node already walked",
         "Group/Z/Z1",
         {"Group Update", "Z Update", "Z1 Update", "A Update", "A1 Update", "B Update", "C Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case destroys part of its tree, so each builds its own. The log again comes before
        // the scene that writes into it.
        Engine::FrameClock caseClock;
        Log caseLog;
        Engine::Scene caseScene("Case", caseClock);
        auto& group = caseScene.Root().AddChild<RecordingNode>("Group", caseLog);
        auto& z = group.AddChild<RecordingNode>("Z", caseLog);
        z.AddChild<RecordingNode>("Z1", caseLog);
        auto& a = group.AddChild<RecordingNode>("A", caseLog);
        a.AddChild<RecordingNode>("A1", caseLog);
        group.AddChild<RecordingNode>("B", caseLog);
        group.AddChild<RecordingNode>("C", caseLog);
        caseScene.Activate();
        caseClock.Advance(0.1);
        // This frame uses up the Starts while the tree is still whole, before A is given the hook
        // that destroys the victim.
        caseScene.Update();

        Engine::Node* target = caseScene.Find(c.victim);
        ASSERT_NE(target, nullptr);
        const Engine::Weak<Engine::Node> handle(target);
        // The raw pointer is good for this one use: A updates once before FreeDestroyed releases
        // the target.
        a.onUpdate = [target](RecordingNode&) { target->Destroy(); };
        caseLog.clear();
        caseClock.Advance(0.1);
        caseScene.Update();

        Log updates;
        for (const std::string& line : caseLog) {
            // The victim also logs OnDisable and OnDestroy in this frame; they are left out
            // because the table lists Updates.
            if (line.ends_with("Update")) {
                updates.push_back(line);
            }
        }
        EXPECT_EQ(updates, c.updates);
        EXPECT_FALSE(handle) << "handles read empty at once";
        EXPECT_EQ(caseScene.Find(c.victim), nullptr) << "out of the child list at once";
        EXPECT_GT(caseScene.DestroyedAwaitingFree(), 0u) << "memory waits for the end of the frame";
        caseScene.FreeDestroyed();
        EXPECT_EQ(caseScene.DestroyedAwaitingFree(), 0u);
    }
}

TEST_F(NodeTest, SiblingMovesAreRelative) {
    Engine::Node& parent = scene.Root().AddChild("Parent");
    Engine::Node& a = parent.AddChild("A");
    Engine::Node& b = parent.AddChild("B");
    Engine::Node& c = parent.AddChild("C");
    Engine::Node& d = parent.AddChild("D");
    const auto order = [&parent] {
        std::string names;
        for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
            names += parent.Child(i).Name();
        }
        return names;
    };
    // Above means later in the child list and below means earlier: A lands right behind C, which
    // turns ABCD into BCAD, and then D lands right before B.
    a.MoveAbove(c);
    EXPECT_EQ(order(), "BCAD");
    d.MoveBelow(b);
    EXPECT_EQ(order(), "DBCA");
    a.MoveToFirst();
    EXPECT_EQ(order(), "ADBC");
    d.MoveToLast();
    EXPECT_EQ(order(), "ABCD");
    c.MoveAbove(d);
    EXPECT_EQ(order(), "ABDC");
    c.MoveBelow(d);
    EXPECT_EQ(order(), "ABCD");
    d.SetSiblingIndex(1);
    EXPECT_EQ(order(), "ADBC");
    EXPECT_EQ(d.SiblingIndex(), 1);
    // An index past the end is clamped to the last place.
    b.SetSiblingIndex(99);
    EXPECT_EQ(order(), "ADCB");
}

TEST_F(NodeTest, LookupsByNamePathAndType) {
    Engine::Node& panel = scene.Root().AddChild("Panel");
    Engine::Node& row = panel.AddChild("Row");
    RecordingNode& deep = Add(row, "Deep");
    RecordingNode& hidden = Add(panel, "Hidden");
    hidden.SetActive(false);
    scene.Activate();

    EXPECT_EQ(scene.Find("Panel/Row/Deep"), &deep);
    EXPECT_EQ(panel.Find("Hidden"), &hidden) << "paths see inactive nodes";
    // An empty step in a path matches nothing, whether it stands at the end or in the middle.
    EXPECT_EQ(panel.Find("Row/"), nullptr);
    EXPECT_EQ(panel.Find("Row//Deep"), nullptr);
    EXPECT_EQ(panel.Find("Missing"), nullptr);
    // The path leaves out the root, so it can be passed to scene.Find again.
    EXPECT_EQ(deep.Path(), "Panel/Row/Deep");

    EXPECT_EQ(panel.FindInChildren<RecordingNode>(), &deep);
    // Type lookups skip inactive nodes unless told otherwise: Hidden is missing from this total
    // and counted in the next.
    EXPECT_EQ(panel.FindAllInChildren<RecordingNode>().size(), 1u);
    EXPECT_EQ(panel.FindAllInChildren<RecordingNode>(Engine::IncludeInactive::Yes).size(), 2u);
    EXPECT_EQ(deep.FindInParents<Engine::Node>(), &deep) << "the node itself comes first";
    // Row and the nodes above it are plain nodes; Deep lies below Row and is not looked at.
    EXPECT_EQ(row.FindInParents<RecordingNode>(), nullptr);
    Engine::Node& inside = hidden.AddChild("Inside");
    EXPECT_EQ(inside.FindInParents<RecordingNode>(), nullptr);
    EXPECT_EQ(inside.FindInParents<RecordingNode>(Engine::IncludeInactive::Yes), &hidden);
}

TEST_F(NodeTest, WeakHandlesReadEmptyAfterDestruction) {
    RecordingNode& parent = Add(scene.Root(), "P");
    RecordingNode& child = Add(parent, "C");
    const Engine::Weak<RecordingNode> weakChild(child);
    const Engine::Weak<Engine::Node> weakParent = Engine::Weak<RecordingNode>(parent);
    // A handle to a derived node converts to a handle to its base and still compares equal to the
    // one it came from.
    const Engine::Weak<Engine::Node> copy = weakChild;
    EXPECT_EQ(weakChild.Get(), &child);
    EXPECT_TRUE(copy == weakChild);

    parent.Destroy();
    EXPECT_FALSE(weakParent);
    EXPECT_FALSE(weakChild) << "children die with their parent";
    EXPECT_FALSE(copy);
    // An emptied handle equals one that was never set, so comparing cannot tell the two apart.
    EXPECT_TRUE(copy == Engine::Weak<Engine::Node>());
    scene.FreeDestroyed();
    EXPECT_EQ(weakChild.Get(), nullptr);

    struct Task : Engine::Weakable {};
    Engine::Weak<Task> task;
    {
        Task live;
        task = Engine::Weak<Task>(live);
        EXPECT_TRUE(task);
    }
    EXPECT_FALSE(task) << "any weakable object revokes its handles when it dies";

    // A scene that goes out of scope ends its nodes as well, with no call to Destroy or
    // FreeDestroyed.
    Engine::Weak<Engine::Node> ofScene;
    {
        Engine::Scene other("Other", clock);
        ofScene = Engine::Weak<Engine::Node>(&other.Root().AddChild("Node"));
    }
    EXPECT_FALSE(ofScene);
}

TEST_F(NodeTest, ReparentingKeepsTheWorldLayoutUnlessAskedToKeepLocalValues) {
    Engine::Node& root = scene.Root();
    root.Rect().sizeDelta = {320, 180};
    Engine::Node& left = root.AddChild("Left");
    left.Rect().Place({0, 0}, {10, 20}, {100, 80});
    Engine::Node& right = root.AddChild("Right");
    right.Rect().Place({1, 1}, {-5, -5}, {60, 40});
    right.Rect().scale = {2, 2};
    Engine::Node& item = left.AddChild("Item");
    item.Rect().anchorMin = {0.1f, 0.2f};
    item.Rect().anchorMax = {0.6f, 0.7f};
    item.Rect().pivot = {0.25f, 0.75f};
    item.Rect().anchoredPosition = {3, -4};
    item.Rect().sizeDelta = {6, 8};

    const Engine::FloatRect before = item.WorldRect();
    // Left is 100 wide, so Item is 0.5 x 100 + 6 = 56 wide in the world. Right is scaled by 2, so
    // the item's own scale drops to 0.5. The anchors now span half of Right's 60, which is 30, so
    // the size delta has to grow from 6 to 26 to keep the 56.
    item.SetParent(right);
    EXPECT_EQ(item.Parent(), &right);
    const Engine::FloatRect after = item.WorldRect();
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_NEAR(after.width, before.width, 1e-3);
    EXPECT_NEAR(after.height, before.height, 1e-3);
    EXPECT_FLOAT_EQ(item.Rect().scale.x, 0.5f);
    EXPECT_EQ(item.Rect().anchorMin, (Engine::Vector2{0.1f, 0.2f})) << "anchors and pivot stay";

    // In this mode the local values are what is kept, so the world rect may change with the new
    // parent.
    const Engine::RectTransform local = item.Rect();
    item.SetParent(left, Engine::ReparentMode::KeepLocalLayout);
    EXPECT_EQ(item.Rect(), local);
    EXPECT_EQ(right.ChildCount(), 0u);
    EXPECT_EQ(left.ChildCount(), 1u);
}

TEST_F(NodeTest, ReparentingWakesOrSleepsByTheNewParent) {
    RecordingNode& awake = Add(scene.Root(), "Awake");
    RecordingNode& asleep = Add(scene.Root(), "Asleep");
    asleep.SetActive(false);
    RecordingNode& mover = Add(asleep, "M");
    scene.Activate();
    Take();
    mover.SetParent(awake);
    // M had not woken under its sleeping parent, so this move brings its first Awake; the move
    // back disables it without destroying it.
    EXPECT_EQ(Take(), (Log{"M Awake", "M OnEnable"}));
    mover.SetParent(asleep);
    EXPECT_EQ(Take(), (Log{"M OnDisable"}));
}

// A node with the kinds of reference a clone has to sort out: a raw and a weak one into its own
// subtree, one to a node elsewhere, and beside them a plain value.
class Card : public Engine::Node {
public:
    // Builds the subtree itself. Clones must not come through here, or they would hold these two
    // children besides the two copied from the template.
    explicit Card(std::string name = "Card") : Node(std::move(name)) {
        label = &AddChild("Label");
        AddChild("Icon").AddChild("Badge");
        badge = Engine::Weak<Engine::Node>(Find("Icon/Badge"));
    }
    // The copy takes the fields; the subtree comes from the clone of the template's children.
    Card(const Card& other) = default;

    Engine::Node* label = nullptr;
    Engine::Weak<Engine::Node> badge;
    Engine::Node* outside = nullptr;
    int price = 0;

protected:
    // Goes through the copy constructor, so the new card still points at the template's label and
    // badge until RemapClonedReferences has run.
    std::unique_ptr<Node> CloneSelf() const override { return std::make_unique<Card>(*this); }
    // Swaps references to template nodes for their counterparts in the clone. A node outside the
    // cloned subtree comes back as it was, and the weak overload changes its handle in place.
    void RemapClonedReferences(const Engine::CloneMap& map) override {
        label = map.Remap(label);
        map.Remap(badge);
        outside = map.Remap(outside);
    }
};

TEST_F(NodeTest, ClonesCopyTheTemplateSubtreeAndPointAtTheirOwnParts) {
    Engine::Node& list = scene.Root().AddChild("List");
    Engine::Node& elsewhere = scene.Root().AddChild("Elsewhere");
    auto& templateCard = list.AddChild<Card>("Template");
    templateCard.price = 25;
    templateCard.outside = &elsewhere;
    templateCard.Rect().sizeDelta = {40, 20};
    templateCard.SetActive(false);
    scene.Activate();

    std::vector<Card*> cards;
    for (int i = 0; i < 3; ++i) {
        Card& card = Engine::Instantiate(templateCard, list);
        card.SetName("Card" + std::to_string(i));
        card.SetActive(true);
        cards.push_back(&card);
    }
    // Three clones and the template itself, which stays in the list.
    ASSERT_EQ(list.ChildCount(), 4u);
    for (Card* card : cards) {
        EXPECT_EQ(card->price, 25);
        EXPECT_EQ(card->Rect().sizeDelta, (Engine::Vector2{40, 20}));
        EXPECT_EQ(card->ChildCount(), 2u) << "the subtree is copied, not rebuilt";
        EXPECT_EQ(card->label, card->FindChild("Label"));
        EXPECT_EQ(card->badge.Get(), card->Find("Icon/Badge"));
        EXPECT_EQ(card->outside, &elsewhere) << "references outside the template stay";
        EXPECT_TRUE(card->ActiveInHierarchy());
    }
    // Cards sharing one label would fail here; the next check shows that remapping left the
    // template's own pointer alone.
    EXPECT_NE(cards[0]->label, cards[1]->label);
    EXPECT_EQ(templateCard.label, templateCard.FindChild("Label"));
    EXPECT_FALSE(templateCard.ActiveSelf());
}

// Counts a pass, then waits for the next frame, without an end of its own, so it runs until its
// node drops it. It holds passes by reference, so the counter must outlive the routine.
Engine::Routine CountFrames(int& passes) {
    for (;;) {
        ++passes;
        co_await Engine::NextFrame();
    }
}

TEST_F(NodeTest, RoutinesRunWithTheirNodeAndStopWhenItIsDisabledOrDestroyed) {
    RecordingNode& owner = Add(scene.Root(), "Owner");
    int passes = 0;
    {
        Engine::LogCapture capture;
        // Id 0 stands for no routine. The body did not run either, since the first pass of the
        // next routine brings the count to 1.
        EXPECT_EQ(owner.StartRoutine(CountFrames(passes)), 0u) << "refused before the scene runs";
        EXPECT_TRUE(capture.Contains("[Node] Cannot start a routine on Owner"));
    }
    scene.Activate();
    const Engine::RoutineId id = owner.StartRoutine(CountFrames(passes));
    EXPECT_EQ(passes, 1) << "the first pass runs at once";
    Frame();
    Frame();
    // One pass at the start and one for each of the two frames.
    EXPECT_EQ(passes, 3);
    owner.SetActive(false);
    EXPECT_FALSE(owner.IsRoutineRunning(id));
    Frame();
    EXPECT_EQ(passes, 3);

    owner.SetActive(true);
    // Disabling ended the old routine and did not just pause it, so a new one is started; its
    // first pass makes 4.
    owner.StartRoutine(CountFrames(passes));
    // Update runs before the node's routines are stepped, so the step that would make 5 does not
    // come.
    owner.onUpdate = [](RecordingNode& self) { self.Destroy(); };
    Frame();
    EXPECT_EQ(passes, 4) << "a node destroyed in its own Update steps no more routines";
    Frame();
    EXPECT_EQ(passes, 4);
}

} // namespace
