/*
 * Exercises the GameUtils helpers that act on scene objects: positions, angles and scales, copies
 * of templates, components, layers, character controllers and the mapping of world points into UI
 * rectangles. The main fixture puts a child under a moved, scaled and turned parent, so local and
 * world results differ and a mix-up of the two shows. A second fixture sets up a scene camera and
 * a UI camera for the mapping. Many helpers accept either a SceneObject or a Transform, and the
 * tests switch between both forms.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/device/Application.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "ui/WindowMgr.h"
#include "util/GameUtils.h"

namespace gh {
namespace {

// Compares component by component, so angles have to match as numbers: 370 does not pass for 10. A
// failure is reported at these lines, not at the caller's.
void ExpectNear(Vector3 got, Vector3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Runs a getter with three output references and packs them into one vector. The parameter's type
// also picks the Transform overload when a getter such as GetPosition exists for SceneObject as
// well.
Vector3 Xyz(void (*get)(Transform*, float&, float&, float&), Transform* t) {
    Vector3 v;
    get(t, v.x, v.y, v.z);
    return v;
}

class GameUtilsTransform : public test::EngineTest {
protected:
    // parent at (10, 0, 0), scaled 2 and turned 90° about y; child at local (1, 2, 3).
    void SetUp() override {
        EngineTest::SetUp();
        parent = SceneObject::Create("Parent");
        parent->transform()->SetLocalPosition({10, 0, 0});
        parent->transform()->SetLocalScale({2, 2, 2});
        parent->transform()->SetLocalEulerAngles({0, 90, 0});
        child = SceneObject::Create("Child");
        child->transform()->SetParent(parent->transform(), false);
        child->transform()->SetLocalPosition({1, 2, 3});
    }
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
};

TEST_F(GameUtilsTransform, GetAndSetWorkInWorldOrLocalSpace) {
    Transform* t = child->transform();
    // Local (1, 2, 3) scaled by 2 and turned 90° about y: (6, 4, -2) from the parent.
    ExpectNear(Xyz(&GameUtils::GetPosition, t), {16, 4, -2});
    ExpectNear(Xyz(&GameUtils::GetLocalPosition, t), {1, 2, 3});

    // A local (a, b, c) lands at (2c, 2b, -2a) from the parent. The world point (10, 0, 2) is (0,
    // 0, 2) from the parent, so a = -1; the point (12, 0, 0) is (2, 0, 0) from it, so c = 1.
    GameUtils::SetPosition(child, 10, 0, 2);
    ExpectNear(t->localPosition(), {-1, 0, 0});
    GameUtils::SetPosition(t, Vector3(12, 0, 0));
    ExpectNear(t->localPosition(), {0, 0, 1});
    GameUtils::SetLocalPosition(child, 4, 5, 6);
    ExpectNear(t->localPosition(), {4, 5, 6});

    GameUtils::SetLocalScale(t, 3, 4, 5);
    ExpectNear(Xyz(&GameUtils::GetLocalScale, t), {3, 4, 5});
    GameUtils::SetEulerAngle(child, 0, 30, 0);
    ExpectNear(Xyz(&GameUtils::GetEulerAngle, t), {0, 30, 0});
    // Checked against the transform itself and not through a getter of GameUtils, to settle which
    // space the angles are written in.
    GameUtils::SetRotation(t, 10, 0, 0);
    ExpectNear(t->localEulerAngles(), {10, 0, 0});
    // The world rotation includes the parent's turn; the local one does not.
    ExpectNear(t->eulerAngles(), {10, 90, 0});

    float x, y, z;
    GameUtils::GetPosition(child, x, y, z);
    ExpectNear({x, y, z}, t->position());
}

TEST_F(GameUtilsTransform, DeadObjectsAndMissingPartsFail) {
    SceneObject* gone = SceneObject::Create("Gone");
    // The pointer stays non-null after this, so the helpers have to notice a destroyed object and
    // not just a null one.
    Object::DestroyImmediate(gone);
    float x, y, z;
    EXPECT_THROW(GameUtils::GetPosition(gone, x, y, z), std::invalid_argument);
    // The cast picks the overload; a bare nullptr would suit the SceneObject and the Transform
    // form alike.
    EXPECT_THROW(GameUtils::SetLocalScale(static_cast<Transform*>(nullptr), 1, 1, 1), std::invalid_argument);
    // The child was created without the flag that gives an object a rect transform, and no
    // controller was added to it. Both calls have to fail and not add the missing part.
    EXPECT_THROW(GameUtils::SetAnchoredPosition(child, 1, 2), std::invalid_argument) << "no rect transform";
    EXPECT_THROW(GameUtils::Move(child->transform(), 1, 0, 0), std::invalid_argument) << "no controller";
}

TEST_F(GameUtilsTransform, AnchoredPositionsGoToTheRectTransform) {
    // The second argument asks for a rect transform, which the anchored setters need.
    SceneObject* ui = SceneObject::Create("UI", true);
    GameUtils::SetAnchoredPosition(ui, 5, 6);
    EXPECT_EQ(ui->rectTransform()->anchoredPosition(), Vector2(5, 6));
    GameUtils::SetAnchoredPosition3D(ui->transform(), 7, 8, 9);
    EXPECT_EQ(ui->rectTransform()->anchoredPosition3D(), Vector3(7, 8, 9));
}

TEST_F(GameUtilsTransform, SetTransformUpPointsTheUpAxis) {
    // The directions are not all of unit length, hence the comparison with the normalized vector.
    // Straight down is the hard case: it is opposite to the default up axis, so the two do not
    // define an axis to turn about. The child keeps its turn from the round before, so each result
    // must depend on the given direction alone.
    const Vector3 deltas[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -3}, {1, 1, 0}, {0, -1, 0}};
    for (Vector3 d : deltas) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        GameUtils::SetTransformUp(child->transform(), d);
        ExpectNear(child->transform()->up(), d.Normalized());
    }
}

TEST_F(GameUtilsTransform, LookAtWithTwoNumbersTurnsAboutTheVerticalOnly) {
    SceneObject* o = SceneObject::Create("Looker");
    o->transform()->SetPosition({0, 5, 0});
    // The two numbers are x and z, and the target is taken at the looker's own height. From (0, 5,
    // 0) the offset is (3, 0, 4) with length 5, which gives (0.6, 0, 0.8) and no tilt.
    GameUtils::LookAt(o, 3, 4);
    ExpectNear(o->transform()->forward(), {0.6f, 0, 0.8f});
    ExpectNear(o->transform()->up(), {0, 1, 0});

    // With three numbers the height counts: the target (0, 0, 5) is five below and five ahead, so
    // the object tilts down.
    GameUtils::LookAt(o->transform(), 0, 0, 5);
    ExpectNear(o->transform()->forward(), Vector3(0, -5, 5).Normalized());
}

TEST_F(GameUtilsTransform, CopyUITemplateKeepsLocalValuesAndResetsScale) {
    SceneObject* tpl = SceneObject::Create("Item");
    tpl->transform()->SetLocalPosition({1, 2, 3});
    tpl->transform()->SetLocalScale({5, 5, 5});

    // The parent is moved, turned and scaled, yet the copy keeps (1, 2, 3) as its local position.
    // Only the scale is replaced, by 1 in place of the template's 5.
    SceneObject* under = GameUtils::CopyUITemplate(tpl, parent->transform());
    ASSERT_NE(under, nullptr);
    EXPECT_NE(under, tpl);
    EXPECT_EQ(under->transform()->parent(), parent->transform());
    ExpectNear(under->transform()->localPosition(), {1, 2, 3});
    ExpectNear(under->transform()->localScale(), {1, 1, 1});

    SceneObject* byObject = GameUtils::CopyUITemplate(tpl, parent);
    EXPECT_EQ(byObject->transform()->parent(), parent->transform());

    // A null Transform is allowed and makes a copy without a parent, while a null SceneObject as
    // parent is refused further down. The casts decide which of the two rules applies.
    SceneObject* loose = GameUtils::CopyUITemplate(tpl, static_cast<Transform*>(nullptr));
    EXPECT_EQ(loose->transform()->parent(), nullptr);
    ExpectNear(loose->transform()->localScale(), {1, 1, 1});
    ExpectNear(tpl->transform()->localScale(), {5, 5, 5});  // the original is untouched

    EXPECT_THROW(GameUtils::CopyUITemplate(tpl, static_cast<SceneObject*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(GameUtils::CopyUITemplate(nullptr, parent->transform()), std::invalid_argument);
}

TEST_F(GameUtilsTransform, GetComponentReturnsTheExistingOneOrAddsOne) {
    Component* first = GameUtils::GetComponent(Camera::StaticType(), child);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Is<Camera>());
    // The second call must hand back the same pointer; the count after it proves that no further
    // camera was added on the way.
    EXPECT_EQ(GameUtils::GetComponent(Camera::StaticType(), child), first);
    EXPECT_EQ(child->GetComponents<Camera>().size(), 1u);
    EXPECT_EQ(GameUtils::GetComponent<Camera>(child), first);
    EXPECT_THROW(GameUtils::GetComponent(Camera::StaticType(), nullptr), std::invalid_argument);
    // An abstract type cannot be added.
    EXPECT_THROW(GameUtils::GetComponent(Behaviour::StaticType(), parent), std::invalid_argument);
}

// ---- Layers

TEST_F(GameUtilsTransform, SetLayerReachesTheWholeSubtreeUnlessToldOtherwise) {
    SceneObject* grandChild = SceneObject::Create("GrandChild");
    grandChild->transform()->SetParent(child->transform());
    SceneObject* sibling = SceneObject::Create("Sibling");
    sibling->transform()->SetParent(parent->transform());
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->transform()->SetParent(child->transform());
    hidden->SetActive(false);
    // This order is the order of the numbers in the expected lists below.
    const std::vector<SceneObject*> all = {parent, child, grandChild, sibling, hidden};
    auto layers = [&] {
        std::vector<int> v;
        for (SceneObject* o : all) v.push_back(o->layer());
        return v;
    };

    GameUtils::SetLayer(parent, 5);
    EXPECT_EQ(layers(), (std::vector<int>{5, 5, 5, 5, 5}));
    // With false only the child changes, to 4. The next call leaves the flag at its default and so
    // reaches the grandchild and the inactive object too, but neither the parent nor the sibling.
    GameUtils::SetLayer(child, "Water", false);
    EXPECT_EQ(layers(), (std::vector<int>{5, 4, 5, 5, 5}));
    GameUtils::SetLayer(child, "Default");
    EXPECT_EQ(layers(), (std::vector<int>{5, 0, 0, 5, 0}));
}

TEST_F(GameUtilsTransform, SetLayerRefusesUnknownLayersAndChangesNothing) {
    // Gives the child a layer unlike the parent's, so that a call which fails halfway through the
    // subtree would be seen. Valid indices run from 0 to 31, and 32 and -1 lie just outside.
    child->SetLayer(4);
    EXPECT_THROW(GameUtils::SetLayer(parent, "NoSuchLayer"), std::out_of_range);
    EXPECT_THROW(GameUtils::SetLayer(parent, 32), std::out_of_range);
    EXPECT_THROW(GameUtils::SetLayer(parent, -1), std::out_of_range);
    EXPECT_EQ(parent->layer(), 0);
    EXPECT_EQ(child->layer(), 4);
    EXPECT_THROW(GameUtils::SetLayer(nullptr, 1), std::invalid_argument);
}

TEST_F(GameUtilsTransform, AppLayersComeFromTheSettings) {
    test::TempDir app;
    app.Write("app.json",
              R"({"version": "1.0", "settings": {"layers": {"Player": 9, "Bad": 3, "Far": 40}}})");
    // Loading succeeds although two of the three layers are unusable; those fail only when a
    // caller asks for them by name.
    ASSERT_TRUE(Application::Load(app.str(), app.str()));
    GameUtils::SetLayer(child, "Player");
    EXPECT_EQ(child->layer(), 9);
    // Names may not take the engine's reserved layers or indices outside the table.
    EXPECT_THROW(GameUtils::SetLayer(child, "Bad"), std::out_of_range);
    EXPECT_THROW(GameUtils::SetLayer(child, "Far"), std::out_of_range);
    // The loaded settings belong to the whole process, so they are dropped here to keep later
    // tests from seeing these layer names.
    Application::Reset();
}

// ---- Character controller

TEST_F(GameUtilsTransform, CharacterControllersAreAddedAndMoveTheirObject) {
    GameUtils::AddChararcterController(child->transform());
    auto* cc = child->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    ExpectNear(cc->center, {0, 0.7f, 0});
    EXPECT_FLOAT_EQ(cc->radius, 0.3f);
    EXPECT_FLOAT_EQ(cc->height, 1.2f);
    // Adding is not the same as GetComponent above: a second call puts a second controller on the
    // object.
    GameUtils::AddChararcterController(child->transform());
    EXPECT_EQ(child->GetComponents<CharacterController>().size(), 2u);

    Vector3 before = child->transform()->position();
    // The step is in world units. The parent's scale and turn do not change it, as the comparison
    // of world positions shows.
    GameUtils::Move(child->transform(), 1, -2, 0.5f);
    ExpectNear(child->transform()->position(), before + Vector3(1, -2, 0.5f));
}

// ---- World points in UI rectangles

class GameUtilsWorldToUI : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject* scene = SceneObject::Create("SceneCamera");
        sceneCamera = scene->AddComponent<Camera>();
        // The UI camera: orthographic, further back, the main camera the window manager takes.
        SceneObject* ui = SceneObject::Create("UICamera");
        // This tag, which the scene camera lacks, decides which of the two cameras the window
        // manager takes.
        ui->SetTag("MainCamera");
        ui->transform()->SetPosition({0, 0, -20});
        uiCamera = ui->AddComponent<Camera>();
        uiCamera->orthographic = true;
        uiCamera->orthographicSize = 8;
        SceneObject* canvas = SceneObject::Create("Canvas", true);
        SceneObject* main = SceneObject::Create("Main", true);
        main->transform()->SetParent(canvas->transform());
        rectObject = SceneObject::Create("Target", true);
        rectObject->transform()->SetPosition({2, 0, 10});
        rectObject->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        // Stops the set-up if the window manager holds another camera, because the expected values
        // in the test would then mean nothing.
        ASSERT_EQ(WindowMgr::Instance()->UICamera.Get(), uiCamera);
    }
    Camera* sceneCamera = nullptr;
    Camera* uiCamera = nullptr;
    SceneObject* rectObject = nullptr;
};

TEST_F(GameUtilsWorldToUI, ScreenPointOfTheSceneCameraIsReadThroughTheUICamera) {
    const Vector3 world{1, 2, 10};
    Vector2 local = GameUtils::World2UILocalPosition(sceneCamera, rectObject->rectTransform(), world);
    // Seen by the scene camera at the screen point s; the orthographic UI camera sees s straight ahead.
    Vector3 s = sceneCamera->WorldToScreenPoint(world);
    // The depth 30 is the way from the UI camera at z = -20 to the rectangle's plane at z = 10.
    Vector3 onPlane = uiCamera->ScreenToWorldPoint({s.x, s.y, 30});
    Vector3 want = rectObject->transform()->InverseTransformPoint(onPlane);
    EXPECT_NEAR(local.x, want.x, 1e-3f);
    EXPECT_NEAR(local.y, want.y, 1e-3f);
    // The scene camera looks at (1, 2) in perspective, the UI camera does not: the point moves.
    EXPECT_GT(std::fabs(local.x - (1 - 2) / 0.5f) + std::fabs(local.y - 2 / 0.5f), 0.1f);
    EXPECT_THROW(GameUtils::World2UILocalPosition(nullptr, rectObject->rectTransform(), world),
                 std::invalid_argument);
}

}  // namespace
}  // namespace gh
