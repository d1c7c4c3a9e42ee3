#pragma once
#include "engine/physics/Collider.h"

namespace gh {

// A sphere of `radius` around `center` (object space); the radius grows with the largest scale axis.
class SphereCollider : public Collider {
    GH_OBJECT(SphereCollider, Collider)
public:
    Vector3 center;
    float radius = 0.5f;

    template <class B>
    static void Reflect(B& t) {
        t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
    }

    detail::WorldShape Shape() const override;
};

}  // namespace gh
