// The engine's object module for scripts: Object. Each member has a one-line comment that
// docs/scripting.md follows.
#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/scene/SceneObject.h"

namespace gh {

void PublishEngineObject(LuaState& s) {
    s.Class<Object>("Object")
        // obj.name: the object's name (a component answers its scene object's).
        .Property("name", &Object::GetName, [](Object& o, const std::string& n) { o.SetName(n); })
        // obj:GetInstanceID(): the object's id, unique in the process (an int64).
        .Method("GetInstanceID", [](const Object& o) { return static_cast<int64_t>(o.GetInstanceID()); })
        // Object.Destroy(obj [, delay]): destroys at the end of the frame (after delay seconds).
        .Static("Destroy", WithDefaults(
                               [](Object* o, float delay) {
                                   if (o) Object::Destroy(o, delay);
                               },
                               0.0f))
        // Object.DestroyImmediate(obj): destroys now; its destroy hooks run before this returns.
        .Static("DestroyImmediate",
                [](Object* o) {
                    if (o) Object::DestroyImmediate(o);
                })
        // Object.Instantiate(original [, parent [, worldPositionStays]]): a copy of a scene object or of a
        // component's object (then the copy's matching component).
        .Static("Instantiate",
                WithDefaults(
                    [](SceneObject* o, Transform* parent, bool stays) -> SceneObject* {
                        return o ? SceneObject::Instantiate(o, parent, stays) : nullptr;
                    },
                    static_cast<Transform*>(nullptr), false),
                WithDefaults([](Component* c, Transform* parent)
                                 -> Component* { return c ? SceneObject::Instantiate(c, parent) : nullptr; },
                             static_cast<Transform*>(nullptr)))
        // Object.DontDestroyOnLoad(obj): keeps a root object across scene loads.
        .Static("DontDestroyOnLoad", [](Object* o) {
            if (o) SceneObject::DontDestroyOnLoad(o);
        });
}

}  // namespace gh
