/*
 * Plays clips on an Animation component and checks their times, weights and playing state frame by
 * frame. The fixture gives one object a looping 2 s clip, Idle, as its default and a 1 s clip,
 * Wave, that ends. Tests start or fade clips, advance by quarter-second frames, and compare the
 * normalized time, which is seconds played divided by clip length.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// A quarter has an exact binary form, so adding up frames brings in no rounding error.
constexpr double kDt = 0.25;

class AnimationTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        idle = new AnimationClip("Idle", 2, true);
        wave = new AnimationClip("Wave", 1, false);
        go = SceneObject::Create("Dice");
        anim = go->AddComponent<Animation>();
        anim->AddClip(wave);
        // SetClip also adds the clip to the component's list, which is why the count is 2 after a
        // single AddClip.
        anim->SetClip(idle);
    }
    void TearDown() override {
        // The clips were made with new by the fixture, so it destroys them itself, before the
        // engine is torn down.
        for (AnimationClip* c : {idle, wave}) Object::DestroyImmediate(c);
        test::EngineTest::TearDown();
    }
    // Gives -1 for a clip the component does not know. The times expected in these tests start at
    // 0, so a missing state fails the comparison instead of being read through a null pointer.
    float Normalized(const char* name) {
        const AnimationState* s = anim->GetState(name);
        return s ? s->normalizedTime() : -1;
    }

    AnimationClip* idle = nullptr;
    AnimationClip* wave = nullptr;
    SceneObject* go = nullptr;
    Animation* anim = nullptr;
};

TEST_F(AnimationTest, TheDefaultClipPlaysStopsAndRestartsFromItsBeginning) {
    EXPECT_EQ(anim->GetClipCount(), 2);
    EXPECT_FALSE(anim->isPlaying()) << "added after the component was enabled";
    ASSERT_TRUE(anim->Play());
    // Three frames are 0.75 s, and 0.75 / 2 = 0.375.
    Frames(3, kDt);
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(Normalized("Idle"), 0.375f);
    ASSERT_TRUE(anim->Play());
    EXPECT_FLOAT_EQ(Normalized("Idle"), 0.375f) << "a playing clip goes on";
    // Nine frames in all: 2.25 s / 2 = 1.125. The whole part counts finished rounds of the loop.
    Frames(6, kDt);
    EXPECT_FLOAT_EQ(Normalized("Idle"), 1.125f) << "a looping clip counts on";

    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(Normalized("Idle"), 0) << "stop rewinds";
    // Frames that pass while the clip is stopped must not move its time, so the next Play begins
    // at 0.
    Frames(2, kDt);
    anim->Play();
    EXPECT_FLOAT_EQ(Normalized("Idle"), 0);
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_EQ(anim->GetState("Nope"), nullptr);
    EXPECT_TRUE(anim->IsPlaying("Idle")) << "an unknown clip changes nothing";
}

TEST_F(AnimationTest, AClipThatDoesNotLoopStopsAtItsEndAndPlaysAgainFromTheStart) {
    anim->Play("Idle");
    Frames(1, kDt);
    ASSERT_TRUE(anim->Play("Wave"));
    EXPECT_FALSE(anim->IsPlaying("Idle")) << "Play stops the others";
    EXPECT_FLOAT_EQ(Normalized("Idle"), 0);
    Frames(3, kDt);
    EXPECT_FLOAT_EQ(Normalized("Wave"), 0.75f);
    // Five frames make 1.25 s, more than Wave's 1 s, so the time is cut off at the end and does
    // not read 1.25.
    Frames(2, kDt);
    EXPECT_FALSE(anim->IsPlaying("Wave"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(Normalized("Wave"), 1) << "held at its end";
    // Wave rests at 1 but is no longer playing, so Play rewinds it. A clip still playing would
    // have gone on from where it was.
    anim->Play("Wave");
    EXPECT_FLOAT_EQ(Normalized("Wave"), 0);
    EXPECT_TRUE(anim->IsPlaying("Wave"));
}

TEST_F(AnimationTest, CrossFadeFadesTheOthersOutOverTheFadeLength) {
    anim->Play("Idle");
    anim->CrossFade("Wave", 0.5f);
    EXPECT_TRUE(anim->IsPlaying("Wave"));
    EXPECT_TRUE(anim->IsPlaying("Idle")) << "fading out";
    Frames(1, kDt);
    // One frame is half of the 0.5 s fade, so the two weights meet at 0.5 and still add up to 1.
    EXPECT_FLOAT_EQ(anim->GetState("Idle")->weight, 0.5f);
    EXPECT_FLOAT_EQ(anim->GetState("Wave")->weight, 0.5f);
    Frames(1, kDt);
    EXPECT_FALSE(anim->IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(anim->GetState("Wave")->weight, 1);
    // Wave has been running since the fade began: two frames are 0.5 s of its 1 s.
    EXPECT_FLOAT_EQ(Normalized("Wave"), 0.5f);

    anim->CrossFade("Idle", 0);
    EXPECT_FALSE(anim->IsPlaying("Wave")) << "no fade length: at once";
    EXPECT_TRUE(anim->IsPlaying("Idle"));
    anim->Stop("Idle");
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationTest, TemplatesPlayTheirDefaultClipAutomatically) {
    // At half speed two frames give 2 * 0.25 * 0.5 = 0.25 s, the clip time expected of the copy
    // below.
    Time::SetTimeScale(0.5f);
    anim->Stop();
    anim->playAutomatically = false;
    SceneObject* quiet = SceneObject::Instantiate(go);
    EXPECT_FALSE(quiet->GetComponent<Animation>()->isPlaying());
    EXPECT_EQ(quiet->GetComponent<Animation>()->GetClipCount(), 2) << "copied with its clips";
    anim->playAutomatically = true;
    // A copy has its clips by the time it is enabled, so playAutomatically takes effect. The
    // fixture's own component was enabled before it had clips and therefore stayed silent.
    SceneObject* lively = SceneObject::Instantiate(go);
    Animation* copy = lively->GetComponent<Animation>();
    EXPECT_TRUE(copy->IsPlaying("Idle"));
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(copy->GetState("Idle")->time, 0.25f) << "scaled time";
    // Disabling freezes the clip's time where it is, without the rewind that Stop does.
    copy->SetEnabled(false);
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(copy->GetState("Idle")->time, 0.25f) << "disabled";
}

}  // namespace
}  // namespace gh
