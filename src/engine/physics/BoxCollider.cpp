/*
 * Half sizes come from size times world scale; fabs keeps them positive under mirroring, so size 2
 * at scale -3 gives 3.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace gh {

detail::WorldShape BoxCollider::Shape() const {
    detail::WorldShape s = ShapeAround(detail::WorldShape::Kind::Box, center);
    Vector3 scale = transform()->lossyScale();
    s.half = {std::fabs(size.x * scale.x) / 2, std::fabs(size.y * scale.y) / 2,
              std::fabs(size.z * scale.z) / 2};
    return s;
}

}  // namespace gh
