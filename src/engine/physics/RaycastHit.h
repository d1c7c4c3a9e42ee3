#pragma once
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"

namespace gh {

class Collider;
class Transform;

// Where a ray met a collider.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;      // of the surface at the point, facing the ray's origin
    float distance = 0;  // from the ray's origin
    Ref<Collider> collider;

    // The transform of the collider's object; null once it is destroyed.
    Transform* transform() const;
};

}  // namespace gh
