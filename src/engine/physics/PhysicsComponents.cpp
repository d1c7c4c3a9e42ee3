/*
 * Registers the types, then hooks the contact step into the player; Install guards itself with a
 * static, so repeated calls add no second hook.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Collider>();
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<CharacterController>();
    Physics::Install();
}

}  // namespace gh
