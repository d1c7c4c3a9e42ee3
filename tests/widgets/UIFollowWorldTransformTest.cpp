/*
 * Tests a component that keeps a UI element over a scene object. Init places the element at once
 * and later frames repeat the step: the target's position plus a world offset goes through the
 * scene camera to the screen and from there to the element's local position, shifted by a second
 * offset. When the target is gone the element stays where it was. Without a rect parent there is
 * no such local space, and the component destroys itself.
 */
#include "widgets/UIFollowWorldTransform.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "WidgetsIIFixture.h"
#include "support/VectorExpect.h"

namespace gh {
namespace {

// A scene camera 10 units before the origin showing 10 units of height: the world point (x, y, 0) is
// the screen pixel (640 + 72 x, 360 + 72 y), which the UI camera sees at canvas-local (72 x, 72 y).
class UIFollowWorldTransformTest : public test::WidgetsIITest {
protected:
    void SetUp() override {
        WidgetsIITest::SetUp();
        SceneObject* camGo = SceneObject::Create("SceneCamera");
        camGo->transform()->SetPosition({0, 0, -10});
        sceneCamera = camGo->AddComponent<Camera>();
        sceneCamera->orthographic = true;
        sceneCamera->orthographicSize = 5;
        hero = SceneObject::Create("Hero");
        hero->transform()->SetPosition({1, 2, 0});
        label = Rect("Label", nullptr, {50, 20});
    }
    Vector3 LabelAt() const { return label->transform()->localPosition(); }

    Camera* sceneCamera = nullptr;
    SceneObject* hero = nullptr;
    SceneObject* label = nullptr;
};

TEST_F(UIFollowWorldTransformTest, TheElementFollowsEveryFrameUntilItsTargetIsGone) {
    UIFollowWorldTransform* f = UIFollowWorldTransform::Get(label);
    EXPECT_EQ(UIFollowWorldTransform::Get(label), f) << "one per object";
    f->Init(sceneCamera, hero->transform(), {0, 0.5f, 0}, {10, -5});
    // x is 72 x 1 + 10 = 82 and y is 72 x (2 + 0.5) - 5 = 175.
    test::ExpectNear(LabelAt(), {82, 175, 0}, "placed at once", 1e-3f);

    hero->transform()->SetPosition({-2, 0, 3});
    Frames(1);
    // x is 72 x -2 + 10 = -134 and y is 72 x 0.5 - 5 = 31; the target's z of 3 makes no difference
    // under an orthographic camera.
    test::ExpectNear(LabelAt(), {-134, 31, 0}, "followed", 1e-3f);

    Object::DestroyImmediate(hero);
    Frames(2);
    test::ExpectNear(LabelAt(), {-134, 31, 0}, "stays where it was", 1e-3f);
    EXPECT_TRUE(Object::IsLive(f));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Init again follows another object.
    SceneObject* other = SceneObject::Create("Other");
    f->Init(sceneCamera, other->transform(), {}, {});
    test::ExpectNear(LabelAt(), {0, 0, 0}, "the other object", 1e-3f);
}

TEST_F(UIFollowWorldTransformTest, WithoutARectParentTheComponentRemovesItself) {
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* loose = SceneObject::Create("Loose", true);
    loose->transform()->SetParent(holder->transform(), false);
    loose->transform()->SetLocalPosition({5, 5, 0});
    // Two ways to lack a rect parent: Loose sits under a plain object, Root under nothing.
    for (SceneObject* go : {loose, SceneObject::Create("Root", true)}) {
        // The Ref turns false once the component is destroyed, where a raw pointer would dangle.
        Ref<UIFollowWorldTransform> f(UIFollowWorldTransform::Get(go));
        const Vector3 before = go->transform()->localPosition();
        f->Init(sceneCamera, hero->transform(), {}, {});
        Frames(1);
        EXPECT_FALSE(f) << go->GetName() << ": destroyed at the end of the frame";
        EXPECT_EQ(go->transform()->localPosition(), before) << go->GetName() << ": not moved";
    }
    EXPECT_THROW(UIFollowWorldTransform::Get(nullptr), std::invalid_argument);
    // The label does have a rect parent, so the null argument is what makes each of these calls
    // throw.
    UIFollowWorldTransform* f = UIFollowWorldTransform::Get(label);
    EXPECT_THROW(f->Init(nullptr, hero->transform(), {}, {}), std::invalid_argument);
    EXPECT_THROW(f->Init(sceneCamera, nullptr, {}, {}), std::invalid_argument);
}

}  // namespace
}  // namespace gh
