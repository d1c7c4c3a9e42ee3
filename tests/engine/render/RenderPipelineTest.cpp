/*
 * Checks which cameras render in a frame, what each one draws, and what it records about the
 * render. A watcher component beside each renderer writes its object and the current camera to a
 * journal, so one list shows both the order of cameras and the choice of objects. Other tests read
 * the record a camera keeps of its last render and compare it with the settings made before. The
 * settings for sky, lightmaps, quality and culling are global, which is why the last test checks
 * that an engine reset brings them back to their defaults.
 */
#include "engine/render/RenderPipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/render/WillRenderObjectReceiver.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// Notes "<object>@<current camera>" each time a camera is about to draw its object.
class RenderWatcher : public Behaviour, public WillRenderObjectReceiver {
    GH_OBJECT(RenderWatcher, Behaviour)
public:
    // Shared by all watchers and written through without a check, so it must point to a live
    // vector whenever a watched object may be drawn. The fixture sets it before each test and
    // clears it after.
    static inline std::vector<std::string>* journal = nullptr;
    void OnWillRenderObject() override {
        Camera* c = Camera::current();
        journal->push_back(GetName() + "@" + (c ? c->GetName() : "none"));
    }
};

class RenderPipelineTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RenderWatcher::journal = &journal;
    }
    void TearDown() override {
        RenderWatcher::journal = nullptr;
        test::EngineTest::TearDown();
    }
    // The default position is ten units behind the origin, so that an unrotated camera, which
    // looks along world +z, faces objects created there.
    static Camera* MakeCamera(const char* name, float depth, Vector3 pos = {0, 0, -10}) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* c = go->AddComponent<Camera>();
        c->depth = depth;
        return c;
    }
    // The watcher sits on the same object as the renderer, because the call before drawing goes to
    // the receivers of the object being drawn.
    static MeshRenderer* MakeDrawn(const char* name, int layer = 0) {
        SceneObject* go = SceneObject::Create(name);
        go->SetLayer(layer);
        go->AddComponent<RenderWatcher>();
        return go->AddComponent<MeshRenderer>();
    }
    std::vector<std::string> journal;
};

TEST_F(RenderPipelineTest, EachCameraTellsTheRenderersItSeesWithItselfCurrent) {
    // The cameras are created in the opposite order to their depths, so the journal shows that
    // depth decides and not creation.
    Camera* front = MakeCamera("Front", 2);
    Camera* back = MakeCamera("Back", -1);
    MakeDrawn("Rock");
    MeshRenderer* water = MakeDrawn("Water", 4);
    MeshRenderer* hidden = MakeDrawn("Hidden");
    hidden->SetEnabled(false);
    // Clears bit 4 only, so layer 4, that of the water, is left out while layer 0 still passes.
    front->cullingMask = ~(1 << 4);
    // The receiver decides for itself whether to act: a disabled one is told too.
    water->GetComponent<RenderWatcher>()->SetEnabled(false);

    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"Rock@Back", "Water@Back", "Rock@Front"}))
        << "lowest depth first; a layer outside the mask and a disabled renderer are not drawn";
    EXPECT_EQ(Camera::current(), nullptr) << "no camera is current outside a render";
    EXPECT_EQ(front->LastRendered().size(), 1u);
    EXPECT_EQ(back->LastRendered().size(), 2u);
    EXPECT_EQ(front->RenderCount(), 1);

    // A disabled camera renders only when told; with no renderer enabled nothing renders.
    front->SetEnabled(false);
    journal.clear();
    Frames(1);
    EXPECT_EQ(front->RenderCount(), 1);
    EXPECT_EQ(back->RenderCount(), 2);
    for (Renderer* r : Renderer::EnabledRenderers()) r->SetEnabled(false);
    Frames(1);
    // The count stays at 2 although this camera is enabled: the frame skips rendering when there
    // is nothing to draw.
    EXPECT_EQ(back->RenderCount(), 2);
    // An explicit call gets round both conditions. The camera is disabled and no renderer is
    // enabled, yet its count goes from 1 to 2.
    front->Render();
    EXPECT_EQ(front->RenderCount(), 2);
}

TEST_F(RenderPipelineTest, RenderRecordsWhatTheCameraRenderedWith) {
    Camera* cam = MakeCamera("Cam", 0, {1, 2, 3});
    MakeDrawn("Rock");
    auto* target = new RenderTexture(4, 4, 16);
    cam->targetTexture = target;
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color(1, 0, 0, 1);
    cam->cullingMask = 1;
    cam->depthTextureMode = Camera::Depth;
    // A shift of 5 along x, which the camera's transform at (1, 2, 3) could not produce, so the
    // record shows which of the two was used.
    const Matrix4x4 view = Matrix4x4::TRS({5, 0, 0}, Quaternion::identity(), Vector3::one());
    const Matrix4x4 proj = Matrix4x4::Perspective(90, 1, 1, 50);
    cam->SetWorldToCameraMatrix(view);
    cam->SetProjectionMatrix(proj);
    QualitySettings::SetPixelLightCount(2);
    GL::SetInvertCulling(true);

    Frames(3);
    const CameraRender& r = cam->LastRender();
    // Frames count from 0, so the last of three is frame 2.
    EXPECT_EQ(r.frame, 2);
    EXPECT_EQ(r.worldToCamera.Get(0, 3), 5) << "an explicit matrix stays whatever the transform does";
    EXPECT_EQ(r.projection.Get(2, 3), proj.Get(2, 3));
    // The position still comes from the transform: setting the view matrix by hand does not move
    // the camera.
    EXPECT_EQ(r.position, Vector3(1, 2, 3));
    EXPECT_EQ(r.cullingMask, 1);
    EXPECT_EQ(r.depthTextureMode, Camera::Depth);
    EXPECT_EQ(r.target.Get(), target);
    EXPECT_EQ(r.pixelLightCount, 2);
    EXPECT_TRUE(r.invertCulling);
    EXPECT_EQ(r.skybox.Get(), nullptr) << "a solid-colour camera clears to no sky";
    ASSERT_EQ(r.drawn.size(), 1u);
    EXPECT_EQ(target->GetPixel32(3, 3), Color32(255, 0, 0, 255)) << "the target is cleared to the background";

    // Reset, the matrices follow the transform and settings again.
    cam->ResetWorldToCameraMatrix();
    cam->ResetProjectionMatrix();
    // The camera stands at z = 3 and the point at z = 13, ten units straight ahead, which gives
    // -10 in camera space.
    EXPECT_NEAR(cam->worldToCameraMatrix().MultiplyPoint({1, 2, 13}).z, -10, 1e-5)
        << "camera space looks down -z";
    // Element (1, 1) is one over the tangent of half the vertical field of view. Half is 30
    // degrees here, so the default field is 60 and the value about 1.732.
    EXPECT_NEAR(cam->projectionMatrix().Get(1, 1), 1 / std::tan(30 * Mathf::Deg2Rad), 1e-5);
}

TEST_F(RenderPipelineTest, SkyIsTheCamerasOwnElseTheScenes) {
    Camera* cam = MakeCamera("Cam", 0);
    MakeDrawn("Rock");
    auto* sceneSky = new Material("Sky");
    auto* ownSky = new Material("Sky");
    RenderSettings::SetSkybox(sceneSky);
    cam->Render();
    EXPECT_EQ(cam->LastRender().skybox.Get(), sceneSky);
    auto* skybox = cam->gameObject()->AddComponent<Skybox>();
    skybox->material = ownSky;
    cam->Render();
    EXPECT_EQ(cam->LastRender().skybox.Get(), ownSky);
    // Switching the component off is enough to fall back to the scene's sky; it need not be
    // removed or lose its material.
    skybox->SetEnabled(false);
    cam->Render();
    EXPECT_EQ(cam->LastRender().skybox.Get(), sceneSky);
}

TEST_F(RenderPipelineTest, ObliqueProjectionClipsAtThePlane) {
    Camera* cam = MakeCamera("Cam", 0, {0, 3, -10});
    cam->SetAspect(1.5f);
    // The world plane y = 0 in camera space, its kept side facing up.
    const Matrix4x4 view = cam->worldToCameraMatrix();
    // The normal is a direction and must not pick up the camera's translation, so it goes through
    // MultiplyVector, while the point needs MultiplyPoint.
    const Vector3 n = view.MultiplyVector({0, 1, 0});
    const Vector3 p = view.MultiplyPoint({0, 0, 0});
    // The fourth value makes dot(n, x) + d zero on the plane. From a camera at height 3, n is (0,
    // 1, 0) and p is (0, -3, -10), so d is 3.
    const Vector4 plane{n.x, n.y, n.z, -Vector3::Dot(n, p)};
    const Matrix4x4 oblique = cam->CalculateObliqueMatrix(plane);
    for (Vector3 world : {Vector3(0, 0, 5), Vector3(2, 0, 8), Vector3(-3, 0, 20)}) {
        // Dividing by w gives the depth after projection, where -1 is the near plane.
        Vector4 clip = oblique * Vector4(view.MultiplyPoint(world), 1);
        EXPECT_NEAR(clip.z / clip.w, -1, 1e-4) << "a point of the plane lies on the near plane";
    }
    Vector4 above = oblique * Vector4(view.MultiplyPoint({0, 1, 5}), 1);
    Vector4 below = oblique * Vector4(view.MultiplyPoint({0, -1, 5}), 1);
    EXPECT_GT(above.z / above.w, -1);
    EXPECT_LT(below.z / below.w, -1) << "what lies below the plane is clipped";
    // Rows other than the third are the camera's own projection.
    const Matrix4x4 plain = cam->projectionMatrix();
    // Only the third row, which makes the depth, may change. Were the others touched, objects
    // would shift on the screen or change their perspective.
    for (int row : {0, 1, 3})
        for (int col = 0; col < 4; ++col) EXPECT_EQ(oblique.Get(row, col), plain.Get(row, col));
}

TEST_F(RenderPipelineTest, EngineResetForgetsTheRenderState) {
    // Each setting is given a value other than its default, since otherwise the checks below would
    // pass even if the reset did nothing.
    LightmapSettings::SetLightmaps({{new Texture2D(1, 1), nullptr}});
    LightmapSettings::SetLightmapsMode(LightmapSettings::LightmapsMode::CombinedDirectional);
    QualitySettings::SetPixelLightCount(0);
    RenderSettings::SetSkybox(new Material("Sky"));
    GL::SetInvertCulling(true);
    Player::ResetEngine();
    EXPECT_TRUE(LightmapSettings::lightmaps().empty());
    EXPECT_EQ(LightmapSettings::lightmapsMode(), LightmapSettings::LightmapsMode::NonDirectional);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 4);
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    EXPECT_FALSE(GL::invertCulling());
}

}  // namespace
}  // namespace gh
