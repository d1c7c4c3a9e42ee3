/*
 * Adds the whole motion to the transform's position; without a transform only the flags are reset.
 */
#include "engine/physics/CharacterController.h"

#include "engine/scene/Transform.h"

namespace gh {

int CharacterController::Move(Vector3 motion) {
    Transform* t = transform();
    if (t) t->SetPosition(t->position() + motion);
    m_collisionFlags = None;
    return m_collisionFlags;
}

}  // namespace gh
