/*
 * Drives tweens frame by frame with a fixed time step and compares the values and callback counts
 * with numbers worked out by hand. A test builds a tween, attaches its ease, delay, loops or
 * callbacks, then calls Frames(count, seconds), so the time elapsed is the product of the two.
 * Callbacks write to locals captured by reference, which the test reads after a batch of frames. A
 * Ref<Tween> is expected to read as unset once its tween has finished or been killed, which is how
 * the end of a tween is observed.
 */
#include <gtest/gtest.h>

#include "engine/loop/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class TweenTest : public test::EngineTest {};

TEST_F(TweenTest, BackOutScaleOvershootsAndEndsExactlyOnce) {
    SceneObject* go = SceneObject::Create("Panel");
    go->transform()->SetLocalScale({0, 0, 0});
    int completions = 0;
    Ref<Tween> tw = Tweens::Scale(go->transform(), 1.0f, 0.3f)->SetEase(Ease::OutBack)->OnComplete([&] {
        ++completions;
    });
    // The overshoot is gone by the last frame, so the largest scale has to be sampled after each
    // of the 30 steps, which together cover the 0.3 s.
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1, 0.01);
        peak = std::max(peak, go->transform()->localScale().x);
    }
    EXPECT_GT(peak, 1.05f) << "a back-out ease overshoots";
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw.IsSet()) << "a finished tween is killed";
    Frames(5, 0.1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, MaterialColourTweensTheNamedPropertyOnly) {
    auto* m = new Material("Std");
    m->SetColor("_TintColor", Color(0, 0, 0, 1));
    Ref<Tween> tw = Tweens::MaterialColor(m, "_TintColor", Color(1, 0.5f, 0, 1), 1)->SetEase(Ease::Linear);
    // Five steps of 0.1 s are half of the 1 s tween, so red is halfway from 0 to 1.
    Frames(5, 0.1);
    EXPECT_NEAR(m->GetColor("_TintColor").r, 0.5f, 1e-4);
    EXPECT_FALSE(m->HasProperty("_Color")) << "no other property is touched";
    Frames(5, 0.1);
    EXPECT_EQ(m->GetColor("_TintColor"), Color(1, 0.5f, 0, 1));
    // A tween of a material that goes is killed with it.
    tw = Tweens::MaterialColor(m, "_TintColor", Color::black(), 1);
    Object::DestroyImmediate(m);
    Frames(1, 0.1);
    EXPECT_FALSE(tw.IsSet());
}

TEST_F(TweenTest, DestroyedTargetStopsWithoutCompletion) {
    SceneObject* go = SceneObject::Create("Panel");
    int completions = 0, kills = 0;
    Ref<Tween> tw =
        Tweens::LocalMoveY(go->transform(), 100, 2)->OnComplete([&] { ++completions; })->OnKill([&] {
            ++kills;
        });
    // Only 0.3 s of the 2 s tween has run when the target goes. The 3 s that follow would be
    // enough to finish it, so a zero completion count cannot come from stopping too early.
    Frames(3, 0.1);
    Object::Destroy(go);
    Frames(30, 0.1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tw.IsSet());
}

TEST_F(TweenTest, EasesStartAtZeroAndEndAtOne) {
    // Walks the enum by its integer values, so a new ease is covered only if it lies between
    // Linear and InOutBounce.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_EQ(EaseCurve::Evaluate(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_EQ(EaseCurve::Evaluate(static_cast<Ease>(e), 1), 1) << e;
        // The exact checks at 0 and 1 would pass for a curve that jumps at the very end; a sample
        // just before 1 rules that out.
        EXPECT_NEAR(EaseCurve::Evaluate(static_cast<Ease>(e), 0.999f), 1, 0.05f) << e;
    }
    EXPECT_FLOAT_EQ(EaseCurve::Evaluate(Ease::Linear, 0.25f), 0.25f);
    // 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(EaseCurve::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_LT(EaseCurve::Evaluate(Ease::InBack, 0.2f), 0) << "back-in first pulls back";
}

TEST_F(TweenTest, DelayLoopsAndTimeScale) {
    std::vector<float> seen;
    Tweens::Number(0, 10, 1, [&](float v) { seen.push_back(v); })->SetEase(Ease::Linear)->SetDelay(0.5f);
    Frames(4, 0.1);
    EXPECT_TRUE(seen.empty()) << "still waiting";
    // The clock is now at 0.6 s, 0.1 s past the delay, so a tween from 0 to 10 over 1 s stands at
    // 1.
    Frames(2, 0.1);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 1, 1e-4);

    float yoyo = -1;
    int steps = 0;
    Tweens::Number(0, 1, 1, [&](float v) { yoyo = v; })
        ->SetEase(Ease::Linear)
        ->SetLoops(2, Tween::LoopType::Yoyo)
        ->OnStepComplete([&] { ++steps; });
    // 1.5 s is one full pass up and half of the pass down. The next batch goes beyond the 2 s
    // total, and two yoyo loops end back at the start value with one step callback per loop.
    Frames(15, 0.1);
    EXPECT_NEAR(yoyo, 0.5f, 1e-4) << "halfway back";
    Frames(10, 0.1);
    EXPECT_NEAR(yoyo, 0, 1e-4);
    EXPECT_EQ(steps, 2);

    // With the game clock stopped, the scaled tween still has its start value applied (0 instead
    // of -1) but does not advance, while SetUpdate(true) makes the other follow unscaled time to
    // 0.5.
    Time::SetTimeScale(0);
    float scaled = -1, unscaled = -1;
    Tweens::Number(0, 1, 1, [&](float v) { scaled = v; })->SetEase(Ease::Linear);
    Tweens::Number(0, 1, 1, [&](float v) { unscaled = v; })->SetEase(Ease::Linear)->SetUpdate(true);
    Frames(5, 0.1);
    Time::SetTimeScale(1);
    EXPECT_NEAR(scaled, 0, 1e-4);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4);
}

TEST_F(TweenTest, ZeroLengthLoopsCompleteAtOnceWhateverTheirCount) {
    struct Case {
        const char* name;
        float duration;
        int loops;
    };
    // Counting loops one at a time would not end in reasonable time here: one 0.1 s frame holds
    // about 1e29 loops of length 1e-30. That length also shows that a comparison with zero alone
    // is not enough. Every case must collapse to one step and one completion.
    const Case cases[] = {{"no loops", 0, 1},
                          {"a huge loop count", 0, 2147483647},
                          {"endless", 0, -1},
                          {"a denormal length", 1e-30f, 2000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = -1;
        int steps = 0, completions = 0;
        Tweens::Number(0, 5, c.duration, [&](float v) { value = v; })
            ->SetLoops(c.loops, Tween::LoopType::Yoyo)
            ->OnStepComplete([&] { ++steps; })
            ->OnComplete([&] { ++completions; });
        Frames(1, 0.1);
        // The end value is expected even for yoyo with the even count 2000000000, which at a
        // normal length would finish back at 0.
        EXPECT_EQ(value, 5);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(completions, 1);
        Frames(2, 0.1);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, KillCompleteAndKillByTarget) {
    SceneObject* go = SceneObject::Create("A");
    int done = 0;
    Ref<Tween> a = Tweens::LocalMoveX(go->transform(), 10, 1)->OnComplete([&] { ++done; });
    Frames(1);
    a->Kill(true);
    EXPECT_EQ(go->transform()->localPosition().x, 10) << "killing with completion jumps to the end";
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a.IsSet());

    Tweens::LocalMoveX(go->transform(), 20, 1)->OnComplete([&] { ++done; });
    Tweens::Scale(go->transform(), 2.0f, 1)->OnComplete([&] { ++done; });
    // Killing by target returns the number of tweens it stopped and does not complete them, so
    // done stays at 1 from the earlier Kill(true).
    EXPECT_EQ(Tweens::Kill(go->transform()), 2);
    Frames(20);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(TweenManager::ActiveCount(), 0);
    Ref<Tween> none = Tweens::Scale(nullptr, 1.0f, 1);
    EXPECT_FALSE(none.IsSet()) << "a tween of nothing is killed at once";
}

TEST_F(TweenTest, SequencePlaysItsTimelineInOrder) {
    SceneObject* go = SceneObject::Create("A");
    std::vector<std::string> order;
    Sequence* s = Tweens::NewSequence();
    // The timeline adds up to 1 s: the move fills 0 to 0.5, the callback sits at 0.5 and takes no
    // time, the interval runs to 0.7 and the scale to 1.0.
    s->Append(Tweens::LocalMoveX(go->transform(), 10, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] {
         order.push_back("move");
     }))
        ->AppendCallback([&] { order.push_back("callback"); })
        ->AppendInterval(0.2f)
        ->Append(Tweens::Scale(go->transform(), 2.0f, 0.3f)->OnComplete([&] { order.push_back("scale"); }))
        ->OnComplete([&] { order.push_back("done"); });
    EXPECT_NEAR(s->duration(), 1.0f, 1e-5);
    // 0.3 s into the 0.5 s linear move gives 10 x 0.6 = 6.
    Frames(3, 0.1);
    EXPECT_NEAR(go->transform()->localPosition().x, 6, 1e-3);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1)) << "the scale waits its turn";
    // Brings the clock to 1.1 s, past the end, so that rounding in the summed steps cannot leave
    // the last child unfinished.
    Frames(8, 0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"move", "callback", "scale", "done"}));
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(TweenManager::ActiveCount(), 0) << "children go with their sequence";
}

}  // namespace
}  // namespace gh
