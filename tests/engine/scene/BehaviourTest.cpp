/*
 * Checks the life cycle of components and their objects: when creation, enable, start, update,
 * disable and destroy hooks run, and in what order. Most tests attach recorders that write
 * "tag.hook" to a shared journal, drive activation, frames or destruction, and compare the journal
 * with the expected list. Where the moment of death matters, a Ref shows whether the object still
 * lives. The remaining tests cover errors thrown in hooks, searches by name and path, and objects
 * kept when the scene is torn down.
 */
#include <gtest/gtest.h>

#include "engine/loop/Player.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"
#include "support/HookRecorder.h"

namespace gh::test {
namespace {

class BehaviourTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<HookRecorder>();
        // The recorders share one static pointer, so it has to be set before a test adds the first
        // of them.
        HookRecorder::journal = &journal;
    }
    void TearDown() override {
        // The base goes first, so that a hook it may run on a leftover recorder still writes to
        // this test's journal.
        EngineTest::TearDown();
        HookRecorder::journal = nullptr;
    }
    std::vector<std::string> journal;
};

// Finds the first active recorder inside its own creation hook.
class SelfFinder : public HookRecorder {
    GH_OBJECT(SelfFinder, HookRecorder)
public:
    static inline HookRecorder* seen = nullptr;
    // Replaces the recorder's own hook without calling it, so the search result is the only trace
    // this creation hook leaves.
    void Awake() override { seen = World::FindObjectOfType<HookRecorder>(); }
};

TEST_F(BehaviourTest, AddComponentOnActiveObjectRunsCreationThenEnableAndIsFindableInCreation) {
    SceneObject* go = SceneObject::Create("a");
    auto* r = go->AddComponent<HookRecorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_EQ(World::FindObjectOfType<HookRecorder>(), r);

    go->SetActive(false);  // so the search can only find the new one
    SceneObject* other = SceneObject::Create("b");
    SelfFinder::seen = nullptr;
    auto* created = other->AddComponent<SelfFinder>();
    EXPECT_EQ(SelfFinder::seen, created);
}

TEST_F(BehaviourTest, CreationOnInactiveObjectDefersEnableUntilActivation) {
    SceneObject* go = SceneObject::Create("a");
    go->SetActive(false);
    go->AddComponent<HookRecorder>();
    // The creation hook does not wait for activation; only the enable hook does. Activating later
    // adds OnEnable without a second Awake.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake"}));
    EXPECT_EQ(World::FindObjectOfType<HookRecorder>(), nullptr);
    go->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(BehaviourTest, ParentActivationTogglesChildrenInPreOrder) {
    SceneObject* parent = SceneObject::Create("p");
    SceneObject* child = SceneObject::Create("c");
    SceneObject* grandchild = SceneObject::Create("g");
    child->transform()->SetParent(parent->transform());
    grandchild->transform()->SetParent(child->transform());
    // The tag is set only after AddComponent has returned, so the creation and enable hooks were
    // still noted under "r". Clearing the journal below drops those entries.
    parent->AddComponent<HookRecorder>()->tag = "p";
    child->AddComponent<HookRecorder>()->tag = "c";
    auto* g = grandchild->AddComponent<HookRecorder>();
    g->tag = "g";
    g->SetEnabled(false);  // a disabled component gets neither hook
    journal.clear();

    parent->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    // The grandchild is inactive through its ancestors while its own flag stays on, and that is
    // why it comes back when the parent does.
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(grandchild->activeSelf());
    journal.clear();
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(BehaviourTest, StartRunsOnceBeforeFirstUpdateAndNeverAfterDestroy) {
    SceneObject* go = SceneObject::Create("a");
    auto* r = go->AddComponent<HookRecorder>();
    SceneObject* doomed = SceneObject::Create("b");
    auto* d = doomed->AddComponent<HookRecorder>();
    d->tag = "d";
    // Destroyed before any frame has run, while its start hook was still due, so no "d" entry may
    // follow.
    Object::DestroyImmediate(d);
    journal.clear();
    Frames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.Update", "r.Update", "r.Update"}));
    EXPECT_EQ(r->updates, 3);
}

TEST_F(BehaviourTest, StartWaitsWhileDisabledAndRunsWhenEnabled) {
    SceneObject* go = SceneObject::Create("a");
    auto* r = go->AddComponent<HookRecorder>();
    r->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(r->updates, 0);
    r->SetEnabled(true);
    // Drops the entries from creation and from switching off and on, leaving only what the next
    // frame adds.
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.Update"}));
}

TEST_F(BehaviourTest, DestroyIsDeferredToTheFramesDestroyStep) {
    SceneObject* go = SceneObject::Create("a");
    auto* r = go->AddComponent<HookRecorder>();
    Ref<SceneObject> ref(go);
    bool aliveInLateFrame = false;
    // The flag is captured by reference and read inside the update hook, right after the call to
    // Destroy. It shows that Destroy only marks the object: it is alive for the rest of the hook
    // and gone when the frame is over.
    r->onUpdate = [&](HookRecorder& self) {
        Object::Destroy(self.gameObject());
        aliveInLateFrame = self.gameObject()->IsAlive();
    };
    Frames(1);
    EXPECT_TRUE(aliveInLateFrame);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.back(), "r.OnDestroy");
}

TEST_F(BehaviourTest, DestroyImmediateRunsDisableAndDestroyBeforeReturning) {
    SceneObject* go = SceneObject::Create("a");
    SceneObject* child = SceneObject::Create("b");
    child->transform()->SetParent(go->transform());
    go->AddComponent<HookRecorder>()->tag = "a";
    child->AddComponent<HookRecorder>()->tag = "b";
    // The references are to the child and its component, although only the parent is destroyed, to
    // show that the whole subtree goes with it.
    Ref<SceneObject> ref(child);
    Ref<HookRecorder> comp(child->GetComponent<HookRecorder>());
    journal.clear();
    Object::DestroyImmediate(go);
    // The disable hooks of the whole subtree come before the first destroy hook, parents before
    // children in both rounds. A disable hook can therefore still reach objects that are about to
    // go.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(SceneObject::Find("b"), nullptr);
    // Destroying again does nothing.
    journal.clear();
    Object::DestroyImmediate(ref.Get());
    EXPECT_TRUE(journal.empty());
}

TEST_F(BehaviourTest, ComponentDestroyingItsOwnObjectInsideUpdateIsSafe) {
    SceneObject* go = SceneObject::Create("a");
    auto* r = go->AddComponent<HookRecorder>();
    r->onUpdate = [](HookRecorder& self) {
        // The component's memory has to outlast this call, because the hook writes to its own
        // members afterwards. Dead objects are kept for the frame and then released, which the
        // count of 0 below confirms.
        Object::DestroyImmediate(self.gameObject());
        // Still inside the hook: members of the destroyed component stay readable until the frame ends.
        self.tag = "after";
        self.updates += 100;
    };
    Frames(2);
    EXPECT_EQ(ObjectRegistry::DeadCount(), 0u);
    EXPECT_EQ(World::BehaviourCount(), 0u);
}

TEST_F(BehaviourTest, HookExceptionIsLoggedAndTheOperationGoesOn) {
    SceneObject* go = SceneObject::Create("a");
    auto* r = go->AddComponent<HookRecorder>();
    // Throws on every update, so two frames give two errors: the exception neither disables the
    // component nor keeps the one on the other object from its two updates.
    r->onUpdate = [](HookRecorder&) { throw std::runtime_error("boom in update"); };
    SceneObject* other = SceneObject::Create("b");
    auto* o = other->AddComponent<HookRecorder>();
    o->tag = "o";
    Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "boom in update"));
    EXPECT_EQ(o->updates, 2);
}

TEST_F(BehaviourTest, TransformCannotBeDestroyedAlone) {
    SceneObject* go = SceneObject::Create("a");
    // The call is refused with one logged error, since an object cannot do without its transform.
    Object::DestroyImmediate(go->transform());
    EXPECT_TRUE(go->transform()->IsAlive());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(BehaviourTest, FindSkipsInactiveObjectsAndFollowsPaths) {
    SceneObject* root = SceneObject::Create("Canvas");
    SceneObject* main = SceneObject::Create("Main");
    main->transform()->SetParent(root->transform());
    SceneObject* layer = SceneObject::Create("WindowUI");
    layer->transform()->SetParent(main->transform());
    // A bare name matches at any depth, a path is followed step by step from a root object, and a
    // leading slash is accepted before such a path.
    EXPECT_EQ(SceneObject::Find("WindowUI"), layer);
    EXPECT_EQ(SceneObject::Find("Canvas/Main/WindowUI"), layer);
    EXPECT_EQ(SceneObject::Find("/Canvas/Main"), main);
    EXPECT_EQ(root->transform()->Find("Main/WindowUI"), layer->transform());
    // Only the middle object is switched off, yet the layer below it is no longer found by name or
    // by path: what counts is whether an object is active in the hierarchy.
    main->SetActive(false);
    EXPECT_EQ(SceneObject::Find("WindowUI"), nullptr);
    EXPECT_EQ(SceneObject::Find("Canvas/Main/WindowUI"), nullptr);
    // Transform::Find sees inactive objects.
    EXPECT_EQ(root->transform()->Find("Main/WindowUI"), layer->transform());
}

TEST_F(BehaviourTest, KeptObjectsSurviveSceneObjectTeardown) {
    SceneObject* kept = SceneObject::Create("kept");
    SceneObject* gone = SceneObject::Create("gone");
    SceneObject::DontDestroyOnLoad(kept);
    Ref<SceneObject> k(kept), g(gone);
    // With false passed, objects marked as kept are spared and the others are gone when the call
    // returns.
    World::DestroySceneObjects(false);
    EXPECT_TRUE(k);
    EXPECT_FALSE(g);
    // Only root objects can be kept.
    SceneObject* child = SceneObject::Create("child");
    child->transform()->SetParent(kept->transform());
    SceneObject::DontDestroyOnLoad(child);
    // The request is refused with a warning and the child's own mark stays off, even though its
    // parent is kept.
    EXPECT_FALSE(child->IsKeptAcrossLoads());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace gh::test
