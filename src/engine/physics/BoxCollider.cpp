#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace gh {

detail::WorldShape BoxCollider::Shape() const {
    const Transform* t = transform();
    detail::WorldShape s;
    s.kind = detail::WorldShape::Kind::Box;
    s.center = t->TransformPoint(center);
    Quaternion r = t->rotation();
    s.axes = {r * Vector3(1, 0, 0), r * Vector3(0, 1, 0), r * Vector3(0, 0, 1)};
    Vector3 scale = t->lossyScale();
    s.half = {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2,
              std::fabs(size.z * scale.z) / 2};
    return s;
}

}  // namespace gh
