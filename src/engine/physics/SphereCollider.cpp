/*
 * Uses the largest absolute scale axis, since a sphere cannot stretch: radius 0.5 under scale (1,
 * -4, 2) becomes 2.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace gh {

detail::WorldShape SphereCollider::Shape() const {
    detail::WorldShape s = ShapeAround(detail::WorldShape::Kind::Sphere, center);
    Vector3 scale = transform()->lossyScale();
    s.radius = std::fabs(radius) * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return s;
}

}  // namespace gh
