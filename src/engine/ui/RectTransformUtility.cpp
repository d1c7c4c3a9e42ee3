/*
 * Turns screen points into points on a rectangle by casting a ray at the rectangle's plane. Each
 * conversion builds on the one before it: ray, world point, local point, containment test. A
 * failed step returns false up the chain.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/render/Camera.h"
#include "engine/render/Plane.h"
#include "engine/scene/RectTransform.h"

namespace gh {

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 sp) {
    if (cam) return cam->ScreenPointToRay({sp.x, sp.y, 0});
    return Ray({sp.x, sp.y, -100}, {0, 0, 1});
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
    if (!cam) return {world.x, world.y};
    Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const Camera* cam, Vector3& world) {
    // Cleared first, so a failed call leaves zero and not an old point.
    world = {};
    if (!rect) return false;
    Ray ray = ScreenPointToRay(cam, sp);
    Plane plane(rect->rotation() * Vector3(0, 0, -1), rect->position());
    float dist = 0;
    float vdot = Vector3::Dot(ray.direction, plane.normal);
    // Rays (nearly) parallel to the plane miss it.
    if (std::fabs(vdot) < 1e-6f) return false;
    // For an unrotated overlay rectangle at z = 0, the ray starts at z = -100 and both dot
    // products are negative: -100 / -1 gives 100, which lands on z = 0.
    dist = (-Vector3::Dot(ray.origin, plane.normal) - plane.distance) / vdot;
    // A plane behind the ray's start still counts for overlays' fixed origin; not for cameras.
    if (dist < 0 && cam) return false;
    world = ray.GetPoint(dist);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const Camera* cam, Vector2& local) {
    local = {};
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, cam, world)) return false;
    Vector3 l = rect->InverseTransformPoint(world);
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp,
                                                        const Camera* cam) {
    Vector2 local;
    // The conversion fails for a null rectangle, so the short circuit keeps rect from being
    // dereferenced.
    return ScreenPointToLocalPointInRectangle(rect, sp, cam, local) && rect->rect().Contains(local);
}

}  // namespace gh
