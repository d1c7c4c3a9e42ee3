#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace gh {

detail::WorldShape SphereCollider::Shape() const {
    const Transform* t = transform();
    detail::WorldShape s;
    s.kind = detail::WorldShape::Kind::Sphere;
    s.center = t->TransformPoint(center);
    Vector3 scale = t->lossyScale();
    s.radius = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return s;
}

}  // namespace gh
