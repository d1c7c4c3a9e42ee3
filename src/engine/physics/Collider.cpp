/*
 * Builds a collider's world shape on demand and keeps the shared list of enabled colliders;
 * Raycast itself checks neither that list nor layers.
 */
#include "engine/physics/Collider.h"

#include "engine/scene/SceneObject.h"

namespace gh {

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float distance = 0;
    Vector3 normal;
    // On a miss, hit keeps its old contents.
    if (!detail::RaycastShape(Shape(), ray, maxDistance, distance, normal)) return false;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

detail::WorldShape Collider::ShapeAround(detail::WorldShape::Kind kind, Vector3 center) const {
    const Transform* t = transform();
    detail::WorldShape s;
    s.kind = kind;
    // The centre takes the full transform but the axes only the rotation, so they stay unit
    // length; subclasses apply the scale to their sizes.
    s.center = t->TransformPoint(center);
    Quaternion r = t->rotation();
    s.axes = {r * Vector3(1, 0, 0), r * Vector3(0, 1, 0), r * Vector3(0, 0, 1)};
    return s;
}

void Collider::OnEnable() {
    s_enabled.Add(this);
}

void Collider::OnDisable() {
    s_enabled.Remove(this);
}

}  // namespace gh
