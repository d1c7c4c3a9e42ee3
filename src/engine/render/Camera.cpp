/*
 * Finds cameras, builds their matrices and converts points between world, viewport and screen.
 * World and screen conversions chain through viewport space, with pixelRect linking viewport to
 * screen. The point conversions compute from the transform and the projection settings, so a set
 * aspect affects them while a set matrix does not. Render draws through RenderPipeline and keeps
 * the resulting record.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/device/Screen.h"
#include "engine/render/RenderPipeline.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

namespace {
// Keeps a point on the camera plane from dividing by zero.
float SafeDepth(float z) {
    // Keeps the sign, so a point just behind the plane stays behind; exactly 0 counts as in front.
    constexpr float kMin = 1e-7f;
    if (std::fabs(z) >= kMin) return z;
    return z < 0 ? -kMin : kMin;
}
}  // namespace

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Component* c : World::FindObjectsOfType(Camera::StaticType())) {
        auto* cam = static_cast<Camera*>(c);
        if (cam->isActiveAndEnabled()) out.push_back(cam);
    }
    return out;
}

Camera* Camera::main() {
    std::vector<Camera*> all = allCameras();
    for (Camera* c : all)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    Camera* best = nullptr;
    // Strictly greater, so the first camera in the list wins a tie.
    for (Camera* c : all)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

// Clamps the edges rather than the size, so what lies off the screen is cut away: x -0.25 with
// width 0.5 on 800 pixels covers 0 to 200.
Rect Camera::pixelRect() const {
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    if (m_hasAspect) return m_aspect;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float a) {
    m_aspect = a;
    m_hasAspect = true;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    m_worldToCamera = m;
    m_hasWorldToCamera = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    m_projection = m;
    m_hasProjection = true;
}

// Unit scale keeps the object's own scale out of the view. The flip negates z after the inverse,
// so a point 5 ahead ends at z -5.
Matrix4x4 Camera::worldToCameraMatrix() const {
    if (m_hasWorldToCamera) return m_worldToCamera;
    const Transform* t = transform();
    Matrix4x4 flip;
    flip.Set(2, 2, -1);
    return flip * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (m_hasProjection) return m_projection;
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 c) const {
    // Oblique near-plane clipping: the far-side corner of the view volume opposite the plane, q,
    // fixes the scale of the plane that replaces the projection's near plane (its third row).
    Matrix4x4 p = projectionMatrix();
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    Vector4 q = p.Inverse() * Vector4(sign(c.x), sign(c.y), 1, 1);
    float dot = c.x * q.x + c.y * q.y + c.z * q.z + c.w * q.w;
    // Makes the plane give 2 at q, whose clip w is 1. Clip z is then 1 there too, so the far plane
    // still passes through q.
    Vector4 scaled = c * (2.0f / dot);
    // Subtracting the fourth row makes clip z + w equal the scaled plane, which is 0 on the clip
    // plane: there z = -w, the near limit.
    p.Set(2, 0, scaled.x - p.Get(3, 0));
    p.Set(2, 1, scaled.y - p.Get(3, 1));
    p.Set(2, 2, scaled.z - p.Get(3, 2));
    p.Set(2, 3, scaled.w - p.Get(3, 3));
    return p;
}

void Camera::Render() {
    // Drawing runs callbacks that may destroy this camera; the Ref shows it, and members are
    // written only if it still lives. s_current is put back before that check, so a nested Render
    // hands back to the outer camera.
    Ref<Camera> self(this);
    Ref<Camera> previous = s_current;
    s_current = this;
    CameraRender record = RenderPipeline::Draw(*this);
    s_current = previous;
    if (!self) return;
    m_lastRender = std::move(record);
    ++m_renderCount;
}

// With a 90 degree view and aspect 2, local point (2, 1, 4) gives ndc (0.25, 0.25) and viewport
// (0.625, 0.625, 4). z stays the distance, which ViewportToWorldPoint needs to reverse this.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = transform();
    Vector3 v = Quaternion::Inverse(t->rotation()) * (world - t->position());
    float a = aspect();
    Vector2 ndc;
    if (orthographic) {
        ndc = {v.x / (orthographicSize * a), v.y / orthographicSize};
    } else {
        float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        float z = SafeDepth(v.z);
        ndc = {v.x / (z * tanHalf * a), v.y / (z * tanHalf)};
    }
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const Transform* t = transform();
    float a = aspect();
    Vector2 ndc{vp.x * 2 - 1, vp.y * 2 - 1};
    Vector3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * a, ndc.y * orthographicSize, vp.z};
    } else {
        float tanHalf = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        local = {ndc.x * vp.z * tanHalf * a, ndc.y * vp.z * tanHalf, vp.z};
    }
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    if (orthographic) return {origin, transform()->forward()};
    // The direction runs from the eye to the point at depth 1; the origin on the near plane lies
    // on the same line.
    return {origin, ViewportToWorldPoint({vp.x, vp.y, 1}) - transform()->position()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace gh
