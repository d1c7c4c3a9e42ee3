/*
 * Checks a component that gives a camera without extra textures a depth texture and leaves a mode
 * that is already set as it is. The mode is put on the camera first, then the component is added,
 * one frame lets it start, and the result is read from the camera and again from its last render.
 * A missing camera has to show up as a logged error.
 */
#include "scene/EnableCameraDepthInForward.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class EnableCameraDepthInForwardTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
    }
};

TEST_F(EnableCameraDepthInForwardTest, CameraWithoutExtraTexturesGetsDepthOthersKeepTheirs) {
    struct Case {
        int before, after;
    } cases[] = {
        {Camera::None, Camera::Depth},
        {Camera::Depth, Camera::Depth},
        {Camera::DepthNormals, Camera::DepthNormals},
        {Camera::Depth | Camera::MotionVectors, Camera::Depth | Camera::MotionVectors},
    };
    for (const Case& c : cases) {
        SceneObject* go = SceneObject::Create("Cam");
        auto* cam = go->AddComponent<Camera>();
        cam->depthTextureMode = c.before;
        go->AddComponent<EnableCameraDepthInForward>();
        EXPECT_EQ(cam->depthTextureMode, c.before) << "nothing before it starts";
        Frames(1);
        EXPECT_EQ(cam->depthTextureMode, c.after) << c.before;
        cam->Render();
        EXPECT_EQ(cam->LastRender().depthTextureMode, c.after);
        Object::DestroyImmediate(go);
    }
}

TEST_F(EnableCameraDepthInForwardTest, WithoutACameraItFailsWhenItStarts) {
    SceneObject::Create("Lamp")->AddComponent<EnableCameraDepthInForward>();
    // Two frames against a count of one show that the error is logged at the start and not
    // repeated on the next frame.
    Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("EnableCameraDepthInForward: no Camera on 'Lamp'"));
}

}  // namespace
}  // namespace gh
