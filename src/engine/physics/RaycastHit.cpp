/*
 * Looks the transform up through the collider on every call, storing none.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace gh {

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? c->transform() : nullptr;
}

}  // namespace gh
