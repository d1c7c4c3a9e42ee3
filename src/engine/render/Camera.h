#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/render/CameraRender.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// A camera: projection settings, the culling mask and the conversions between world, viewport and
// screen. The camera looks along its transform's forward axis (+z) with +y up. Screen points are in
// pixels from the bottom-left corner of the screen; their z is the distance in front of the camera,
// in world units. Viewport points are 0..1 over the camera's part of the screen (`rect`).
//
// Rendering is headless: Render() tells the render callbacks of the renderers it would draw (those of
// its culling mask), records what it rendered with (CameraRender) and clears its target texture; the
// player renders the enabled cameras once a frame after LateUpdate (RenderPipeline). A camera's
// matrices follow its transform and settings unless set explicitly (until reset).
class Camera : public Behaviour {
    GH_OBJECT(Camera, Behaviour)
public:
    enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
    friend constexpr auto DescribeEnum(ClearFlags) {
        return MakeEnumInfo<ClearFlags>("ClearFlags", {{"Skybox", ClearFlags::Skybox},
                                                       {"SolidColor", ClearFlags::SolidColor},
                                                       {"Depth", ClearFlags::Depth},
                                                       {"Nothing", ClearFlags::Nothing}});
    }
    // Extra textures the camera renders (flags).
    enum DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    Rect rect{0, 0, 1, 1};
    int depthTextureMode = None;       // DepthTextureMode flags
    Ref<RenderTexture> targetTexture;  // none: the screen

    template <class B>
    static void Reflect(B& t) {
        t.Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("depth", &Camera::depth)
            .Field("cullingMask", &Camera::cullingMask)
            .Field("clearFlags", &Camera::clearFlags)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("rect", &Camera::rect)
            // Scripts have no render-texture class; the depth texture is for host passes.
            .Field("depthTextureMode", &Camera::depthTextureMode, FieldAccess::TemplatesOnly)
            .Field("targetTexture", &Camera::targetTexture, FieldAccess::TemplatesOnly);
    }

    // The first enabled camera of an active object tagged "MainCamera"; without such a camera, the
    // enabled camera of the greatest depth (the first of them in hierarchy order). Null when none.
    static Camera* main();
    // Enabled cameras of active objects in hierarchy order.
    static std::vector<Camera*> allCameras();

    // The camera's part of the screen in pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the pixel rect, unless set.
    float aspect() const;
    void SetAspect(float a);
    void ResetAspect() { m_hasAspect = false; }

    // Camera space looks down -z, as projections expect. Set, the matrix stays until reset, whatever
    // the transform does.
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix() { m_hasWorldToCamera = false; }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().Inverse(); }
    // From the projection settings and the aspect, unless set (until reset).
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { m_hasProjection = false; }
    // The projection with its near plane replaced by `clipPlane` (camera space: the points p with
    // dot(clipPlane.xyz, p) + clipPlane.w = 0), so that nothing on the plane's back side is drawn.
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    // Renders once into the target texture (see the class comment), whether enabled or not.
    void Render();
    // The camera rendering now (inside Render), else null.
    static Camera* current() { return s_current.Get(); }
    // What the last Render drew and rendered with, and how often this camera rendered.
    const std::vector<Ref<Renderer>>& LastRendered() const { return m_lastRender.drawn; }
    const CameraRender& LastRender() const { return m_lastRender; }
    int RenderCount() const { return m_renderCount; }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the screen point (orthographic: along forward).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

private:
    bool m_hasAspect = false, m_hasWorldToCamera = false, m_hasProjection = false;
    float m_aspect = 1;
    Matrix4x4 m_worldToCamera, m_projection;
    CameraRender m_lastRender;
    int m_renderCount = 0;
    static inline Ref<Camera> s_current;
};

}  // namespace gh
