/*
 * Checks the scene tree: lookup, sibling order, transforms, destruction, activation and cloning,
 * and the order in which component hooks run. Most hook tests attach probes that append to a
 * shared log, then compare the whole log, so a missing, extra or misplaced call fails. Trees made
 * with CreateSceneRoot are live and wake their components, while a plain Node is a detached
 * template whose components stay silent. The life-cycle tests at the end step a real engine frame
 * by frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace lp {
namespace {

using test::EngineFixture;

// Writes its life-cycle calls into a shared log as "name:Hook".
struct Probe : CloneableComponent<Probe> {
    explicit Probe(std::vector<std::string>* logTo, std::string label = {})
        : log(logTo), name(std::move(label)) {}
    // Not owned: the vector has to outlive every hook call, which is why tests declare it before
    // the tree.
    std::vector<std::string>* log;
    std::string name;
    Node* partner = nullptr;  // a node of the same subtree, re-pointed on clone

    // Without a label the node's own name is used, read at the time of the call.
    void Note(const char* hook) {
        log->push_back((name.empty() ? GetNode().Name() : name) + ":" + hook);
    }
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update(float) override { Note("Update"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // Map turns a node of the cloned subtree into its copy and hands back a node from outside
    // unchanged.
    void OnCloned(const CloneMap& map) override { partner = map.Map(partner); }
};

TEST(Node, ChildrenAreFoundByPathAndNameSkippingDestroyedOnes) {
    Node root("root");
    Node& a = root.CreateChild("a");
    Node& b = a.CreateChild("b");
    Node& c = b.CreateChild("c");
    Node& inactive = a.CreateChild("hidden");
    inactive.SetActive(false);
    Node& deep = inactive.CreateChild("c");

    EXPECT_EQ(root.Find("a/b/c"), &c);
    EXPECT_EQ(root.Find("a/hidden/c"), &deep);  // inactive nodes are found
    EXPECT_EQ(root.Find("a/x"), nullptr);
    EXPECT_EQ(root.Find(""), nullptr);
    // Both c nodes match; b was created before hidden, so its branch is searched first.
    EXPECT_EQ(root.FindDeep("c"), &c);  // depth first, sibling order
    EXPECT_EQ(c.Path(), "root/a/b/c");
    EXPECT_EQ(c.Parent(), &b);
    EXPECT_FALSE(deep.ActiveInHierarchy());
    EXPECT_TRUE(deep.ActiveSelf());

    // Destroy marks the whole subtree at once but frees nothing until SweepDestroyed, so c can
    // still be asked about its state here.
    b.Destroy();
    EXPECT_TRUE(c.IsDestroyed());
    EXPECT_EQ(root.Find("a/b"), nullptr);
    EXPECT_EQ(root.FindDeep("c"), &deep);
    root.SweepDestroyed();
    EXPECT_EQ(a.ChildCount(), 1u);
}

TEST(Node, SiblingOrderCanBeRearranged) {
    Node root("root");
    for (const char* name : {"a", "b", "c", "d"}) {
        root.CreateChild(name);
    }
    auto order = [&] {
        std::string s;
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            s += root.Child(i).Name();
        }
        return s;
    };
    root.Child(0).SetAsLastSibling();
    EXPECT_EQ(order(), "bcda");
    // The index counts after the node is taken out: a leaves "bcd" and goes in at 1, giving
    // "bacd".
    root.Child(3).SetSiblingIndex(1);
    EXPECT_EQ(order(), "bacd");
    root.Child(0).SetSiblingIndex(99);  // clamped
    EXPECT_EQ(order(), "acdb");
    root.Child(2).SetAsFirstSibling();
    EXPECT_EQ(order(), "dacb");
    EXPECT_EQ(root.Find("c")->SiblingIndex(), 2);
}

TEST(Node, WorldTransformsComposeAndInvert) {
    Node root("root");
    Node& parent = root.CreateChild("parent");
    parent.localPosition = {100.0f, 200.0f};
    parent.rotation = 90.0f;
    parent.scale = {2.0f, 2.0f};
    Node& child = parent.CreateChild("child");
    child.localPosition = {10.0f, 0.0f};

    // Scale comes first, then rotation, then translation: (10, 0) becomes (20, 0), turns to (0,
    // 20), and lands at (100, 220).
    const Vec2 world = child.WorldPosition();
    EXPECT_NEAR(world.x, 100.0f, 1e-4f);
    EXPECT_NEAR(world.y, 220.0f, 1e-4f);
    // The inverse path: (80, 200) is (-20, 0) from the parent, turns back to (0, 20), and halves
    // to (0, 10).
    child.SetWorldPosition({80.0f, 200.0f});
    EXPECT_NEAR(child.localPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(child.localPosition.y, 10.0f, 1e-4f);

    Node& other = root.CreateChild("other");
    other.localPosition = {-50.0f, 0.0f};
    // Passing true keeps the world placement. The new parent has no rotation or scale, so the
    // child takes over the old parent's 90 degrees and factor 2 itself.
    child.SetParent(other, true);
    EXPECT_EQ(child.Parent(), &other);
    EXPECT_NEAR(child.WorldPosition().x, 80.0f, 1e-3f);
    EXPECT_NEAR(child.WorldPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(child.rotation, 90.0f, 1e-4f);
    EXPECT_NEAR(child.scale.x, 2.0f, 1e-4f);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST(Node, MovesThatWouldBreakTheTreeAreRefused) {
    std::vector<std::string> errors;
    LogSink previous = SetLogSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    Node root("root");
    Node& a = root.CreateChild("a");
    Node& b = a.CreateChild("b");
    // Each of these three moves would put a node below itself, directly or through a descendant;
    // each logs one error and changes nothing.
    a.SetParent(b);
    a.SetParent(a);
    root.SetParent(b);
    SetLogSink(previous);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(a.Parent(), &root);
    EXPECT_EQ(b.Parent(), &a);
}

TEST(Node, ReferencesTurnNullWhenTheNodeIsDestroyedOrDeleted) {
    std::vector<std::string> log;
    auto root = Node::CreateSceneRoot("root");
    Node& node = root->CreateChild("node");
    Probe& probe = node.AddComponent<Probe>(&log);
    NodeRef ref = node;
    WeakRef<Probe> weak = probe;
    EXPECT_EQ(ref.Get(), &node);
    EXPECT_EQ(weak.Get(), &probe);
    node.Destroy();
    // References read as null as soon as the node is marked, before the sweep deletes it, and must
    // stay null afterwards.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(weak);
    root->SweepDestroyed();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"node:Awake", "node:OnEnable", "node:OnDisable",
                                             "node:OnDestroy"}));
    NodeRef empty;
    EXPECT_FALSE(empty);
}

TEST(Node, OnlyLiveComponentsWakeAndActivationReachesTheSubtree) {
    std::vector<std::string> log;
    auto scene = Node::CreateSceneRoot("scene");
    auto detached = std::make_unique<Node>("panel");
    Node& item = detached->CreateChild("item");
    item.AddComponent<Probe>(&log);
    detached->SetActive(false);
    EXPECT_TRUE(log.empty());  // a template outside the scene stays inert

    // Joining a live scene wakes the component, but OnEnable waits because the panel is inactive.
    Node& panel = scene->AddChild(std::move(detached));
    EXPECT_EQ(log, std::vector<std::string>{"item:Awake"});  // wakes, but is inactive
    log.clear();
    // Six calls give four hooks. The last two give none: item is already off through its parent
    // when it is switched off, and then its own flag keeps it off when the panel returns.
    panel.SetActive(true);
    item.SetActive(false);
    item.SetActive(true);
    panel.SetActive(false);
    item.SetActive(false);  // no change in hierarchy: no call
    panel.SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"item:OnEnable", "item:OnDisable", "item:OnEnable",
                                             "item:OnDisable"}));
}

TEST(Node, ClonesCopyTheSubtreeAndRepointInnerReferences) {
    std::vector<std::string> log;
    auto scene = Node::CreateSceneRoot("scene");
    Node templateRoot("cell");
    templateRoot.size = {80.0f, 90.0f};
    templateRoot.sortingOrder = 3;
    Node& label = templateRoot.CreateChild("label");
    label.localPosition = {1.0f, 2.0f};
    label.SetActive(false);
    Probe& probe = templateRoot.AddComponent<Probe>(&log, "cell");
    probe.partner = &label;
    Node outside("outside");
    // This partner lies outside the cloned subtree, the case in which the copy must keep the
    // original pointer.
    label.AddComponent<Probe>(&log, "label").partner = &outside;
    EXPECT_TRUE(log.empty());

    // The copy enters a live scene, so its hooks run, parent before child. The label was inactive
    // in the template and therefore only wakes.
    Node& copy = Node::Instantiate(templateRoot, *scene);
    ASSERT_NE(copy.Find("label"), nullptr);
    Node& copiedLabel = *copy.Find("label");
    EXPECT_EQ(copy.size, templateRoot.size);
    EXPECT_EQ(copy.sortingOrder, 3);
    EXPECT_EQ(copiedLabel.localPosition, label.localPosition);
    EXPECT_FALSE(copiedLabel.ActiveSelf());
    EXPECT_EQ(copy.GetComponent<Probe>()->partner, &copiedLabel);
    EXPECT_EQ(copiedLabel.GetComponent<Probe>()->partner, &outside);  // outside stays
    EXPECT_EQ(copy.GetComponentInChildren<Probe>(), copy.GetComponent<Probe>());
    EXPECT_EQ(log, (std::vector<std::string>{"cell:Awake", "cell:OnEnable", "label:Awake"}));
    EXPECT_EQ(label.GetComponent<Probe>()->partner, &outside);  // the template is untouched
}

TEST(Node, CloningWarnsAboutComponentsThatCannotBeCopied) {
    // Derives from Component directly and not from CloneableComponent, so it offers no way to copy
    // itself; the clone leaves it out and the warning names the node.
    struct Plain : Component {};
    std::vector<std::string> warnings;
    LogSink previous = SetLogSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Warning) {
            warnings.emplace_back(message);
        }
    });
    Node original("box");
    original.AddComponent<Plain>();
    auto copy = original.Clone();
    SetLogSink(previous);
    EXPECT_EQ(copy->ComponentCount(), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("box"), std::string::npos);
}

class LifecycleTest : public ::testing::Test, public EngineFixture {};

// In the first frame early starts and updates, then the spawner adds late, which wakes at once but
// has missed that frame's start. In the second frame late starts before any Update runs, so its
// Start precedes even early's Update.
TEST_F(LifecycleTest, StartPrecedesTheFirstUpdateAndLateComponentsWaitAFrame) {
    struct Spawner : Component {
        std::vector<std::string>* log = nullptr;
        bool spawned = false;
        void Update(float) override {
            if (!spawned) {
                spawned = true;
                GetNode().CreateChild("late").AddComponent<Probe>(log);
                // Logged after AddComponent returns, which shows that Awake and OnEnable run
                // inside that call.
                log->push_back("spawned");
            }
        }
    };
    Node& early = Screen().CreateChild("early");
    early.AddComponent<Probe>(&log);
    early.AddComponent<Spawner>().log = &log;
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "early:Awake", "early:OnEnable", "early:Start", "early:Update", "late:Awake",
                       "late:OnEnable", "spawned", "late:Start", "early:Update", "late:Update"}));
}

TEST_F(LifecycleTest, InactiveComponentsNeitherStartNorUpdateAndDestroyedOnesStopAtOnce) {
    Node& sleeper = Screen().CreateChild("sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<Probe>(&log);
    struct Killer : Component {
        // Turns null once the victim is destroyed, so the second and third frames do not destroy
        // it again.
        NodeRef victim;
        void Update(float) override {
            if (victim) {
                victim->Destroy();
            }
        }
    };
    // Created before the victim so that it updates first. The victim has already started by then,
    // but is destroyed before its own Update, which must not run.
    Node& killer = Screen().CreateChild("killer");
    Node& victim = Screen().CreateChild("victim");
    killer.AddComponent<Killer>().victim = &victim;
    victim.AddComponent<Probe>(&log);
    Step(3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"sleeper:Awake", "victim:Awake", "victim:OnEnable",
                                        "victim:Start", "victim:OnDisable", "victim:OnDestroy"}));
    log.clear();
    // The Start held back while the node was inactive runs in the first frame after activation,
    // just before its first Update.
    sleeper.SetActive(true);
    Step(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"sleeper:OnEnable", "sleeper:Start", "sleeper:Update"}));
}

}  // namespace
}  // namespace lp
