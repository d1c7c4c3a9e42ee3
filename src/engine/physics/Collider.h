#pragma once
#include <vector>

#include "engine/object/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/Shapes.h"
#include "engine/render/Ray.h"
#include "engine/scene/Behaviour.h"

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

    // The colliders taking part, in the order they were enabled (some may have been destroyed since).
    static const std::vector<Ref<Collider>>& Enabled() { return s_enabled; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<Ref<Collider>> s_enabled;
};

}  // namespace gh
