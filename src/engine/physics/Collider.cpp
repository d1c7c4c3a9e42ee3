#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace gh {

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float distance = 0;
    Vector3 normal;
    if (!detail::RaycastShape(Shape(), ray, maxDistance, distance, normal)) return false;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

void Collider::OnEnable() {
    s_enabled.emplace_back(this);
}

void Collider::OnDisable() {
    std::erase_if(s_enabled, [this](const Ref<Collider>& c) { return !c || c.Get() == this; });
}

}  // namespace gh
