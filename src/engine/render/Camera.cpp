#include "engine/render/Camera.h"

#include <cmath>

#include "engine/device/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

namespace {
// Keeps a point on the camera plane from dividing by zero.
float SafeDepth(float z) {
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
    for (Camera* c : all)
        if (!best || c->depth > best->depth) best = c;
    return best;
}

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
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Matrix4x4 flip;
    flip.Set(2, 2, -1);
    return flip * Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float a = aspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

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
    return {origin, ViewportToWorldPoint({vp.x, vp.y, 1}) - transform()->position()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace gh
