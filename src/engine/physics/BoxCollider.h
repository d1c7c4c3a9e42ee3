#pragma once
#include "engine/physics/Collider.h"

namespace gh {

// A box of `size` around `center`, both in the object's local space.
class BoxCollider : public Collider {
    GH_OBJECT(BoxCollider, Collider)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    template <class B>
    static void Reflect(B& t) {
        t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
    }

    detail::WorldShape Shape() const override;
};

}  // namespace gh
