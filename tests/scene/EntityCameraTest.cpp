/*
 * Exercises a camera rig that can be placed at a point or follow an entity, switch between
 * perspective (type 0) and orthographic (type 1), shake, and turn a screen point into a ground
 * point. Following moves the rig in world space, while projection set-ups and shakes move the
 * child camera relative to it, so the two positions are checked apart. A set-up also records rest
 * values, and the shake is measured from those. Most effects of following and shaking appear only
 * after a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/device/Screen.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneObject.h"
#include "scene/EntityCamera.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace gh {
namespace {

using test::ExpectNear;

// A rig "Rig" whose perspective camera sits on its child "Cam" at (0.5, 1, -3), and an entity "Hero"
// at (2, 0, 3). The screen is 800 x 600.
class EntityCameraTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
        Screen::SetSize(800, 600);
        SceneObject* rigObject = SceneObject::Create("Rig");
        SceneObject* camObject = SceneObject::Create("Cam");
        camObject->transform()->SetParent(rigObject->transform(), false);
        camObject->transform()->SetLocalPosition({0.5f, 1, -3});
        camera = camObject->AddComponent<Camera>();
        rig = rigObject->AddComponent<EntityCamera>();
        rig->Camera = camera;
        hero = SceneObject::Create("Hero");
        hero->transform()->SetPosition({2, 0, 3});
        // One frame lets the rig start before a test uses it; the copy made in a later test has
        // not had one and reports HasStarted() as false.
        Frames(1);
    }
    Vector3 RigPosition() const { return rig->transform()->position(); }
    Vector3 CamLocal() const { return camera->transform()->localPosition(); }

    EntityCamera* rig = nullptr;
    Camera* camera = nullptr;
    SceneObject* hero = nullptr;
};

TEST_F(EntityCameraTest, TheTwoProjectionSetUps) {
    rig->SetCameraData(hero, 1.5f, 1, 30, 45, 6);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 6);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, -15);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 15);
    ExpectNear(CamLocal(), {0, 0, 0}, "orthographic: at the rig");
    EXPECT_FLOAT_EQ(rig->m_cameraDefaultSize, 6);
    ExpectNear(rig->m_cameraDefaultPos, {0, 0, 0});
    ExpectNear(rig->transform()->localEulerAngles(), {30, 45, 0}, "turned");
    EXPECT_EQ(rig->m_projectionType, 1);

    // The current type again changes nothing, not even what was changed by hand since.
    camera->orthographicSize = 9;
    // Re-applying type 1 would put the size back to 6, so the surviving 9 proves that an unchanged
    // type returns early.
    rig->SetCameraProjectionType(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 9);
    EXPECT_TRUE(camera->orthographic);

    // Going from type 1 to 0 changes only z: the camera was put at (0, 0, 0), so distance 10 gives
    // (0, 0, -10), not (0.5, 1, -10).
    rig->SetCameraData(0, 0, 0, 0, 30, 45, 10);
    EXPECT_FALSE(camera->orthographic);
    ExpectNear(CamLocal(), {0, 0, -10}, "perspective: x and y kept from the orthographic set-up");
    ExpectNear(rig->m_cameraDefaultPos, {0, 0, -10});
    EXPECT_FLOAT_EQ(rig->m_cameraDefaultSize, 9) << "the size is read in perspective too";

    // An unchanged type still places the camera and takes the rest values.
    camera->transform()->SetLocalPosition({0.5f, 1, -2});
    // Unlike SetCameraProjectionType, SetCameraData does its placing even when the type is
    // unchanged: z goes from -2 to -4, and the hand-set x and y become part of the rest position.
    rig->SetCameraData(0, 0, 0, 0, 30, 45, 4);
    ExpectNear(CamLocal(), {0.5f, 1, -4});
    ExpectNear(rig->m_cameraDefaultPos, {0.5f, 1, -4});
    EXPECT_FLOAT_EQ(rig->m_CameraDistance, 4);
}

TEST_F(EntityCameraTest, AFirstPerspectiveSetUpPlacesTheCameraToo) {
    rig->SetCameraData(1, 2, 3, 0, 10, 20, 8);
    EXPECT_FALSE(camera->orthographic);
    ExpectNear(CamLocal(), {0.5f, 1, -8});
    ExpectNear(rig->m_cameraDefaultPos, {0.5f, 1, -8}, "rest values taken although the type stayed 0");
    ExpectNear(RigPosition(), {1, 2, 3});
}

// Checks come before any assignment. The refused calls ask for distance 5, type 1 and angles (0,
// 0), so the remaining 8, 0 and (10, 20) show that nothing was half applied.
TEST_F(EntityCameraTest, SetUpsWithoutAnEntityOrACameraAreRefusedBeforeAnythingChanges) {
    rig->SetCameraData(1, 2, 3, 0, 10, 20, 8);
    EXPECT_THROW(rig->SetCameraData(nullptr, 1, 1, 0, 0, 5), std::invalid_argument);
    Object::DestroyImmediate(hero);
    EXPECT_THROW(rig->SetCameraData(hero, 1, 1, 0, 0, 5), std::invalid_argument) << "a destroyed entity";
    EXPECT_FLOAT_EQ(rig->m_CameraDistance, 8);
    EXPECT_EQ(rig->m_projectionType, 0);
    ExpectNear(rig->transform()->localEulerAngles(), {10, 20, 0});

    rig->Camera = nullptr;
    // The point overload needs the camera too, and finds it missing before moving the rig from (1,
    // 2, 3) to (5, 5, 5).
    EXPECT_THROW(rig->SetCameraData(5, 5, 5, 0, 0, 0, 5), std::invalid_argument);
    ExpectNear(RigPosition(), {1, 2, 3}, "not moved");
    EXPECT_THROW(rig->SetCameraProjectionType(1), std::invalid_argument);
    EXPECT_EQ(rig->m_projectionType, 0);
    EXPECT_NO_THROW(rig->SetCameraProjectionType(0)) << "the current type needs no camera";
    EXPECT_THROW(rig->ScreenPointToWorldPoint({400, 300}), std::invalid_argument);
}

TEST_F(EntityCameraTest, AFixedPointHoldsOneFrameWhileAnEntityIsFollowed) {
    // The second argument is a height above the entity: the hero at (2, 0, 3) with 1.5 puts the
    // rig at (2, 1.5, 3).
    rig->SetCameraData(hero, 1.5f, 1, 30, 45, 6);
    ExpectNear(RigPosition(), {0, 0, 0}, "the follow starts with the next frame");
    Frames(1);
    ExpectNear(RigPosition(), {2, 1.5f, 3});
    hero->transform()->SetPosition({-1, 0, 0});
    Frames(1);
    ExpectNear(RigPosition(), {-1, 1.5f, 0}, "following");

    // Giving a point does not drop the followed entity, so the next frame overwrites (9, 9, 9)
    // with the hero's place plus the height.
    rig->SetCameraData(9, 9, 9, 1, 30, 45, 6);
    ExpectNear(RigPosition(), {9, 9, 9}, "jumped to the point");
    Frames(1);
    ExpectNear(RigPosition(), {-1, 1.5f, 0}, "back at the entity the next frame");

    Object::Destroy(hero);
    // Destroy leaves the removal to the frame loop, so frames run before the rig is given a new
    // point.
    Frames(2);
    rig->SetCameraData(4, 4, 4, 1, 30, 45, 6);
    Frames(1);
    ExpectNear(RigPosition(), {4, 4, 4}, "a destroyed entity is followed no more");
}

TEST_F(EntityCameraTest, AFixedPointBeforeTheRigStartedMovesItsOwnTransform) {
    SceneObject* fresh = SceneObject::Instantiate(rig->gameObject());
    auto* other = fresh->GetComponent<EntityCamera>();
    // No frame has run since the copy was made. Placing it must therefore work without anything
    // the rig sets up when it starts.
    ASSERT_FALSE(other->HasStarted());
    other->SetCameraData(7, 8, 9, 1, 0, 0, 3);
    ExpectNear(fresh->transform()->position(), {7, 8, 9});
    ExpectNear(RigPosition(), {0, 0, 0}, "the original stays");
}

// The shake at the end of frame k: force(k) = force(k-1) x (1 - min(1, 5 dt)), starting from minus the
// amplitude; orthographic size = rest size + cos(80 t) force.z, perspective position = rest position +
// cos(80 t) force; t is the scaled game time.
TEST_F(EntityCameraTest, TheShakeFollowsItsDecayForTwoSecondsAndSettles) {
    const double dt = 0.0625;  // 32 frames make 2 s exactly; the decay factor is 5 dt = 0.3125
    rig->SetCameraData(0, 0, 0, 1, 90, 0, 6);
    rig->Shake(0.2f, 0.3f, 0.5f);
    float force = -0.5f;
    for (int k = 1; k <= 32; ++k) {
        // At k = 1 the force is -0.5 x 0.6875 = -0.34375, so the size is 6 - 0.34375 cos(80 t).
        // The time is read from the clock and not computed as k x dt, because the fixture has
        // already run a frame.
        Frames(1, dt);
        force *= 1 - 0.3125f;
        ASSERT_NEAR(camera->orthographicSize, 6 + std::cos(80 * Time::time()) * force, 1e-4f)
            << "frame " << k;
        ExpectNear(CamLocal(), {0, 0, 0}, "x and y do not act on an orthographic camera");
    }
    EXPECT_EQ(rig->RoutineCount(), 0u) << "2 s passed";
    float settled = camera->orthographicSize;
    // After 32 steps the force is about 0.5 x 0.6875^32, roughly 0.000003, which is far below the
    // tolerance.
    EXPECT_NEAR(settled, 6, 1e-4f);
    Frames(5, dt);
    EXPECT_FLOAT_EQ(camera->orthographicSize, settled) << "left where the last frame put it";

    // The switch to perspective takes a new rest position, so it has to come before that position
    // is read and the next shake starts.
    rig->SetCameraProjectionType(0);
    Vector3 rest = rig->m_cameraDefaultPos;
    rig->Shake(1, 2, 3);
    Frames(1, dt);
    float c = std::cos(80 * Time::time()) * 0.6875f;
    ExpectNear(CamLocal(), rest + Vector3(-1, -2, -3) * c, "perspective: every axis, the same cosine");
}

TEST_F(EntityCameraTest, ASecondShakeRestartsTheTwoSecondsWithItsOwnForce) {
    const double dt = 0.0625;
    rig->SetCameraData(0, 0, 0, 1, 90, 0, 6);
    rig->Shake(0, 0, 0.5f);
    Frames(20, dt);
    rig->Shake(0, 0, 2);
    EXPECT_EQ(rig->RoutineCount(), 1u) << "the first one stopped";
    Frames(1, dt);
    // The new force starts at -2 and decays once to -1.375; nothing of the first shake's remaining
    // force is added.
    EXPECT_NEAR(camera->orthographicSize, 6 + std::cos(80 * Time::time()) * -2 * 0.6875f, 1e-4f);
    // 1 + 30 frames is 31 x 0.0625 = 1.9375 s, just short of the two seconds. The first shake, 20
    // frames older, would have ended 12 frames into the second.
    Frames(30, dt);
    EXPECT_EQ(rig->RoutineCount(), 1u) << "31 frames into the second shake (the first would have ended)";
    Frames(1, dt);
    EXPECT_EQ(rig->RoutineCount(), 0u);
}

// A 20 x 1 x 20 slab on the layer "Ground" whose top is y = 0.
class GroundPickTest : public EntityCameraTest {
protected:
    // The box is centred at y = -0.5 and is 1 high, which puts its top at 0. It reaches from -10
    // to 10 in x and z, and picks have to stay inside that.
    void SetUp() override {
        EntityCameraTest::SetUp();
        ground = SceneObject::Create("Floor");
        ground->SetLayer(LayerMask::NameToLayer("Ground"));
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
    }
    SceneObject* ground = nullptr;
};

TEST_F(GroundPickTest, TheCentreOfTheScreenHitsTheGroundUnderTheRig) {
    // Orthographic goes first on purpose: it sets the camera's local x and y to 0, and perspective
    // keeps them. In the other order the offset (0.5, 1) would remain and the centre would hit
    // (3.5, 0, 3).
    for (int type : {1, 0}) {
        SCOPED_TRACE(type == 1 ? "orthographic" : "perspective");
        rig->SetCameraData(3, 10, 2, type, 90, 0, 5);
        ExpectNear(rig->ScreenPointToWorldPoint({400, 300}), {3, 0, 2});
    }
    rig->SetCameraData(3, 10, 2, 1, 90, 0, 5);
    // The half height 5 times the aspect 800 / 600 gives a half width of about 6.67, so the hit is
    // at x = 9.67, still on the slab, which ends at 10.
    ExpectNear(rig->ScreenPointToWorldPoint({800, 300}), {3 + 5 * 800.0f / 600, 0, 2}, "the right edge");

    ground->SetLayer(0);
    // A miss returns the zero vector. The rig stands at x = 3, z = 2 so that a hit cannot be
    // mistaken for one.
    ExpectNear(rig->ScreenPointToWorldPoint({400, 300}), {0, 0, 0}, "a box on another layer");
    ground->SetLayer(LayerMask::NameToLayer("Ground"));
    // An orthographic near plane can lie behind the camera (-15 in the projection test). Looking
    // up from height 10 such a plane would be at y = -5, under the slab; from 30 it is at 15,
    // clear of it.
    rig->SetCameraData(3, 30, 2, 1, -90, 0, 5);
    ExpectNear(rig->ScreenPointToWorldPoint({400, 300}), {0, 0, 0}, "looking at the sky");
}

}  // namespace
}  // namespace gh
