/*
 * Drives a character component that wraps an animator: playing, fading, pausing, swapping
 * controllers, switching backgrounds and placing the character. Calls go through the player, and
 * the outcome is read from the animator or the scene objects, usually after a few fixed frames,
 * since animation time advances only with frames. The hash cache for state names is static and so
 * outlives a single test; a test that plants wrong entries in it has to remove them again.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "AnimationFixtures.h"
#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "scene/AnimatedEntity.h"
#include "scene/MJPlayer.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// A quarter second is exact in binary, so summed frame times carry no rounding error. Idle lasts
// two seconds at speed 1, so one frame is 0.125 of it.
constexpr double kDt = 0.25;

// A character with an animator running the hero controller, the seated one second in its list, and
// three backgrounds.
class MJPlayerTest : public test::HeroControllerTest {
protected:
    // The base set-up runs first because it provides the hero controller used below. The list
    // order matters to the tests: index 0 is hero, index 1 is seated.
    void SetUp() override {
        test::HeroControllerTest::SetUp();
        seated = AnimatorController::FromJson(test::kSeatedController, "Seated");
        go = SceneObject::Create("Player");
        player = go->AddComponent<MJPlayer>();
        animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(hero);
        player->EntityAnim = animator;
        player->animatorControllers = {hero, seated};
        for (const char* name : {"Bg0", "Bg1", "Bg2"}) {
            SceneObject* bg = SceneObject::Create(name);
            bg->transform()->SetParent(go->transform(), false);
            player->BgTrans.emplace_back(bg->transform());
        }
    }
    void TearDown() override {
        // The seated controller belongs to this fixture and is released before the base class
        // tears down its own part.
        Object::DestroyImmediate(seated);
        test::HeroControllerTest::TearDown();
    }
    std::vector<bool> Backgrounds() const {
        std::vector<bool> out;
        // A destroyed background counts as inactive but keeps its place, so the result has one
        // entry per list element whatever was destroyed.
        for (const Ref<Transform>& t : player->BgTrans) out.push_back(t && t->gameObject()->activeSelf());
        return out;
    }

    AnimatorController* seated = nullptr;
    SceneObject* go = nullptr;
    MJPlayer* player = nullptr;
    Animator* animator = nullptr;
};

TEST_F(MJPlayerTest, PauseKeepsTheSpeedForTheNextUnpause) {
    player->PauseAnim(false);
    EXPECT_FLOAT_EQ(animator->speed(), 1) << "without SetAnimSpeed";
    player->PauseAnim(true);
    // While paused, the new speed is only remembered; the animator stays at 0 until the next
    // unpause applies it.
    player->SetAnimSpeed(2);
    EXPECT_FLOAT_EQ(animator->speed(), 0) << "still paused";
    Frames(2, kDt);
    EXPECT_FLOAT_EQ(player->NowAnimTime(), 0);
    player->PauseAnim(false);
    EXPECT_FLOAT_EQ(animator->speed(), 2);
    Frames(2, kDt);
    // NowAnimTime is a fraction of the state's length: 2 frames x 0.25 s x speed 2 is 1 s, half of
    // Idle's two seconds.
    EXPECT_FLOAT_EQ(player->NowAnimTime(), 0.5f);
}

TEST_F(MJPlayerTest, PlayAnimRestartsKnownStatesAndRecordsEveryName) {
    EXPECT_TRUE(player->NowAnimIs("Idle"));
    Frames(2, kDt);
    // The name is recorded before or regardless of the state check, so m_NowAnim can differ from
    // what the animator shows. NowAnimIs asks the animator.
    player->PlayAnim("Dance");
    EXPECT_EQ(player->m_NowAnim, "Dance");
    EXPECT_TRUE(player->NowAnimIs("Idle")) << "an unknown state keeps the state";
    // Two frames are 0.5 s of Idle's 2 s. The running state was neither restarted nor stopped by
    // the unknown name.
    EXPECT_FLOAT_EQ(player->NowAnimTime(), 0.25f);
    player->PlayAnim("Idle");
    EXPECT_FLOAT_EQ(player->NowAnimTime(), 0) << "restarted";
    player->PlayAnim("Attack");
    EXPECT_TRUE(player->NowAnimIs("Attack"));
    EXPECT_FALSE(player->NowAnimIs("Idle"));
    EXPECT_TRUE(player->HasAnim("Attack"));
    EXPECT_FALSE(player->HasAnim("Dance"));

    // The fade length is a fraction of the current state: 0.5 of Attack's one second is 0.5 s, so
    // it is half done after one frame and complete after two.
    player->CrossFadeAnim("Idle", 0.5f);
    EXPECT_TRUE(animator->IsInTransition(0));
    Frames(1, kDt);
    EXPECT_TRUE(animator->IsInTransition(0)) << "half of Attack's second";
    Frames(1, kDt);
    EXPECT_TRUE(player->NowAnimIs("Idle"));
    player->CrossFadeAnim("Nope", 0.5f);
    EXPECT_FALSE(animator->IsInTransition(0)) << "no check, nothing to fade to";

    player->SetAnimTrigger("attack", true);
    EXPECT_TRUE(animator->IsTriggerSet("attack"));
    player->SetAnimTrigger("attack", false);
    EXPECT_FALSE(animator->IsTriggerSet("attack"));
    // The trigger acts only when the animator updates, hence the frame before the state is read.
    player->SetAnimTrigger("attack", true);
    Frames(1, kDt);
    EXPECT_TRUE(player->NowAnimIs("Attack"));
}

TEST_F(MJPlayerTest, HasAnimHashesEachNameOncePerClass) {
    // Earlier tests may have filled the static cache, so both names are removed to make the next
    // lookups compute their hashes.
    MJPlayer::m_animNameHash.erase("Idle");
    MJPlayer::m_animNameHash.erase("Nope");
    EXPECT_TRUE(player->HasAnim("Idle"));
    EXPECT_FALSE(player->HasAnim("Nope"));
    ASSERT_EQ(MJPlayer::m_animNameHash.count("Idle"), 1u);
    EXPECT_EQ(MJPlayer::m_animNameHash.at("Idle"), Animator::StringToHash("Idle"));
    EXPECT_EQ(MJPlayer::m_animNameHash.count("Nope"), 1u) << "a name without a state is cached too";

    // Served from the cache from now on, by every MJPlayer: wrong entries show that names are not
    // hashed again.
    MJPlayer::m_animNameHash["Idle"] = Animator::StringToHash("Attack");
    MJPlayer::m_animNameHash["Ghost"] = Animator::StringToHash("Idle");
    // "Idle" now maps to the hash of "Attack". Had PlayAnim hashed the name again, Idle would have
    // played.
    player->PlayAnim("Idle");
    EXPECT_TRUE(player->NowAnimIs("Attack")) << "played by the cached hash";
    MJPlayer* second = SceneObject::Create("Second")->AddComponent<MJPlayer>();
    second->EntityAnim = animator;
    EXPECT_TRUE(second->HasAnim("Ghost")) << "the cache is the class's";

    // The entity class keeps a cache of its own.
    AnimatedEntity::m_animNameHash.erase("Idle");
    auto* entity = SceneObject::Create("Entity")->AddComponent<AnimatedEntity>();
    entity->EntityAnim = animator;
    EXPECT_TRUE(entity->HasAnim("Idle"));
    EXPECT_EQ(AnimatedEntity::m_animNameHash.at("Idle"), Animator::StringToHash("Idle"));
    // "Ghost" is still planted in MJPlayer's cache, so a shared map would make this true.
    EXPECT_FALSE(entity->HasAnim("Ghost"));
    // Without this, later tests in the same process would play Attack when they ask for "Idle".
    for (const char* name : {"Idle", "Ghost"}) MJPlayer::m_animNameHash.erase(name);
}

TEST_F(MJPlayerTest, ChangeAnimatorChecksTheIndexFirst) {
    player->ChangeAnimator(1);
    EXPECT_EQ(animator->runtimeAnimatorController(), seated);
    EXPECT_TRUE(player->NowAnimIs("Sit"));
    // With two controllers the valid indices are 0 and 1; 2 is the first one past the end.
    for (int bad : {2, -1}) {
        SCOPED_TRACE(bad);
        // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
        try {
            player->ChangeAnimator(bad);
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("MJPlayer.ChangeAnimator: index"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(animator->runtimeAnimatorController(), seated);
    }
    player->ChangeAnimator(0);
    EXPECT_EQ(animator->runtimeAnimatorController(), hero);
    Object::DestroyImmediate(seated);
    // TearDown would otherwise hand the controller to DestroyImmediate a second time.
    seated = nullptr;
    player->ChangeAnimator(1);
    EXPECT_EQ(animator->runtimeAnimatorController(), hero) << "a destroyed entry changes nothing";
}

TEST_F(MJPlayerTest, WithoutAnAnimatorOperationsDoNothing) {
    Object::DestroyImmediate(animator);
    player->PlayAnim("Idle");
    // The requested name is recorded even with no animator to play it.
    EXPECT_EQ(player->m_NowAnim, "Idle");
    EXPECT_FALSE(player->HasAnim("Idle"));
    EXPECT_FALSE(player->NowAnimIs("Idle"));
    EXPECT_FLOAT_EQ(player->NowAnimTime(), 0);
    player->PauseAnim(true);
    player->SetAnimTrigger("attack", true);
    player->CrossFadeAnim("Attack", 0.1f);
    player->ChangeAnimator(1);
    // The index is checked before the animator: 1 is in range and does nothing, while 5 throws
    // although there is no animator to change.
    EXPECT_THROW(player->ChangeAnimator(5), std::out_of_range);
}

TEST_F(MJPlayerTest, SetPositionAndSetBg) {
    go->transform()->SetPosition({7, 7, 7});
    // The two numbers are x and z, and y is set to 0 instead of keeping the 7 from before.
    player->SetPosition({3, 4});
    EXPECT_EQ(go->transform()->position(), Vector3(3, 0, 4));

    player->SetBg(1);
    EXPECT_EQ(Backgrounds(), (std::vector<bool>{false, true, false}));
    EXPECT_THROW(player->SetBg(3), std::out_of_range);
    EXPECT_THROW(player->SetBg(-1), std::out_of_range);
    EXPECT_EQ(Backgrounds(), (std::vector<bool>{false, true, false})) << "nothing changed";
    // The entry stays in the list, so the later backgrounds keep their indices.
    Object::DestroyImmediate(player->BgTrans[0]->gameObject());
    player->SetBg(2);
    EXPECT_EQ(Backgrounds(), (std::vector<bool>{false, false, true})) << "the destroyed entry skipped";
    // Index 0 is in range, so nothing is thrown. The others are switched off and the destroyed one
    // cannot be switched on, which leaves none active.
    player->SetBg(0);
    EXPECT_EQ(Backgrounds(), (std::vector<bool>{false, false, false}));
}

TEST_F(MJPlayerTest, TemplatesFillTheReferences) {
    // An empty ref means the root object itself, and "Bg/A" is a path below it. Fire appears in
    // two lists, so one object may be referred to more than once.
    SceneObject* t = TemplateIO::LoadTemplate(R"({"format": "gamehost.template/1", "root": {
        "name": "Player", "components": [
          {"type": "Animator"},
          {"type": "MJPlayer", "fields": {"EntityAnim": {"ref": "", "component": "Animator"},
            "FireTrans": [{"ref": "Fire"}], "HandTrans": [{"ref": "Fire"}, {"ref": "Bg/A"}],
            "BgTrans": [{"ref": "Bg/A"}, {"ref": "Bg/B"}]}}],
        "children": [{"name": "Fire"}, {"name": "Bg", "children": [{"name": "A"}, {"name": "B"}]}]}})");
    ASSERT_NE(t, nullptr);
    SceneObject* copy = SceneObject::Instantiate(t);
    auto* p = copy->GetComponent<MJPlayer>();
    ASSERT_NE(p, nullptr);
    // The references have to point into the copy. Comparing with the copy's own objects would fail
    // if they still led to the template.
    EXPECT_EQ(p->EntityAnim.Get(), copy->GetComponent<Animator>());
    ASSERT_EQ(p->BgTrans.size(), 2u);
    EXPECT_EQ(p->BgTrans[1].Get(), copy->transform()->Find("Bg/B"));
    EXPECT_EQ(p->HandTrans.size(), 2u);
    EXPECT_EQ(p->FireTrans[0].Get(), copy->transform()->Find("Fire"));
    // The template gives no speed, so the field's default of 1 remains.
    EXPECT_FLOAT_EQ(p->m_AnimSpeed, 1);
}

}  // namespace
}  // namespace gh
