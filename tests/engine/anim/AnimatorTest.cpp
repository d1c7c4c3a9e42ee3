/*
 * Runs an Animator through whole frames and checks which state each layer is in and how far it has
 * got. The fixture loads two controllers and starts the animator on the first one. Play and
 * CrossFade act on a layer at once, while a trigger is stored until a step finds a transition that
 * uses it. Within a step the states advance first, and transitions are tried after that, which
 * explains many of the expected times. Normalized time is scaled seconds times animator speed
 * times state speed, divided by the state's length.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// Quarter-second frames keep every time exact in binary.
constexpr double kDt = 0.25;

// Idle loops for 2 s at speed 1.5; Attack lasts 1 s and goes back to Idle at its end; "attack" leads
// from Idle to Attack over a quarter of Idle's length; "reset" leads from anywhere to Idle at once.
constexpr const char* kHero = R"({"format": "gamehost.controller/1", "layers": [
  {"defaultState": "Idle",
   "states": [{"name": "Attack", "length": 1}, {"name": "Idle", "length": 2, "loop": true, "speed": 1.5}],
   "transitions": [{"from": "Idle", "to": "Attack", "trigger": "attack", "duration": 0.25},
                   {"to": "Idle", "trigger": "reset"},
                   {"from": "Attack", "to": "Idle", "exitTime": 1}]},
  {"name": "Face", "states": [{"name": "Blink", "loop": true}]}]})";
constexpr const char* kOther = R"({"format": "gamehost.controller/1", "layers": [
  {"states": [{"name": "Sit", "length": 4}]}]})";

class AnimatorTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        hero = AnimatorController::FromJson(kHero, "Hero");
        other = AnimatorController::FromJson(kOther, "Other");
        // GoogleTest skips the test body after a fatal failure in SetUp, so no test runs with an
        // animator that was never made.
        ASSERT_TRUE(hero && other);
        go = SceneObject::Create("Hero");
        animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(hero);
    }
    void TearDown() override {
        // One test destroys a controller early and sets its pointer to null, so null can be among
        // the values passed here.
        for (AnimatorController* c : {hero, other}) Object::DestroyImmediate(c);
        test::EngineTest::TearDown();
    }
    // Compares the current state, not the target of a running blend. The text in what goes into
    // the trace, since many calls in one test differ only in their moment.
    void Expect(const char* state, float normalizedTime, const char* what, int layer = 0) {
        SCOPED_TRACE(what);
        AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(layer);
        EXPECT_TRUE(info.IsName(state)) << "another state than " << state;
        EXPECT_FLOAT_EQ(info.normalizedTime, normalizedTime);
    }

    AnimatorController* hero = nullptr;
    AnimatorController* other = nullptr;
    SceneObject* go = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, LayersStartAtTheirDefaultStateAndAdvanceWithScaledTimeAndSpeed) {
    Expect("Idle", 0, "at the start");
    Expect("Blink", 0, "the second layer", 1);
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_TRUE(info.loop);
    EXPECT_TRUE(info.IsName("Base Layer.Idle")) << "the full path names it too";
    EXPECT_FALSE(info.IsName("Attack"));

    // 0.5 s * 1.5 / 2 s = 0.375 for Idle. Blink has speed 1 and the default length of 1 s, which
    // gives 0.5.
    Frames(2, kDt);
    Expect("Idle", 0.375f, "half a second at state speed 1.5");
    Expect("Blink", 0.5f, "the other layer", 1);
    // Both speeds multiply: 0.25 s * 2 * 1.5 / 2 s adds 0.375 in a single frame.
    animator->SetSpeed(2);
    Frames(1, kDt);
    Expect("Idle", 0.75f, "at animator speed 2");
    // Time scale 0 and animator speed 0 each stop the state by themselves, so they are tried one
    // after the other.
    Time::SetTimeScale(0);
    Frames(3, kDt);
    Expect("Idle", 0.75f, "game time stopped");
    Time::SetTimeScale(1);
    animator->SetSpeed(0);
    Frames(3, kDt);
    Expect("Idle", 0.75f, "speed 0");
    animator->SetSpeed(1);
    Frames(2, kDt);
    Expect("Idle", 1.125f, "a looping state counts on past 1");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndAnUnknownStateChangesNothing) {
    Frames(2, kDt);
    animator->Play("Nope");
    // Blink exists, but on layer 1. Asked for on layer 0, it must be ignored and not looked up
    // elsewhere.
    animator->Play(Animator::StringToHash("Blink"), 0);
    Expect("Idle", 0.375f, "no such state on layer 0");

    animator->Play("Attack");
    Expect("Attack", 0, "switched at once");
    Frames(2, kDt);
    // Without a start time, Play on the current state leaves it running: two frames are 0.5 of
    // Attack's 1 s.
    animator->Play("Attack");
    Expect("Attack", 0.5f, "playing again without a time goes on");
    // Giving a time, even 0, restarts a state that is already current.
    animator->Play(Animator::StringToHash("Base Layer.Attack"), 0, 0);
    Expect("Attack", 0, "from normalized time 0: restarted");
    animator->Play("Attack", 0, 0.25f);
    Expect("Attack", 0.25f, "from a quarter");

    animator->Play("Blink", -1, 0.5f);
    Expect("Blink", 0.5f, "layer -1: the first layer with the state", 1);
    Expect("Attack", 0.25f, "layer 0 untouched");
}

TEST_F(AnimatorTest, TriggersFireTransitionsAtTheNextStepAndStayUntilUsed) {
    // Setting a trigger only stores it. The layer looks at it in its next step, so nothing has
    // changed yet.
    animator->SetTrigger("attack");
    EXPECT_FALSE(animator->IsInTransition(0)) << "not before the next step";
    Frames(1, kDt);
    EXPECT_FALSE(animator->IsTriggerSet("attack")) << "used by the transition";
    ASSERT_TRUE(animator->IsInTransition(0));
    // Idle first advanced by 0.25 * 1.5 / 2 = 0.1875 and the transition began after that, so this
    // frame does not count towards the blend.
    Expect("Idle", 0.1875f, "the source stays current while blending");
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Attack"));
    Frames(1, kDt);
    EXPECT_TRUE(animator->IsInTransition(0)) << "0.5 s: a quarter of Idle's 2 s";
    // The second blended frame completes the 0.5 s. Attack has advanced in both, hence 0.5 of its
    // 1 s when it becomes current.
    Frames(1, kDt);
    EXPECT_FALSE(animator->IsInTransition(0));
    Expect("Attack", 0.5f, "the target ran during the blend");
    EXPECT_FLOAT_EQ(animator->GetNextAnimatorStateInfo(0).length, 0) << "no next state";

    // A trigger no transition of the current state needs waits for one.
    animator->SetTrigger("attack");
    // Two more frames bring Attack from 0.5 to 1, where its exit transition fires. That one has no
    // duration, so Idle is current at 0 in the same step.
    Frames(2, kDt);
    Expect("Idle", 0, "Attack ended: its exit time led back at once");
    EXPECT_TRUE(animator->IsTriggerSet("attack")) << "Attack has no transition on it";
    // The waiting trigger is taken one step after Idle became current, not in the step that led
    // there.
    Frames(1, kDt);
    EXPECT_TRUE(animator->IsInTransition(0)) << "used from Idle";

    // Tried once the running blend is over.
    animator->SetTrigger("reset");
    // The first frame is half of the blend and the second ends it. Only then is "reset" tried, in
    // that same step, and it takes the layer from Attack to Idle.
    Frames(2, kDt);
    Expect("Idle", 0, "from any state, at once");
    EXPECT_FALSE(animator->IsTriggerSet("reset"));

    animator->SetTrigger("attack");
    animator->ResetTrigger("attack");
    Frames(1, kDt);
    EXPECT_FALSE(animator->IsInTransition(0)) << "reset before the step";
}

TEST_F(AnimatorTest, CrossFadeBlendsOverAFractionOfTheCurrentStateLength) {
    // Begins blending inside the call, where a trigger would wait for the next step. The fraction
    // is taken of Idle's plain length, 0.5 * 2 s = 1 s or four frames; the state speed of 1.5 does
    // not shorten it.
    animator->CrossFade("Attack", 0.5f);
    ASSERT_TRUE(animator->IsInTransition(0));
    Frames(3, kDt);
    EXPECT_TRUE(animator->IsInTransition(0)) << "half of Idle's 2 s";
    // Three frames of the source: 0.75 s * 1.5 / 2 s = 0.5625.
    Expect("Idle", 0.5625f, "source");
    Frames(1, kDt);
    Expect("Idle", 0, "blended 1 s: Attack was at its end, and its exit time led back");

    animator->CrossFade("Nope", 0.5f);
    EXPECT_FALSE(animator->IsInTransition(0));
    // The last argument is the normalized time at which the target starts. With no duration it is
    // current at once, at 0.5.
    animator->CrossFade("Attack", 0, 0, 0.5f);
    Expect("Attack", 0.5f, "no duration: at once, from the offset");
    animator->CrossFade("Idle", 1);
    // The unfinished blend is ended first, making Idle current, and then Attack is entered anew.
    // That is why its time is 0 and not the 0.5 it had before.
    animator->CrossFade("Attack", 0);
    EXPECT_FALSE(animator->IsInTransition(0));
    Expect("Attack", 0, "a running blend completes before the next one");
}

TEST_F(AnimatorTest, ControllersRestartTheLayersAndNoControllerIsHarmless) {
    Frames(2, kDt);
    animator->SetTrigger("attack");
    // Setting the controller already in use must keep the running state, its time and the waiting
    // triggers.
    animator->SetRuntimeAnimatorController(hero);
    Expect("Idle", 0.375f, "the same controller changes nothing");
    EXPECT_TRUE(animator->IsTriggerSet("attack"));

    // A different controller rebuilds the layers and drops waiting triggers, so a trigger meant
    // for the old one cannot fire in the new.
    animator->SetRuntimeAnimatorController(other);
    EXPECT_EQ(animator->layerCount(), 1);
    Expect("Sit", 0, "another controller starts its default state");
    EXPECT_FALSE(animator->IsTriggerSet("attack"));
    EXPECT_FALSE(animator->HasState(0, Animator::StringToHash("Idle")));
    EXPECT_TRUE(animator->HasState(0, Animator::StringToHash("Sit")));
    // Twenty frames are 5 s, more than Sit's 4 s. The time stops at 1 and does not reach 1.25.
    Frames(20, kDt);
    Expect("Sit", 1, "a state that does not loop stays at its end");

    Object::DestroyImmediate(other);
    // The controller is gone, so the pointer is cleared to keep TearDown from destroying it a
    // second time.
    other = nullptr;
    // The animator still had this controller assigned. After the destruction it must report none,
    // and with it no layers.
    EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
    EXPECT_EQ(animator->layerCount(), 0);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName(""));
    // Without a controller these calls, and the frame step after them, have no layer to act on and
    // must do nothing.
    animator->Play("Sit");
    animator->CrossFade("Sit", 1);
    EXPECT_FALSE(animator->IsInTransition(0));
    Frames(1, kDt);

    animator->SetRuntimeAnimatorController(hero);
    Expect("Idle", 0, "a controller again");
    // Layer 5 is past the end of hero's two layers; the query answers with an empty info of length
    // 0 instead of failing.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(5).length, 0) << "no such layer";
}

TEST_F(AnimatorTest, OnlyEnabledAnimatorsOfActiveObjectsAdvance) {
    animator->SetEnabled(false);
    Frames(2, kDt);
    Expect("Idle", 0, "disabled");
    animator->SetEnabled(true);
    go->SetActive(false);
    Frames(2, kDt);
    Expect("Idle", 0, "inactive object");
    go->SetActive(true);
    // The four frames missed while disabled or inactive are not made up for: two running frames
    // give 0.375, the same as from a fresh start.
    Frames(2, kDt);
    Expect("Idle", 0.375f, "running again");
    // The copy takes over the controller but not the progress. After two frames it stands at
    // 0.375, while the original has gone from 0.375 to 0.75.
    SceneObject* copy = SceneObject::Instantiate(go);
    Frames(2, kDt);
    Expect("Idle", 0.75f, "the original");
    EXPECT_FLOAT_EQ(copy->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f)
        << "a copy starts its controller afresh";
}

}  // namespace
}  // namespace gh
