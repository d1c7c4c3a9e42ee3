/*
 * Exercises an entity that can be animated by an animator or by a clip animation, along with its
 * position and trigger helpers. The fixture connects only the clips; AddAnimator switches the same
 * entity over to the animator, which takes precedence for as long as it lives. Tests move time
 * with Frames and read the result back through the entity and the two components.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationFixtures.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneObject.h"
#include "scene/AnimatedEntity.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// A quarter of a second is exact in binary, so adding up frames brings no rounding into the
// expected times.
constexpr double kDt = 0.25;

// An entity with a clip animation (default clip "Spin", 2 s looping, and "Roll", 1 s) and, for some
// tests, an animator with the hero controller.
class AnimatedEntityTest : public test::HeroControllerTest {
protected:
    void SetUp() override {
        // Comes first because it registers the scene components and makes the hero controller that
        // AddAnimator uses.
        test::HeroControllerTest::SetUp();
        spin = new AnimationClip("Spin", 2, true);
        roll = new AnimationClip("Roll", 1, false);
        go = SceneObject::Create("Dice");
        entity = go->AddComponent<AnimatedEntity>();
        clips = go->AddComponent<Animation>();
        clips->AddClip(roll);
        // Makes Spin the default clip; it can be found by name afterwards without an AddClip of
        // its own.
        clips->SetClip(spin);
        entity->EntityAnim2 = clips;
    }
    void TearDown() override {
        // The clips are separate objects made with new, so they are destroyed by hand, while the
        // engine is still up.
        for (AnimationClip* c : {spin, roll}) Object::DestroyImmediate(c);
        test::HeroControllerTest::TearDown();
    }
    Animator* AddAnimator() {
        auto* a = go->AddComponent<Animator>();
        a->SetRuntimeAnimatorController(hero);
        entity->EntityAnim = a;
        return a;
    }

    AnimationClip* spin = nullptr;
    AnimationClip* roll = nullptr;
    SceneObject* go = nullptr;
    AnimatedEntity* entity = nullptr;
    Animation* clips = nullptr;
};

TEST_F(AnimatedEntityTest, WithBothTheAnimatorIsUsedAndTheClipsAreIgnored) {
    Animator* animator = AddAnimator();
    EXPECT_FALSE(entity->HasAnim("Roll")) << "a clip only";
    EXPECT_TRUE(entity->HasAnim("Attack"));
    // Roll exists only as a clip. With an animator present the call does not fall back to the
    // clips, and Idle goes on.
    entity->PlayAnim("Roll");
    EXPECT_FALSE(clips->isPlaying());
    EXPECT_TRUE(entity->NowAnimIs("Idle"));
    entity->PlayAnim("Attack");
    EXPECT_TRUE(entity->NowAnimIs("Attack"));
    entity->PauseAnim(true);
    EXPECT_FLOAT_EQ(animator->speed(), 0);
    EXPECT_FALSE(clips->isPlaying());
    // A speed set during a pause has to survive the release: afterwards 2 is in force, not the
    // speed from before the pause.
    entity->SetAnimSpeed(2);
    entity->PauseAnim(false);
    EXPECT_FLOAT_EQ(animator->speed(), 2);

    // A destroyed animator hands over to the clips.
    Object::DestroyImmediate(animator);
    // EntityAnim was not cleared by the test, so the entity itself has to notice that the animator
    // is gone.
    EXPECT_TRUE(entity->HasAnim("Roll"));
    entity->PlayAnim("Roll");
    EXPECT_TRUE(entity->NowAnimIs("Roll"));
}

TEST_F(AnimatedEntityTest, TheClipPathPlaysQueriesAndPausesByStopAndRestart) {
    EXPECT_TRUE(entity->HasAnim("Spin"));
    EXPECT_FALSE(entity->HasAnim("Idle"));
    EXPECT_FLOAT_EQ(entity->NowAnimTime(), 0) << "nothing played yet";

    entity->PlayAnim("Roll");
    EXPECT_TRUE(entity->NowAnimIs("Roll"));
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(entity->NowAnimTime(), 0.5f);
    entity->PlayAnim("Spin");
    EXPECT_FALSE(entity->NowAnimIs("Roll")) << "an immediate switch";
    EXPECT_TRUE(entity->NowAnimIs("Spin"));
    // An unknown name is recorded as the one asked for last but does not stop the clip that plays.
    // NowAnimIs looks at what is playing and NowAnimTime at the recorded name, so Spin is playing
    // while the time reads 0.
    entity->PlayAnim("Nope");
    EXPECT_EQ(entity->m_NowAnim, "Nope");
    EXPECT_TRUE(entity->NowAnimIs("Spin"));
    EXPECT_FLOAT_EQ(entity->NowAnimTime(), 0) << "the name played last has no clip";

    entity->PlayAnim("Spin");
    // Three frames take Spin to 0.75 s, so the 0 read after the pause shows a real restart.
    Frames(3, kDt);
    entity->PauseAnim(true);
    EXPECT_FALSE(clips->isPlaying());
    Frames(2, kDt);
    entity->PauseAnim(false);
    EXPECT_TRUE(entity->NowAnimIs("Spin"));
    EXPECT_FLOAT_EQ(entity->NowAnimTime(), 0) << "restarted from its start, not resumed";

    // Animator-only operations do nothing here.
    entity->SetAnimTrigger("attack", true);
    entity->CrossFadeAnim("Roll", 0.5f);
    EXPECT_TRUE(entity->NowAnimIs("Spin"));
    // One entry makes 0 valid and 1 the first index past the end. Without an animator there is
    // nothing to change, yet the index is still checked.
    entity->animatorControllers = {hero};
    EXPECT_NO_THROW(entity->ChangeAnimator(0));
    EXPECT_THROW(entity->ChangeAnimator(1), std::out_of_range);

    // The two values are x and z: {3, 4} becomes (3, 0, 4).
    entity->SetPosition({3, 4});
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 4));

    Object::DestroyImmediate(clips);
    EXPECT_FALSE(entity->HasAnim("Spin"));
    EXPECT_FALSE(entity->NowAnimIs("Spin"));
    EXPECT_FLOAT_EQ(entity->NowAnimTime(), 0);
    // With both components gone these calls must simply return; getting past them is the check.
    entity->PlayAnim("Spin");
    entity->PauseAnim(false);
}

TEST_F(AnimatedEntityTest, TriggerContactsTellTheOtherObjectsNameOnceSet) {
    auto* zone = go->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    SceneObject* bullet = SceneObject::Create("Bullet");
    bullet->AddComponent<SphereCollider>();
    bullet->transform()->SetPosition({5, 0, 0});
    std::vector<std::string> told;
    // A frame with the two apart, so that the move to the origin counts as entering.
    Frames(1);

    bullet->transform()->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_TRUE(told.empty()) << "TriggerCb unset: nothing";
    EXPECT_TRUE(log.Lines().empty());

    entity->TriggerCb = AnimatedEntity::TriggerCallback([&](std::string name) { told.push_back(name); });
    // The bullet is still inside the zone from the step before, so it has to leave before it can
    // enter again.
    bullet->transform()->SetPosition({5, 0, 0});
    Frames(1);
    EXPECT_TRUE(told.empty()) << "leaving is not told";
    bullet->transform()->SetPosition({0.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(told, std::vector<std::string>{"Bullet"});
    Frames(1);
    EXPECT_EQ(told.size(), 1u) << "staying is not told";

    entity->TriggerCb =
        AnimatedEntity::TriggerCallback([](std::string) { throw std::runtime_error("cb failed"); });
    bullet->transform()->SetPosition({5, 0, 0});
    Frames(1);
    // The exception must not escape from the frame: Frames returns as usual and the text ends up
    // in the log.
    bullet->transform()->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cb failed")) << "a failing callback is logged";
}

}  // namespace
}  // namespace gh
