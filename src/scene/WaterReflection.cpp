/*
 * Renders a planar mirror image into a texture when a camera is about to draw the water, and hands
 * it to the water's materials. OnWillRenderObject drives the work: it has the texture and the
 * viewer's mirror camera made if needed, copies the viewer's settings, sets the mirrored view and
 * the clipped projection, renders, and then sets the texture and its lookup matrix. Viewers have a
 * mirror camera each but share the one texture, which is refilled for each render.
 */
#include "scene/WaterReflection.h"

#include <string>
#include <vector>

#include "engine/render/FlareLayer.h"
#include "engine/render/GL.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skybox.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {

constexpr int kWaterLayer = 4;

// Undoes the render state a reflection changed, however the render ends.
class RenderStateRestore {
public:
    // The flag is held by reference and stays set during the nested render, so a call of
    // OnWillRenderObject made from there returns at once instead of recursing.
    explicit RenderStateRestore(bool& inside) : m_inside(inside) { m_inside = true; }
    ~RenderStateRestore() {
        if (m_pixelLights >= 0) QualitySettings::SetPixelLightCount(m_pixelLights);
        m_inside = false;
    }
    RenderStateRestore(const RenderStateRestore&) = delete;
    RenderStateRestore& operator=(const RenderStateRestore&) = delete;
    void DisablePixelLights() {
        m_pixelLights = QualitySettings::pixelLightCount();
        QualitySettings::SetPixelLightCount(0);
    }

private:
    bool& m_inside;
    // Negative means the pixel light count was not touched, and the destructor then leaves it
    // alone.
    int m_pixelLights = -1;
};

Matrix4x4 Scaling(Vector3 s) {
    return Matrix4x4::TRS({}, Quaternion::identity(), s);
}

}  // namespace

// Maps a point v to v - 2 * (dot(n, v) + w) * n, where n is the plane's x, y, z and must have unit
// length. For the plane (0, 1, 0, -2), which lies at height 2, a point at height 5 goes to -5 + 4
// = -1, as far below the plane as it was above.
Matrix4x4 WaterReflection::ReflectionMatrix(Vector4 p) {
    Matrix4x4 m;
    m.Set(0, 0, 1 - 2 * p.x * p.x);
    m.Set(0, 1, -2 * p.x * p.y);
    m.Set(0, 2, -2 * p.x * p.z);
    m.Set(0, 3, -2 * p.x * p.w);
    m.Set(1, 0, -2 * p.y * p.x);
    m.Set(1, 1, 1 - 2 * p.y * p.y);
    m.Set(1, 2, -2 * p.y * p.z);
    m.Set(1, 3, -2 * p.y * p.w);
    m.Set(2, 0, -2 * p.z * p.x);
    m.Set(2, 1, -2 * p.z * p.y);
    m.Set(2, 2, 1 - 2 * p.z * p.z);
    m.Set(2, 3, -2 * p.z * p.w);
    m.Set(3, 0, 0);
    m.Set(3, 1, 0);
    m.Set(3, 2, 0);
    m.Set(3, 3, 1);
    return m;
}

// Also null when the viewer's entry holds a camera that has been destroyed, which makes
// CreateMirrorObjects build a new one.
Camera* WaterReflection::ReflectionCameraFor(const Camera* viewer) const {
    if (!viewer) return nullptr;
    auto it = m_ReflectionCameras.find(viewer->GetInstanceID());
    return it == m_ReflectionCameras.end() ? nullptr : it->second.Get();
}

void WaterReflection::OnWillRenderObject() {
    Renderer* rend = GetComponent<Renderer>();
    Camera* cam = Camera::current();
    if (!enabled() || !rend || !rend->sharedMaterial() || !rend->enabled() || !cam || s_InsideRendering)
        return;
    RenderStateRestore restore(s_InsideRendering);
    Ref<WaterReflection> self(this);
    Ref<Renderer> water(rend);
    Ref<Camera> viewer(cam);

    CreateMirrorObjects(*cam);
    Camera* reflectionCamera = ReflectionCameraFor(cam);

    const Vector3 pos = transform()->position();
    const Vector3 normal = transform()->up();
    if (m_DisablePixelLights) restore.DisablePixelLights();
    UpdateCameraModes(*cam, reflectionCamera);
    if (!reflectionCamera) return;

    // Mirror the scene in the water plane, shifted down by the clip offset.
    const float d = -Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
    // This is the plane CameraSpacePlane clips at: with an upward normal, a height of 2 and an
    // offset of 0.07, d is -2.07 and the mirror lies at height 2.07.
    const Matrix4x4 reflection = ReflectionMatrix({normal.x, normal.y, normal.z, d});
    // World points are mirrored first and then seen from the viewer. This has to come before
    // CameraSpacePlane, which reads the matrix back.
    reflectionCamera->SetWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    // Clip everything below the surface: the projection's near plane becomes the water plane.
    const Vector4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
    reflectionCamera->SetProjectionMatrix(cam->CalculateObliqueMatrix(clipPlane));
    // Clears bit 4, so a mask of 49 becomes 33: water on that layer is not drawn into its own
    // reflection.
    reflectionCamera->cullingMask = m_ReflectLayers & ~(1 << kWaterLayer);
    reflectionCamera->targetTexture = m_ReflectionTexture;

    GL::SetInvertCulling(false);
    Transform* rt = reflectionCamera->transform();
    const Vector3 oldPos = cam->transform()->position();
    rt->SetPosition(reflection.MultiplyPoint(oldPos));
    const Vector3 euler = cam->transform()->eulerAngles();
    rt->SetEulerAngles({0, euler.y, euler.z});
    Ref<Camera> keepReflection(reflectionCamera);
    reflectionCamera->Render();
    // A hook of the reflection's render may have destroyed what this render works with.
    if (!self || !water || !viewer) return;
    // The old position is the viewer's, so the mirror camera is left there and not where it stood
    // before this render.
    if (keepReflection) rt->SetPosition(oldPos);
    GL::SetInvertCulling(false);

    // These are shared materials, so other objects that use them get the same texture and matrix.
    const std::vector<Ref<Material>> materials = water->sharedMaterials;
    for (const Ref<Material>& m : materials)
        if (m && m->HasProperty("_ReflectionTex")) m->SetTexture("_ReflectionTex", m_ReflectionTexture.Get());

    // From the water's local points (its scale taken out) to the texture's 0..1 coordinates, through
    // the viewing camera: what the water's shader samples the reflection with.
    const Matrix4x4 scaleOffset =
        Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::identity(), {0.5f, 0.5f, 0.5f});
    const Vector3 s = transform()->lossyScale();
    // The inverse scale cancels the object's own: an axis scaled by 4 is multiplied by 0.25 first.
    const Matrix4x4 local = transform()->localToWorldMatrix() * Scaling({1.0f / s.x, 1.0f / s.y, 1.0f / s.z});
    // The factors apply from right to left. After the division by w, the last one turns -1..1 into
    // 0..1, as in -1 * 0.5 + 0.5 = 0.
    const Matrix4x4 projection = scaleOffset * cam->projectionMatrix() * cam->worldToCameraMatrix() * local;
    for (const Ref<Material>& m : materials)
        if (m) m->SetMatrix("_ProjMatrix", projection);
}

void WaterReflection::CreateMirrorObjects(Camera& current) {
    // A changed texture size takes effect here, at the next reflection.
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture) Object::DestroyImmediate(m_ReflectionTexture.Get());
        auto* tex = new RenderTexture(m_TextureSize, m_TextureSize, 16);
        tex->SetName("__MirrorReflection" + std::to_string(GetInstanceID()));
        tex->isPowerOfTwo = true;
        tex->hideFlags = HideFlags::DontSave;
        m_ReflectionTexture = tex;
        m_OldReflectionTextureSize = m_TextureSize;
    }

    if (ReflectionCameraFor(&current)) return;
    SceneObject* go = SceneObject::Create("Mirror Refl Camera id" + std::to_string(GetInstanceID()) +
                                          " for " + std::to_string(current.GetInstanceID()));
    auto* reflectionCamera = go->AddComponent<Camera>();
    // UpdateCameraModes puts the viewer's sky material into this component and copies no sky
    // without it.
    go->AddComponent<Skybox>();
    // It renders only when told.
    reflectionCamera->SetEnabled(false);
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    go->AddComponent<FlareLayer>();
    go->hideFlags = HideFlags::HideAndDontSave;
    m_ReflectionCameras[current.GetInstanceID()] = reflectionCamera;
}

// Runs for each reflection, so later changes to the viewer carry over. The sky is touched only
// when the viewer clears with a skybox, and is switched off when the viewer has no sky material.
void WaterReflection::UpdateCameraModes(const Camera& src, Camera* dest) const {
    if (!dest) return;
    dest->clearFlags = src.clearFlags;
    dest->backgroundColor = src.backgroundColor;
    if (src.clearFlags == Camera::ClearFlags::Skybox) {
        const Skybox* sky = src.GetComponent<Skybox>();
        if (Skybox* mysky = dest->GetComponent<Skybox>()) {
            if (!sky || !sky->material) {
                mysky->SetEnabled(false);
            } else {
                mysky->SetEnabled(true);
                mysky->material = sky->material;
            }
        }
    }
    dest->farClipPlane = src.farClipPlane;
    dest->nearClipPlane = src.nearClipPlane;
    dest->orthographic = src.orthographic;
    dest->fieldOfView = src.fieldOfView;
    dest->SetAspect(src.aspect());
    dest->orthographicSize = src.orthographicSize;
}

// Gives the plane in the camera's space as the normal and minus its dot product with a point on
// the plane: the point (0, -3, 0) and normal (0, 1, 0) give (0, 1, 0, 3). A side of -1 makes it
// face the other way.
Vector4 WaterReflection::CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal, float side) const {
    const Vector3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const Matrix4x4 m = cam.worldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPoint(offsetPos);
    const Vector3 cnormal = m.MultiplyVector(normal).Normalized() * side;
    return {cnormal.x, cnormal.y, cnormal.z, -Vector3::Dot(cpos, cnormal)};
}

// Leaves neither texture nor cameras behind, so the next reflection builds both again.
void WaterReflection::OnDisable() {
    if (m_ReflectionTexture) Object::DestroyImmediate(m_ReflectionTexture.Get());
    m_ReflectionTexture = nullptr;
    // Destroying the whole object takes its skybox and flare layer along with the camera.
    for (auto& [id, reflectionCamera] : m_ReflectionCameras)
        if (reflectionCamera) Object::DestroyImmediate(reflectionCamera->gameObject());
    m_ReflectionCameras.clear();
}

}  // namespace gh
