#include "scene/LightningAnim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace gh {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// A bolt as effect templates carry it: a mesh renderer with a shared material and the animation
// pointing at it.
class LightningAnimTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
        shared = new Material("Bolt");
        shared->SetName("Bolt");
    }
    LightningAnim* MakeBolt(const char* fields = R"("pxRatio": 2)") {
        std::string json = std::string(R"({"format": "gamehost.template/1", "root": {"name": "Bolt",
            "components": [{"type": "MeshRenderer"}, {"type": "LightningAnim", "fields": {)") +
                           fields + R"(, "render": {"ref": "", "component": "MeshRenderer"}}}]}})";
        SceneObject* t = TemplateIO::LoadTemplate(json);
        EXPECT_NE(t, nullptr);
        t->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
        return SceneObject::Instantiate(t)->GetComponent<LightningAnim>();
    }
    static Transform* Place(const char* name, Vector3 p) {
        Transform* t = SceneObject::Create(name)->transform();
        t->SetPosition(p);
        return t;
    }
    Material* shared = nullptr;
};

TEST_F(LightningAnimTest, BoltStretchesBetweenTheEndsAndRepeatsItsTexture) {
    LightningAnim* la = MakeBolt();
    Material* own = la->animatedMaterial();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared) << "the bolt animates its own material instance";
    EXPECT_EQ(la->render->sharedMaterial(), own);
    la->mLightBallFrom = Place("BallFrom", {});
    la->mLightBallTo = Place("BallTo", {});

    // Ends 10 apart (6, 8 in x and z).
    la->SetPosition(Place("From", {1, 2, 3}), Place("To", {7, 2, 11}));
    Transform* t = la->transform();
    test::ExpectNear(t->localScale(), {1, 1, 10}, "scale along the bolt");
    test::ExpectNear(t->position(), {1, 2, 3}, "the bolt starts at the start point");
    test::ExpectNear(t->forward(), {0.6f, 0, 0.8f}, "its forward axis points at the end");
    test::ExpectNear(t->TransformPoint({0, 0, 1}), {7, 2, 11}, "one unit along the mesh reaches the end");
    EXPECT_NEAR(own->mainTextureScale().x, 5, 1e-5) << "one repeat per pxRatio units";
    EXPECT_FLOAT_EQ(own->mainTextureScale().y, 0.2f) << "one of the five rows";
    test::ExpectNear(la->mLightBallFrom->position(), {1, 2, 3}, "start ball");
    test::ExpectNear(la->mLightBallTo->position(), {7, 2, 11}, "end ball");
    EXPECT_EQ(shared->mainTextureScale(), Vector2(1, 1)) << "the shared material is untouched";

    // Both ends at one point: a bolt of length 0.
    la->SetPosition(Place("A", {4, 4, 4}), Place("B", {4, 4, 4}));
    EXPECT_FLOAT_EQ(t->localScale().z, 0);
    EXPECT_FLOAT_EQ(own->mainTextureScale().x, 0);
}

TEST_F(LightningAnimTest, FollowedEndsRebuildOnlyWhenTheyMoveAtLeastTheThreshold) {
    LightningAnim* la = MakeBolt();
    Transform* from = Place("From", {0, 0, 0});
    Transform* to = Place("To", {0, 0, 10});
    la->SetPosition(from, to);
    Transform* t = la->transform();
    // A scale the rebuild would overwrite shows whether one happened.
    t->SetLocalScale({7, 7, 7});
    to->SetPosition({0, 0, 10.000005f});
    Frames(1, kFrame);
    EXPECT_EQ(t->localScale(), Vector3(7, 7, 7)) << "a move below 0.00001 units is no move";
    EXPECT_EQ(la->toPoint(), Vector3(0, 0, 10));

    to->SetPosition({0, 0, 12});
    Frames(1, kFrame);
    test::ExpectNear(t->localScale(), {1, 1, 12}, "rebuilt after the end moved");
    from->SetPosition({0, 0, 2});
    Frames(1, kFrame);
    test::ExpectNear(t->position(), {0, 0, 2}, "the start follows too");
    test::ExpectNear(t->localScale(), {1, 1, 10}, "start moved");

    // A destroyed end is no longer followed; the bolt keeps its last geometry.
    Object::DestroyImmediate(to->gameObject());
    Frames(2, kFrame);
    test::ExpectNear(t->localScale(), {1, 1, 10}, "after the end object went");
}

TEST_F(LightningAnimTest, SixNumbersPlaceBothEnds) {
    LightningAnim* la = MakeBolt();
    la->SetPosition(0, 0, 0, 0, 3, 4);
    test::ExpectNear(la->transform()->localScale(), {1, 1, 5}, "scale");
    test::ExpectNear(la->transform()->forward(), {0, 0.6f, 0.8f}, "towards the second point");
    EXPECT_EQ(la->fromPoint(), Vector3(0, 0, 0));
    EXPECT_EQ(la->toPoint(), Vector3(0, 3, 4));
    // Ends followed before stay followed: the next frame takes the start back to its object.
    la->SetPosition(Place("From", {1, 0, 0}), Place("To", {1, 0, 6}));
    la->SetPosition(0, 0, 0, 0, 0, 2);
    Frames(1, kFrame);
    EXPECT_EQ(la->fromPoint(), Vector3(1, 0, 0));
    EXPECT_EQ(la->toPoint(), Vector3(1, 0, 6));
}

TEST_F(LightningAnimTest, FlipBookStepsOneRowEverySecondFrameOfAThirtieth) {
    LightningAnim* la = MakeBolt();
    Material* m = la->animatedMaterial();
    // Rows 1, 2, 3, 4, 0, ...: the time of a frame equals the time of a row, which is not more than
    // it, so a row shows for two frames; the accumulated time restarts at each step.
    const float expected[] = {0, 0.2f, 0.2f, 0.4f, 0.4f, 0.6f, 0.6f, 0.8f, 0.8f, 0, 0, 0.2f};
    for (float y : expected) {
        Frames(1, kFrame);
        EXPECT_NEAR(m->mainTextureOffset().y, y, 1e-6) << "frame " << Time::frameCount();
        EXPECT_EQ(m->mainTextureOffset().x, 0);
    }
    // Long frames still step one row each.
    Frames(1, 0.5);
    EXPECT_EQ(la->rowIndex(), 2);
    Frames(1, 0.5);
    EXPECT_EQ(la->rowIndex(), 3);
}

TEST_F(LightningAnimTest, RowCountBelowOneAndTimeThatIsNoNumberStopNothing) {
    // Set when created: the row height and time stay those of the template's values.
    LightningAnim* la = MakeBolt(R"("vCount": 0, "vAnimSpeed": 10)");
    Material* m = la->animatedMaterial();
    la->SetPosition(0, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(m->mainTextureScale().y, 1) << "no rows counts as one";
    Frames(3, 0.2);
    EXPECT_EQ(la->rowIndex(), 0);
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0, 0));

    LightningAnim* five = MakeBolt();
    // A frame whose scaled time overflows single precision: deltaTime is infinite.
    Time::SetTimeScale(1e30f);
    Frames(1, 1e10);
    ASSERT_FALSE(std::isfinite(Time::deltaTime()));
    Time::SetTimeScale(1);
    Frames(2, kFrame);
    EXPECT_EQ(five->rowIndex(), 1) << "a frame without a time is skipped, not kept";
    // A changed row count only changes where the rows wrap.
    five->vCount = 2;
    Frames(2, kFrame);
    EXPECT_EQ(five->rowIndex(), 0);
    five->SetPosition(0, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(five->animatedMaterial()->mainTextureScale().y, 0.2f) << "the row height stays";
}

}  // namespace
}  // namespace gh
