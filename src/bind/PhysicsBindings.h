#pragma once

namespace gh {

class LuaState;

// Publishes the engine's physics classes and the layer table: LayerMask, Collider, BoxCollider and
// SphereCollider. Needs the engine classes of RegisterEngineClasses (their bases) published first.
// docs/scripting.md follows the member comments of PhysicsBindings.cpp.
void RegisterPhysicsClasses(LuaState& state);

}  // namespace gh
