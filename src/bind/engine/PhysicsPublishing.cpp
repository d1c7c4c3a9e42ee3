// The engine's physics module for scripts: the layer table raycasts filter by, and the colliders.
// Each member has a one-line comment that docs/scripting.md follows.
#include <string>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/LayerMask.h"

namespace gh {

void PublishEnginePhysics(LuaState& s) {
    s.Class<LayerMask>("LayerMask")
        // LayerMask.NameToLayer(name): the layer's index, or -1; LayerMask.LayerToName(index): "" when
        // unnamed
        .Static("NameToLayer", [](const std::string& n) { return LayerMask::NameToLayer(n); })
        .Static("LayerToName", &LayerMask::LayerToName)
        // LayerMask.GetMask(name, ...): the mask of the named layers (unknown names add nothing)
        .Static("GetMask", [](LuaVarArgs<std::string> names) { return LayerMask::GetMask(names.values); });
    s.Class<Collider>("Collider")
        // c.isTrigger (read/write); c.enabled comes from Behaviour
        .Fields();
    s.Class<BoxCollider>("BoxCollider")
        // b.center, b.size (read/write, object space)
        .Fields();
    s.Class<SphereCollider>("SphereCollider")
        // sp.center, sp.radius (read/write, object space)
        .Fields();
}

}  // namespace gh
