/*
 * Checks how cameras map between world, screen and viewport, which camera counts as the main one,
 * and how screen points land on canvas rectangles. Each test fixes the screen size, directly or
 * through a UIScene, so that expected pixels can be worked out by hand or a point can be sent out
 * and back. Tests that loop destroy their objects at the end of each round, so the next round
 * starts without them.
 */
#include <gtest/gtest.h>

#include "../ui/UITestScene.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransformUtility.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class CameraTest : public test::EngineTest {};

// Sets the sizes for both projections, though each uses only its own: 5 is half the orthographic
// view's height, and 60 degrees is the full vertical angle. The camera stays in the scene until
// the caller destroys it.
Camera* MakeCamera(bool ortho, Vector3 pos, Vector3 euler = {}) {
    SceneObject* go = SceneObject::Create("Cam");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 5;
    cam->fieldOfView = 60;
    return cam;
}

TEST_F(CameraTest, WorldScreenRoundTripsForBothProjections) {
    Screen::SetSize(1334, 750);
    struct Case {
        bool ortho;
        Vector3 camPos, camEuler, world;
    };
    const Case cases[] = {
        {true, {0, 0, -10}, {}, {1.5f, -2, 3}},
        {false, {0, 0, -10}, {}, {1.5f, -2, 3}},
        {false, {4, 2, -8}, {10, -20, 5}, {-3, 1, 6}},
        {true, {4, 2, -8}, {0, 30, 0}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera(c.ortho, c.camPos, c.camEuler);
        // The z of the screen point is the depth in front of the camera; the way back needs it to
        // pick one point along the ray.
        Vector3 s = cam->WorldToScreenPoint(c.world);
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-3);
        EXPECT_NEAR(back.y, c.world.y, 1e-3);
        EXPECT_NEAR(back.z, c.world.z, 1e-3);
        Ray ray = cam->ScreenPointToRay(s);
        // Going the straight-line distance from the ray's own origin reaches the point only if the
        // direction has unit length and aims right.
        Vector3 onRay = ray.GetPoint(Vector3::Distance(ray.origin, c.world));
        EXPECT_NEAR(Vector3::Distance(onRay, c.world), 0, 1e-2)
            << "the ray through the screen point meets the point";
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ScreenPointsOfKnownPlaces) {
    Screen::SetSize(1000, 500);
    Camera* ortho = MakeCamera(true, {0, 0, -10});
    // Half the view height is 5 world units over 250 pixels.
    Vector3 s = ortho->WorldToScreenPoint({5, 2.5f, 0});
    // One unit is 50 pixels, so x = 500 + 5 * 50 and y = 250 + 2.5 * 50.
    EXPECT_NEAR(s.x, 750, 1e-3);
    EXPECT_NEAR(s.y, 375, 1e-3);
    EXPECT_NEAR(s.z, 10, 1e-4);
    Camera* persp = MakeCamera(false, {0, 0, 0});
    // Half of 60 degrees is 30, so at depth 4 this height lies on the view's top edge, where the
    // viewport's y is 1.
    Vector3 top = persp->WorldToViewportPoint({0, std::tan(30 * Mathf::Deg2Rad) * 4, 4});
    EXPECT_NEAR(top.y, 1, 1e-4);
    EXPECT_NEAR(top.x, 0.5f, 1e-4);
    // The right half of a 1000 x 500 screen is 500 pixels square, so the aspect follows the
    // camera's rect and not the screen.
    persp->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(persp->pixelRect(), Rect(500, 0, 500, 500));
    EXPECT_NEAR(persp->aspect(), 1, 1e-6);
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera(true, {});
    Camera* b = MakeCamera(true, {});
    b->depth = 3;
    EXPECT_EQ(Camera::main(), b);
    // The tag outweighs the depth given to the other camera, but only while the tagged camera is
    // enabled.
    a->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
}

TEST_F(CameraTest, CanvasPointsSurviveScreenAndBack) {
    for (auto size : {std::pair{1334, 750}, std::pair{2340, 1080}, std::pair{2048, 1536}}) {
        test::UIScene ui(size.first, size.second);
        Rect r = ui.root()->rect();
        for (Vector2 p : {Vector2(0, 0), Vector2(r.xMin(), r.yMin()),
                          Vector2(r.xMax() * 0.3f, r.yMax() * -0.8f), Vector2(123.25f, 45.5f)}) {
            Vector2 screen = ui.ScreenOf(p);
            Vector2 local;
            // Asserted, because the local point means nothing to the checks below if the call
            // refuses.
            ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(ui.root(), screen, ui.camera,
                                                                                 local));
            EXPECT_NEAR(local.x, p.x, 1e-3) << size.first;
            EXPECT_NEAR(local.y, p.y, 1e-3) << size.first;
        }
        // The canvas covers the screen: its corners are the screen's corners.
        Vector2 bl = ui.ScreenOf(r.min()), tr = ui.ScreenOf(r.max());
        EXPECT_NEAR(bl.x, 0, 1e-2);
        EXPECT_NEAR(bl.y, 0, 1e-2);
        // The far corner maps to the full width and height, not to the index of the last pixel.
        EXPECT_NEAR(tr.x, size.first, 1e-2);
        EXPECT_NEAR(tr.y, size.second, 1e-2);
        Object::DestroyImmediate(ui.camera->gameObject());
        Object::DestroyImmediate(ui.canvas->gameObject());
    }
}

TEST_F(CameraTest, ScreenPointMissingTheRectanglePlaneIsRefused) {
    Screen::SetSize(1334, 750);
    Camera* cam = MakeCamera(false, {0, 0, -10});
    SceneObject* go = SceneObject::Create("Edge", true);
    // A plane seen edge-on: every ray runs parallel to it.
    go->transform()->SetEulerAngles({0, 90, 0});
    go->transform()->SetPosition({0, 0, 0});
    // Starts away from zero to show that a refused call still writes the output.
    Vector2 local{7, 7};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(go->rectTransform(), {667, 375},
                                                                          cam, local));
    EXPECT_EQ(local, Vector2(0, 0));
}

}  // namespace
}  // namespace gh
