/*
 * Checks planar water reflections by running real frames with two viewing cameras. When a viewer
 * is about to draw the water, the component renders the mirrored scene through a hidden camera
 * kept for that viewer, into one texture shared by all viewers. The tests inspect the recorded
 * last render of those cameras, the materials that receive the texture and matrix, and the global
 * state that has to be put back. They also cover nesting, disabling, resizing and the cases in
 * which no reflection is made.
 */
#include "scene/WaterReflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/FlareLayer.h"
#include "engine/render/GL.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Skybox.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace gh {
namespace {

// This is a layer index, not a mask. The culling check below shifts it to get the bit.
constexpr int kWaterLayer = 4;

// Runs an action whenever a camera is about to draw its object.
class RenderSpy : public Behaviour, public WillRenderObjectReceiver {
    GH_OBJECT(RenderSpy, Behaviour)
public:
    std::function<void(Camera*)> action;
    void OnWillRenderObject() override {
        // The action gets the camera that is drawing at this moment, so a test can tell a viewer
        // from a reflection camera by its name. It may be empty, as it is in the tests that need
        // no spy.
        if (action) action(Camera::current());
    }
};

// A water surface at y = 0 (layer "Water", scaled 10 x 10), a rock beside it and two viewing cameras.
class WaterReflectionTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
        // Main has depth 0 and Side depth 1, so Side renders last in each frame. Tests that read
        // the shared texture or the surface's matrix after a frame rely on this and see Side's
        // values.
        main = MakeCamera("Main", {0, 5, -10}, {20, 0, 0}, 0);
        side = MakeCamera("Side", {8, 3, -6}, {10, -30, 0}, 1);
        water = MakeWater("Water", kWaterLayer);
        rock = SceneObject::Create("Rock")->AddComponent<MeshRenderer>();
        rock->SetSharedMaterial(new Material("Lit"));
        // The rock stays off the water layer, so viewers and reflection cameras both draw it and
        // each of them triggers the spy.
        spy = rock->gameObject()->AddComponent<RenderSpy>();
    }
    static Camera* MakeCamera(const char* name, Vector3 pos, Vector3 euler, float depth) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        return cam;
    }
    static WaterReflection* MakeWater(const char* name, int layer) {
        SceneObject* go = SceneObject::Create(name);
        go->SetLayer(layer);
        go->transform()->SetLocalScale({10, 1, 10});
        auto* surface = new Material("Water");
        // Setting the texture, even to null, gives this material the property. Foam goes without
        // it, which lets a test tell the two apart.
        surface->SetTexture("_ReflectionTex", nullptr);
        auto* r = go->AddComponent<MeshRenderer>();
        r->sharedMaterials = {surface, new Material("Foam")};
        return go->AddComponent<WaterReflection>();
    }
    Material* Surface() const { return water->GetComponent<MeshRenderer>()->sharedMaterials[0].Get(); }
    Material* Foam() const { return water->GetComponent<MeshRenderer>()->sharedMaterials[1].Get(); }
    // Scene objects whose name starts with "Mirror Refl Camera".
    static std::vector<SceneObject*> MirrorObjects() {
        std::vector<SceneObject*> out;
        // The reflection cameras are disabled and hidden, but this search still finds them.
        // Searching backwards from position 0 makes the name test a prefix test.
        for (Component* c : World::FindObjectsOfType(Camera::StaticType()))
            if (c->GetName().rfind("Mirror Refl Camera", 0) == 0) out.push_back(c->gameObject());
        return out;
    }
    Camera *main = nullptr, *side = nullptr;
    WaterReflection* water = nullptr;
    MeshRenderer* rock = nullptr;
    RenderSpy* spy = nullptr;
};

TEST_F(WaterReflectionTest, OneReflectionCameraPerViewingCameraAndOneSharedTexture) {
    Frames(1);
    ASSERT_EQ(water->reflectionCameraCount(), 2u);
    RenderTexture* tex = water->reflectionTexture();
    ASSERT_NE(tex, nullptr);
    const std::string id = std::to_string(water->GetInstanceID());
    EXPECT_EQ(tex->GetName(), "__MirrorReflection" + id);
    EXPECT_EQ(tex->width(), 256);
    EXPECT_EQ(tex->height(), 256);
    EXPECT_EQ(tex->depth(), 16);
    EXPECT_TRUE(tex->isPowerOfTwo);
    EXPECT_EQ(tex->hideFlags, HideFlags::DontSave);

    for (Camera* viewer : {main, side}) {
        Camera* refl = water->ReflectionCameraFor(viewer);
        ASSERT_NE(refl, nullptr);
        SceneObject* go = refl->gameObject();
        EXPECT_EQ(go->GetName(),
                  "Mirror Refl Camera id" + id + " for " + std::to_string(viewer->GetInstanceID()));
        EXPECT_EQ(go->hideFlags, HideFlags::HideAndDontSave);
        EXPECT_FALSE(refl->enabled()) << "it renders only when told";
        EXPECT_NE(go->GetComponent<Skybox>(), nullptr);
        EXPECT_NE(go->GetComponent<FlareLayer>(), nullptr);
        // One texture is enough because each reflection is rendered just before its own viewer
        // draws the water, and the next viewer may then overwrite it.
        EXPECT_EQ(refl->LastRender().target.Get(), tex) << "both render into the one texture";
        EXPECT_EQ(refl->RenderCount(), 1);
    }
    EXPECT_EQ(MirrorObjects().size(), 2u);
    EXPECT_EQ(Surface()->GetTexture("_ReflectionTex"), tex);
    EXPECT_FALSE(Foam()->HasProperty("_ReflectionTex")) << "only materials that have the property get it";

    // No new objects on later frames; each reflection camera renders once per frame.
    Frames(3);
    EXPECT_EQ(MirrorObjects().size(), 2u);
    EXPECT_EQ(water->reflectionTexture(), tex);
    // One render in the first frame and three in the frames since make 4.
    EXPECT_EQ(water->ReflectionCameraFor(main)->RenderCount(), 4);
    EXPECT_EQ(water->ReflectionCameraFor(side)->RenderCount(), 4);
}

TEST_F(WaterReflectionTest, ReflectionIsMirroredInTheWaterPlaneAndClippedAtIt) {
    Frames(1);
    // The mirror plane lies the clip offset above the surface: y = 0.07.
    auto mirror = [](Vector3 p) { return Vector3(p.x, 0.14f - p.y, p.z); };
    // Mirroring in y = 0.07 turns a height y into 2 * 0.07 - y, so Main at height 5 is mirrored to
    // -4.86.
    for (Camera* viewer : {main, side}) {
        // The values come from the record of the render, because the live camera has been moved
        // back to its viewer by the time the frame ends.
        const CameraRender& r = water->ReflectionCameraFor(viewer)->LastRender();
        const Matrix4x4 view = viewer->worldToCameraMatrix();
        for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-4, -1, 7)}) {
            // Seeing a point through the mirrored view has to equal seeing its mirror image
            // through the viewer's ordinary view.
            test::ExpectNear(r.worldToCamera.MultiplyPoint(p), view.MultiplyPoint(mirror(p)), "mirrored view",
                             1e-3f);
        }
        test::ExpectNear(r.position, mirror(viewer->transform()->position()), "placed at the mirrored viewer",
                         1e-3f);
        const Vector3 e = viewer->transform()->eulerAngles();
        // Only the viewer's y and z angles are kept and the pitch is set to zero. Side, at (10,
        // -30, 0), gives (0, -30, 0).
        test::ExpectNear(r.rotation * Vector3::forward(), Quaternion::Euler(0, e.y, e.z) * Vector3::forward(),
                         "turned", 1e-3f);
        // From all bits set, bit 4 is cleared, which leaves -17. The water is thus kept out of its
        // own reflection.
        EXPECT_EQ(r.cullingMask, -1 & ~(1 << kWaterLayer)) << "never the water layer";
        EXPECT_FALSE(r.invertCulling);
        // The near plane is the water plane: points on it land at depth -1, points below it beyond.
        for (Vector3 p : {Vector3(0, 0.07f, 5), Vector3(3, 0.07f, 10), Vector3(-2, 0.07f, 2)}) {
            // After the division by w, -1 is the near limit of the clip range. The points differ
            // in x and z, so the whole tilted plane is checked and not a single depth.
            Vector4 clip = r.projection * Vector4(r.worldToCamera.MultiplyPoint(p), 1);
            EXPECT_NEAR(clip.z / clip.w, -1, 1e-3);
        }
        Vector4 below = r.projection * Vector4(r.worldToCamera.MultiplyPoint({0, -1, 5}), 1);
        EXPECT_LT(below.z / below.w, -1) << "below the water is clipped";
        // The projection copies the viewer's settings.
        const Camera* refl = water->ReflectionCameraFor(viewer);
        EXPECT_EQ(refl->fieldOfView, viewer->fieldOfView);
        EXPECT_EQ(refl->aspect(), viewer->aspect());
        EXPECT_EQ(refl->farClipPlane, viewer->farClipPlane);
    }
    // The reflection camera is moved back to its viewer after its render.
    test::ExpectNear(water->ReflectionCameraFor(main)->transform()->position(), main->transform()->position(),
                     "back", 1e-3f);
}

TEST_F(WaterReflectionTest, PixelLightsAreOffDuringTheRenderAndRestoredAfter) {
    // The count must not be zero, or a reflection that left it alone would pass too.
    QualitySettings::SetPixelLightCount(3);
    Frames(1);
    EXPECT_EQ(water->ReflectionCameraFor(main)->LastRender().pixelLightCount, 0);
    // The reflection runs in the middle of Main's own frame, so Main's record shows that the count
    // was put back before Main's render was recorded.
    EXPECT_EQ(main->LastRender().pixelLightCount, 3);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 3);
    EXPECT_FALSE(WaterReflection::InsideRendering());
    // With the option off, the reflection keeps the count it finds.
    water->m_DisablePixelLights = false;
    Frames(1);
    EXPECT_EQ(water->ReflectionCameraFor(main)->LastRender().pixelLightCount, 3);
}

TEST_F(WaterReflectionTest, StateIsRestoredWhenARenderEndsEarly) {
    QualitySettings::SetPixelLightCount(2);
    // Something drawn in the reflection destroys the water at once.
    spy->action = [this](Camera* cam) {
        if (cam && cam->GetName().rfind("Mirror", 0) == 0 && water)
            Object::DestroyImmediate(water->gameObject());
    };
    // The water goes away inside its own reflection render, so putting back the light count and
    // the rendering flag cannot depend on the component still being alive.
    Frames(1);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 2);
    EXPECT_FALSE(WaterReflection::InsideRendering());
    // Another water still reflects afterwards.
    spy->action = nullptr;
    // The rendering flag is shared by all waters. Had it stayed set, this one would take itself to
    // be inside a reflection and make no cameras.
    WaterReflection* other = MakeWater("Pond", kWaterLayer);
    Frames(1);
    EXPECT_EQ(other->reflectionCameraCount(), 2u);
}

TEST_F(WaterReflectionTest, NoReflectionInsideAReflection) {
    // A second water that the first one's reflection sees (it is not on the water layer).
    WaterReflection* pond = MakeWater("Pond", 0);
    std::vector<std::string> seen;
    spy->action = [&](Camera* cam) { seen.push_back(cam->GetName()); };
    // Each of the two waters makes one camera for each of the two viewers, four in all. The rock
    // is then drawn by two viewers and four reflections, six times. A reflection inside a
    // reflection would raise both numbers.
    Frames(1);
    EXPECT_EQ(water->reflectionCameraCount(), 2u);
    EXPECT_EQ(pond->reflectionCameraCount(), 2u) << "only the two viewing cameras, not a reflection camera";
    EXPECT_EQ(MirrorObjects().size(), 4u);
    // Two viewers, and the reflection of each water for each viewer (the pond's reflection does not
    // show the pond, the water's shows the pond but makes it no reflection).
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(WaterReflectionTest, ProjectionMatrixMapsTheSurfaceOntoTheViewersScreen) {
    Frames(1);
    // The last viewer to render (the deepest) set it; the water's scale is taken out.
    const Matrix4x4 m = Surface()->GetMatrix("_ProjMatrix");
    // The water lies unrotated at the origin and its scale is taken out, so a local point is also
    // its world point and can go straight to the camera. With the scale of 10 left in, (1, 0, 2)
    // would land where (10, 0, 20) belongs.
    for (Vector3 local : {Vector3(0, 0, 0), Vector3(1, 0, 2), Vector3(-3, 0, 4)}) {
        Vector4 p = m * Vector4(local, 1);
        Vector3 vp = side->WorldToViewportPoint(local);
        // The result is in viewport units, 0 to 1 across the screen, and not in the clip range of
        // -1 to 1.
        EXPECT_NEAR(p.x / p.w, vp.x, 1e-4);
        EXPECT_NEAR(p.y / p.w, vp.y, 1e-4);
    }
    EXPECT_EQ(Foam()->GetMatrix("_ProjMatrix").Get(0, 0), m.Get(0, 0)) << "every material gets it";
}

TEST_F(WaterReflectionTest, DisablingDestroysTextureAndCamerasWhichComeBackOnTheNextRender) {
    Frames(1);
    // These references turn false once their object is destroyed, so they can be tested afterwards
    // where a plain pointer could not.
    Ref<RenderTexture> tex(water->reflectionTexture());
    Ref<Camera> refl(water->ReflectionCameraFor(main));
    water->SetEnabled(false);
    EXPECT_FALSE(tex) << "destroyed at once";
    EXPECT_FALSE(refl);
    EXPECT_EQ(water->reflectionCameraCount(), 0u);
    EXPECT_TRUE(MirrorObjects().empty());
    Frames(1);
    EXPECT_EQ(water->reflectionTexture(), nullptr) << "a disabled water renders no reflection";
    water->SetEnabled(true);
    Frames(1);
    ASSERT_NE(water->reflectionTexture(), nullptr);
    EXPECT_EQ(water->reflectionCameraCount(), 2u);

    // A new size makes a new texture at the next render.
    tex = water->reflectionTexture();
    water->m_TextureSize = 512;
    Frames(1);
    // The old texture is destroyed and not merely dropped, and the existing reflection camera is
    // pointed at the new one.
    EXPECT_FALSE(tex);
    EXPECT_EQ(water->reflectionTexture()->width(), 512);
    EXPECT_EQ(water->ReflectionCameraFor(main)->LastRender().target.Get(), water->reflectionTexture());
}

TEST_F(WaterReflectionTest, ReflectionTakesTheViewersSky) {
    auto* sky = new Material("Sky");
    main->gameObject()->AddComponent<Skybox>()->material = sky;
    Frames(1);
    // The sky is copied from the viewer's Skybox component. A viewer without one gets the
    // reflection camera's Skybox switched off, not removed.
    const Skybox* mainSky = water->ReflectionCameraFor(main)->GetComponent<Skybox>();
    EXPECT_TRUE(mainSky->enabled());
    EXPECT_EQ(mainSky->material.Get(), sky);
    EXPECT_EQ(water->ReflectionCameraFor(main)->LastRender().skybox.Get(), sky);
    EXPECT_FALSE(water->ReflectionCameraFor(side)->GetComponent<Skybox>()->enabled())
        << "the side camera has none";
    // The reflection camera already exists here, so the new clear settings arrive only because
    // they are copied at every render and not just at creation.
    side->clearFlags = Camera::ClearFlags::SolidColor;
    side->backgroundColor = Color(0, 0, 1, 1);
    Frames(1);
    EXPECT_EQ(water->ReflectionCameraFor(side)->clearFlags, Camera::ClearFlags::SolidColor);
    EXPECT_EQ(water->reflectionTexture()->GetPixel32(0, 0), Color32(0, 0, 255, 255))
        << "the side camera's reflection rendered last, cleared to its colour";
}

TEST_F(WaterReflectionTest, NothingWithoutAnEnabledRendererWithAMaterial) {
    MeshRenderer* r = water->GetComponent<MeshRenderer>();
    r->sharedMaterials.clear();
    Frames(1);
    EXPECT_EQ(water->reflectionTexture(), nullptr);
    // The renderer has a material again, so the disabled component is now the only thing that
    // prevents a reflection.
    r->SetSharedMaterial(new Material("Water"));
    water->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(water->reflectionTexture(), nullptr);
    // Told directly with no camera rendering: nothing either.
    water->SetEnabled(true);
    // Outside a camera's render there is no current camera to mirror, so the call has to return
    // before it creates anything.
    water->OnWillRenderObject();
    EXPECT_EQ(water->reflectionTexture(), nullptr);
}

}  // namespace
}  // namespace gh
