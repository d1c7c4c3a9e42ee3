#pragma once
#include <vector>

#include "engine/object/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/render/Ray.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/EnabledList.h"

namespace gh {

// Base of the shapes that raycasts hit and that make trigger contacts. A collider takes part while
// it is enabled on an active object; its shape follows its object's transform (position, rotation
// and the scale of the whole hierarchy). A trigger collider is passed through by nothing and hit by
// raycasts like any other; it reports the colliders that overlap it (see Physics).
class Collider : public Behaviour {
    GH_OBJECT(Collider, Behaviour)
public:
    bool isTrigger = false;

    template <class B>
    static void Reflect(B& t) {
        t.Field("isTrigger", &Collider::isTrigger);
    }

    // The shape in world space, now.
    virtual detail::WorldShape Shape() const = 0;
    // The first point where the ray enters this collider within maxDistance (a ray starting inside
    // does not hit it).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // The colliders taking part now, in the order they were enabled.
    static std::vector<Collider*> Active() { return s_enabled.Active(); }

protected:
    // A shape of this kind around `center` (object space), turned with the object.
    detail::WorldShape ShapeAround(detail::WorldShape::Kind kind, Vector3 center) const;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline EnabledList<Collider> s_enabled;
};

}  // namespace gh
