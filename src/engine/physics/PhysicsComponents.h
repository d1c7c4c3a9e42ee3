#pragma once

namespace gh {

// Registers the physics component types (colliders, the character controller) and the player's
// physics step. Idempotent.
void RegisterPhysicsComponents();

}  // namespace gh
