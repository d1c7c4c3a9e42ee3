/*
 * Calls a method by name on a stored target, a component or a scene object, and returns whether a
 * call was made. A target that is gone is passed over silently; a missing method logs a warning.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {
bool CallOn(Component& c, const std::string& method, const FieldValue& arg) {
    const ComponentType* type = ComponentRegistry::Find(c.GetType());
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) return false;
    m->call(c, arg);
    return true;
}
}  // namespace

bool PersistentCall::Invoke(const FieldValue* eventArgument) const {
    Object* o = target.Get();
    if (!o) return false;
    // A stored argument wins; the event's own is used only when none is stored.
    const FieldValue& arg = argument.IsNone() && eventArgument ? *eventArgument : argument;
    if (auto* c = o->As<Component>()) {
        if (CallOn(*c, method, arg)) return true;
    } else if (auto* go = o->As<SceneObject>()) {
        // Handled here because the lookup below covers only components; any nonzero number
        // activates.
        if (method == "SetActive") {
            go->SetActive(arg.AsNumber() != 0);
            return true;
        }
        // The first live component with the method takes the call; later ones are not tried.
        std::vector<Component*> comps = go->Components();
        for (Component* comp : comps)
            if (comp->IsAlive() && CallOn(*comp, method, arg)) return true;
    }
    Log::Warning("Persistent listener: '" + o->GetName() + "' has no method '" + method + "'");
    return false;
}

}  // namespace gh
