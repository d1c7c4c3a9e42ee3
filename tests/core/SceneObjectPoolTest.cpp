/*
 * Exercises SceneObjectPool through real engine frames: pools are found by a text sign, Dequeue
 * lends a copy of a template, and Enqueue or a delayed return hides it for reuse or destroys it
 * when the pool is over its maximum. The PooledObject component on a lent object holds its sign
 * and whether it is still lent, read here through Marker. Pools are static state, so the fixture
 * clears them around each test. Destruction by the pool takes effect at the end of a frame, so
 * tests hold a Ref and step the player before checking it.
 */
#include <gtest/gtest.h>

#include "core/PooledObject.h"
#include "core/SceneObjectPool.h"
#include "core/TimerPoolRegistration.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/object/Object.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

class SceneObjectPoolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTimerPoolComponents();
        SceneObjectPool::ClearAll();
        tpl = SceneObject::Create("Bullet");
        tpl->transform()->SetPosition({1, 2, 3});
    }
    void TearDown() override {
        SceneObjectPool::ClearAll();
        EngineTest::TearDown();
    }
    // Gives null for a null object. The tests dereference the result, so they must pass a live
    // object that came from a pool.
    static PooledObject* Marker(SceneObject* go) { return go ? go->GetComponent<PooledObject>() : nullptr; }
    // Runs frames of 0.1 s until the object is lent no more; the number of frames, or -1.
    int FramesUntilReturned(SceneObject* go, int limit = 100) {
        // The step comes before the check, so the smallest result is 1. A delay of 2 s at 0.1 s a
        // frame gives 20; the default limit covers 10 s.
        for (int n = 1; n <= limit; ++n) {
            Player::Step(0.1);
            if (!Marker(go)->IsDequeue()) return n;
        }
        return -1;
    }
    SceneObject* tpl = nullptr;
};

TEST_F(SceneObjectPoolTest, APoolKeepsAtMostItsMaximumOfObjectsAsTheyComeBack) {
    SceneObjectPool::NewPool("b", tpl, 2);
    SceneObject* a = SceneObjectPool::Dequeue("b");
    SceneObject* b = SceneObjectPool::Dequeue("b");
    SceneObject* c = SceneObjectPool::Dequeue("b");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, tpl);
    // The maximum of 2 does not limit loans: three copies are out at once, and it is applied when
    // they come back.
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 3);
    EXPECT_EQ(Marker(a)->PoolSign, "b");
    EXPECT_TRUE(a->activeSelf());  // a fresh copy is as active as its template
    EXPECT_EQ(a->transform()->position(), (Vector3{1, 2, 3}));

    Ref<SceneObject> first(a);
    SceneObjectPool::Enqueue(a);  // three exist then, more than 2
    // With the first object gone two exist, which is not over 2, so both of these are kept.
    SceneObjectPool::Enqueue(b);
    SceneObjectPool::Enqueue(c);
    EXPECT_TRUE(first);  // destroyed at the end of the frame
    Player::Step(0.1);
    EXPECT_FALSE(first);
    EXPECT_EQ(SceneObjectPool::PoolObjCount("b"), 2);
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 0);
    EXPECT_FALSE(b->activeSelf());

    // First returned, first reused; it comes back hidden.
    SceneObject* again = SceneObjectPool::Dequeue("b");
    EXPECT_EQ(again, b);
    EXPECT_FALSE(again->activeSelf());
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 1);
    // The count takes in lent and hidden objects together: one lent and one still hidden make 2.
    EXPECT_EQ(SceneObjectPool::PoolObjCount("b"), 2);
}

TEST_F(SceneObjectPoolTest, AMissingTemplateMakesNoPool) {
    SceneObject* gone = SceneObject::Create("gone");
    // The pointer passed below is then not null but names no live object; the pool must report it
    // like a null one.
    Object::DestroyImmediate(gone);
    SceneObject* other = SceneObject::Create("other");
    struct Case {
        const char* what;
        Object* forCopy;
        const char* line;
    };
    const Case cases[] = {
        {"none", nullptr, "Pool error no object:r"},
        {"destroyed", gone, "Pool error no object:r"},
        {"not a scene object", other->transform(), "Pool error not a scene object:r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        SceneObjectPool::NewPool("r", c.forCopy, 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, c.line);
        EXPECT_FALSE(SceneObjectPool::HasPool("r"));
    }
}

TEST_F(SceneObjectPoolTest, SignsWithoutAPoolAnswerNothing) {
    // Calls on an unknown sign do nothing, count 0 or return null, and stay quiet, whereas a known
    // pool whose template is gone logs an error.
    SceneObjectPool::ResetMaxCount("none", 5);
    SceneObjectPool::ClearCache("none");
    EXPECT_FALSE(SceneObjectPool::HasPool("none"));
    EXPECT_EQ(SceneObjectPool::AliveCount("none"), 0);
    EXPECT_EQ(SceneObjectPool::PoolObjCount("none"), 0);
    EXPECT_EQ(SceneObjectPool::Dequeue("none", 1), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SceneObjectPoolTest, AReturnedObjectMovesToTheRootKeepingItsWorldPosition) {
    SceneObjectPool::NewPool("b", tpl, 4);
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    SceneObject* go = SceneObjectPool::Dequeue("b");
    // Passing false keeps the local position (1, 2, 3), so under a parent at x = 10 the world
    // position becomes (11, 2, 3). Enqueue must detach the object without moving it from there.
    go->transform()->SetParent(parent->transform(), false);
    SceneObjectPool::Enqueue(go);
    EXPECT_EQ(go->transform()->parent(), nullptr);
    EXPECT_EQ(go->transform()->position(), (Vector3{11, 2, 3}));
}

TEST_F(SceneObjectPoolTest, ReturningTwiceOrReturningAStrangerDoesTheRightThing) {
    SceneObjectPool::NewPool("b", tpl, 4);
    SceneObject* go = SceneObjectPool::Dequeue("b");
    SceneObjectPool::Enqueue(go);
    SceneObjectPool::Enqueue(go);  // already back: nothing
    EXPECT_EQ(SceneObjectPool::PoolObjCount("b"), 1);
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 0);

    Ref<SceneObject> stranger(SceneObject::Create("stranger"));
    SceneObjectPool::Enqueue(stranger.Get());
    Player::Step(0.1);
    EXPECT_FALSE(stranger);
    EXPECT_TRUE(Object::IsLive(go));
    SceneObjectPool::Enqueue(static_cast<SceneObject*>(nullptr));
}

TEST_F(SceneObjectPoolTest, AMaximumOfZeroDestroysEveryReturnedObject) {
    SceneObjectPool::NewPool("b", tpl, 0);
    Ref<SceneObject> go(SceneObjectPool::Dequeue("b"));
    SceneObjectPool::Enqueue(go.Get());
    Player::Step(0.1);
    EXPECT_FALSE(go);
    // The new maximum applies to the existing pool: its next object makes 1, not over 1, and
    // stays.
    SceneObjectPool::ResetMaxCount("b", 1);
    SceneObject* kept = SceneObjectPool::Dequeue("b");
    SceneObjectPool::Enqueue(kept);
    EXPECT_EQ(SceneObjectPool::PoolObjCount("b"), 1);
}

TEST_F(SceneObjectPoolTest, AScheduledReturnCountsFromWhenTheObjectIsActiveInTheHierarchy) {
    SceneObjectPool::NewPool("b", tpl, 4);
    // A fresh active copy: back 2 s after it was taken.
    SceneObject* fresh = SceneObjectPool::Dequeue("b", 2);
    EXPECT_EQ(FramesUntilReturned(fresh), 20);
    EXPECT_FALSE(fresh->activeSelf());

    // A hidden reused object: nothing until it is shown, then 2 s.
    SceneObject* reused = SceneObjectPool::Dequeue("b", 2);
    ASSERT_EQ(reused, fresh);
    // 3 s is longer than the 2 s delay, so a count that ran while hidden would have ended by now.
    Frames(30);
    EXPECT_TRUE(Marker(reused)->IsDequeue());
    reused->SetActive(true);
    EXPECT_EQ(FramesUntilReturned(reused), 20);

    // Active itself under a hidden parent when the return is asked for: it waits for the parent.
    SceneObject* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    SceneObject* nested = SceneObjectPool::Dequeue("b");
    nested->transform()->SetParent(parent->transform());
    nested->SetActive(true);
    // DoRecovery schedules a return on an object already lent without a delay. The hidden parent
    // keeps it inactive in the hierarchy, so 2 s of frames do not use up the 1 s.
    Marker(nested)->DoRecovery(1);
    Frames(20);
    EXPECT_TRUE(Marker(nested)->IsDequeue());
    parent->SetActive(true);
    EXPECT_EQ(FramesUntilReturned(nested), 10);
    EXPECT_EQ(nested->transform()->parent(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SceneObjectPoolTest, AReturnScheduledWhileHiddenRestartsOnEveryShowing) {
    SceneObjectPool::NewPool("b", tpl, 4);
    // A first trip through the pool makes the next Dequeue give a hidden object, so its delay is
    // set while it is hidden.
    SceneObjectPool::Enqueue(SceneObjectPool::Dequeue("b"));
    SceneObject* go = SceneObjectPool::Dequeue("b", 1);
    go->SetActive(true);
    // Half of the 1 s passes before hiding. A count that merely paused would need 5 more frames at
    // the end, not 10.
    Frames(5);
    go->SetActive(false);
    Frames(10);
    go->SetActive(true);
    EXPECT_EQ(FramesUntilReturned(go), 10);  // the full delay again
}

TEST_F(SceneObjectPoolTest, AReturnInterruptedByHidingIsDropped) {
    SceneObjectPool::NewPool("b", tpl, 4);
    SceneObject* go = SceneObjectPool::Dequeue("b", 2);  // fresh and active
    Frames(10);
    // The count was already running on an active object, so hiding drops it for good, unlike a
    // return scheduled while hidden. 50 more frames go well past the 2 s.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(FramesUntilReturned(go, 50), -1);
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 1);
}

TEST_F(SceneObjectPoolTest, ReturningNowCancelsAScheduledReturn) {
    SceneObjectPool::NewPool("b", tpl, 4);
    SceneObject* go = SceneObjectPool::Dequeue("b", 1);
    Frames(5);
    SceneObjectPool::Enqueue(go);
    EXPECT_FALSE(Marker(go)->IsRecoveryRunning());
    SceneObject* again = SceneObjectPool::Dequeue("b");
    ASSERT_EQ(again, go);
    // The object is shown for 2 s, past the moment when the old 1 s delay would have ended, so a
    // leftover count would show itself.
    again->SetActive(true);
    Frames(20);
    EXPECT_TRUE(Marker(go)->IsDequeue());  // the old schedule did not take it back
}

TEST_F(SceneObjectPoolTest, ClearingAPoolDestroysItsHiddenObjectsAndLaterItsReturningLoans) {
    SceneObjectPool::NewPool("b", tpl, 4, true);
    Ref<SceneObject> hidden(SceneObjectPool::Dequeue("b"));
    Ref<SceneObject> lent1(SceneObjectPool::Dequeue("b"));
    Ref<SceneObject> lent2(SceneObjectPool::Dequeue("b"));
    Ref<SceneObject> source(tpl);
    SceneObjectPool::Enqueue(hidden.Get());
    SceneObjectPool::ClearCache("b");
    EXPECT_FALSE(SceneObjectPool::HasPool("b"));
    Player::Step(0.1);
    EXPECT_FALSE(hidden);
    EXPECT_FALSE(source);  // asked to destroy the template too
    EXPECT_TRUE(lent1 && lent2);
    // Its pool is gone by now, so the returned loan is destroyed; the other one, not returned,
    // lives on.
    SceneObjectPool::Enqueue(lent1.Get());
    Player::Step(0.1);
    EXPECT_FALSE(lent1);
    EXPECT_TRUE(lent2);
}

TEST_F(SceneObjectPoolTest, ClearAllEmptiesEveryPoolAndKeepsTemplatesUnlessAsked) {
    SceneObject* other = SceneObject::Create("Other");
    SceneObjectPool::NewPool("a", tpl, 2);
    // The last argument asks for the template to be destroyed with the pool. The other pool goes
    // without it, so one ClearAll shows both outcomes.
    SceneObjectPool::NewPool("b", other, 2, true);
    Ref<SceneObject> ha(SceneObjectPool::Dequeue("a")), hb(SceneObjectPool::Dequeue("b"));
    SceneObjectPool::Enqueue(ha.Get());
    SceneObjectPool::Enqueue(hb.Get());
    Ref<SceneObject> keep(tpl), drop(other);
    SceneObjectPool::ClearAll();
    Player::Step(0.1);
    EXPECT_FALSE(SceneObjectPool::HasPool("a") || SceneObjectPool::HasPool("b"));
    EXPECT_FALSE(ha || hb || drop);
    EXPECT_TRUE(keep);
}

TEST_F(SceneObjectPoolTest, ObjectsDestroyedByOthersAreNeitherHandedOutNorCounted) {
    SceneObjectPool::NewPool("b", tpl, 4);
    SceneObject* a = SceneObjectPool::Dequeue("b");
    SceneObject* b = SceneObjectPool::Dequeue("b");
    SceneObject* lent = SceneObjectPool::Dequeue("b");
    SceneObjectPool::Enqueue(a);
    SceneObjectPool::Enqueue(b);
    Object::Destroy(a);              // queued: already gone for the pool
    Object::DestroyImmediate(lent);  // a loan that will never come back
    // Of three objects one is waiting for destruction and one is destroyed, which leaves the
    // hidden b. Dequeue then has to pass over the older a to reach it.
    EXPECT_EQ(SceneObjectPool::PoolObjCount("b"), 1);
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 0);
    EXPECT_EQ(SceneObjectPool::Dequeue("b"), b);
    Player::Step(0.1);
    SceneObject* fresh = SceneObjectPool::Dequeue("b");
    EXPECT_TRUE(Object::IsLive(fresh));
    EXPECT_NE(fresh, b);

    // The template itself gone: nothing to copy.
    Object::DestroyImmediate(tpl);
    log.Clear();
    // Both remaining objects are lent, so this call needs the template for a new copy and fails.
    EXPECT_EQ(SceneObjectPool::Dequeue("b"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Pool error no object:b"));
}

TEST_F(SceneObjectPoolTest, LoansOfAReplacedPoolJoinTheNewOneWithoutSpoilingItsCounts) {
    SceneObjectPool::NewPool("b", tpl, 2);
    SceneObject* oldLoan = SceneObjectPool::Dequeue("b");
    Ref<SceneObject> oldLoan2(SceneObjectPool::Dequeue("b"));
    // The same sign replaces the pool, and the two loans of the old one are not counted in the new
    // one.
    SceneObjectPool::NewPool("b", tpl, 2);
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 0);
    SceneObject* newLoan = SceneObjectPool::Dequeue("b");
    SceneObjectPool::Enqueue(oldLoan);  // joins the new pool: 1 hidden, 1 lent
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 1);
    EXPECT_EQ(SceneObjectPool::PoolObjCount("b"), 2);
    SceneObjectPool::Enqueue(oldLoan2.Get());  // a third object: over the maximum
    // With the third object turned away two exist, so this one is within the maximum and stays
    // hidden beside the first.
    SceneObjectPool::Enqueue(newLoan);
    Player::Step(0.1);
    EXPECT_FALSE(oldLoan2);
    EXPECT_EQ(SceneObjectPool::AliveCount("b"), 0);
    EXPECT_EQ(SceneObjectPool::PoolObjCount("b"), 2);
}

TEST_F(SceneObjectPoolTest, AnInactiveTemplateGivesInactiveCopies) {
    tpl->SetActive(false);
    SceneObjectPool::NewPool("b", tpl, 2);
    // The copy is inactive like its template, so the 1 s delay does not start yet; NeedsRecovery
    // shows it waiting until the object is activated.
    SceneObject* go = SceneObjectPool::Dequeue("b", 1);
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(Marker(go)->NeedsRecovery());
    go->SetActive(true);
    EXPECT_EQ(FramesUntilReturned(go), 10);
}

}  // namespace
}  // namespace gh::test
