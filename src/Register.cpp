#include "Register.h"

#include "assets/ResourceMgr.h"
#include "bind/LuaState.h"
#include "core/ComponentSingletion.h"
#include "core/CoreRegistration.h"
#include "core/GameMgr.h"
#include "core/Singletion.h"
#include "core/TimerMgr.h"
#include "engine/scene/ComponentRegistry.h"
#include "ui/UIRegistration.h"

namespace gh {

void RegisterSystemComponents() {
    RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterUIFrameworkComponents();
    // The asset manager answers template references to archived assets from here on.
    ResourceMgr::Instance();
}

namespace {

// A singleton accessor class: Base_Class with a read-only "Instance".
template <class T>
struct ComponentAccessor {};
template <class T>
struct PlainAccessor {};

template <class T>
void PublishComponentAccessor(LuaState& lua, const char* name) {
    lua.Class<ComponentAccessor<T>>(name).StaticProperty("Instance", [] { return T::Instance(); });
}
template <class T>
void PublishPlainAccessor(LuaState& lua, const char* name) {
    lua.Class<PlainAccessor<T>>(name).StaticProperty("Instance", [] { return T::Instance(); });
}

}  // namespace

void PublishSystemClasses(LuaState& lua) {
    PublishCore(lua);

    // The singleton accessors, in this order.
    PublishPlainAccessor<ResourceMgr>(lua, "Singletion_ResourceMgr");
    PublishComponentAccessor<GameMgr>(lua, "ComponentSingletion_GameMgr");
    PublishComponentAccessor<TimerMgr>(lua, "ComponentSingletion_TimerMgr");
}

}  // namespace gh
