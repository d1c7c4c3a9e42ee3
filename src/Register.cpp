/*
 * Connects the subsystems to the engine and to Lua, and reports how far the script start has come.
 * RegisterSystemComponents runs first: it registers the component types, creates the shared asset
 * manager and gives LuaManager the publishing function. PublishSystemClasses then fills a new Lua
 * state with the class tables, followed by the tables through which scripts reach the singletons.
 * ScriptStartState only reads: it combines the Lua host's main status with a search of the scene.
 */
#include "Register.h"

#include "assets/AssetsRegistration.h"
#include "assets/HttpRequestMgr.h"
#include "assets/ResourceMgr.h"
#include "assets/WXHeadsMgr.h"
#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "core/ComponentSingletion.h"
#include "core/CoreRegistration.h"
#include "core/GameMgr.h"
#include "core/LuaManager.h"
#include "core/Singletion.h"
#include "core/TimerMgr.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "net/NetClientRegistration.h"
#include "net/NetRegistration.h"
#include "net/TCPClientMgr.h"
#include "platform/PlatformRegistration.h"
#include "scene/SceneRegistration.h"
#include "ui/CameraMgr.h"
#include "ui/UIRegistration.h"
#include "ui/WindowMgr.h"
#include "update/UpdateRegistration.h"
#include "util/UtilRegistration.h"
#include "widgets/WidgetsRegistration.h"

namespace gh {

void RegisterSystemComponents() {
    RegisterEngineComponents();
    RegisterCoreComponents();
    RegisterUIFrameworkComponents();
    RegisterSceneComponents();
    RegisterPlatformComponents();
    RegisterAssetsComponents();
    RegisterUpdateComponents();
    RegisterWidgetsComponents();
    RegisterUtilComponents();
    // The asset manager answers template references to archived assets from here on.
    ResourceMgr::Instance();
    // Every Lua state the host builds from here on publishes the system's classes.
    LuaManager::SetPublishing(&PublishSystemClasses);
}

namespace {

// A singleton accessor class: Base_Class with a read-only "Instance".
template <class T>
struct ComponentAccessor {};
// Like ComponentAccessor, an empty tag that gives lua.Class a C++ type of its own for each T.
// ResourceMgr, for instance, is also published as a class itself, and the tag keeps its accessor a
// separate type.
template <class T>
struct PlainAccessor {};

template <class T>
void PublishComponentAccessor(LuaState& lua, const char* name) {
    // The lambda captures nothing and asks for the instance when it is called, so no pointer from
    // publishing time is kept.
    lua.Class<ComponentAccessor<T>>(name).StaticProperty("Instance", [] { return T::Instance(); });
}
template <class T>
void PublishPlainAccessor(LuaState& lua, const char* name) {
    lua.Class<PlainAccessor<T>>(name).StaticProperty("Instance", [] { return T::Instance(); });
}

}  // namespace

void PublishSystemClasses(LuaState& lua) {
    // The engine's modules first (rendering, UI toolkit, tweens, audio, animation, physics): system
    // classes refer to them.
    PublishEngineModules(lua);
    PublishCore(lua);
    PublishAssets(lua);
    PublishUIFramework(lua);
    PublishNet(lua);
    PublishNetClient(lua);
    PublishScene(lua);
    PublishWidgets(lua);
    PublishGameUtils(lua);
    PublishLuaExtensions(lua);
    PublishPlatform(lua);

    // The singleton accessors, in this order.
    PublishComponentAccessor<WindowMgr>(lua, "ComponentSingletion_WindowMgr");
    PublishPlainAccessor<TCPClientMgr>(lua, "Singletion_TCPClientMgr");
    PublishComponentAccessor<WXHeadsMgr>(lua, "ComponentSingletion_WXHeadsMgr");
    PublishPlainAccessor<ResourceMgr>(lua, "Singletion_ResourceMgr");
    PublishComponentAccessor<GameMgr>(lua, "ComponentSingletion_GameMgr");
    PublishComponentAccessor<CameraMgr>(lua, "ComponentSingletion_CameraMgr");
    PublishComponentAccessor<TimerMgr>(lua, "ComponentSingletion_TimerMgr");
    PublishPlainAccessor<HttpRequestMgr>(lua, "Singletion_HttpRequestMgr");
}

ScriptStart ScriptStartState() {
    // With no host, or a host whose status is neither Ran nor Failed, the answer comes from the
    // scene instead. The host is asked first, so a finished start is still reported when the scene
    // no longer has a GameMgr.
    if (LuaManager* host = LuaManager::Existing()) {
        if (host->mainStatus() == LuaManager::MainStatus::Ran) return ScriptStart::Ran;
        if (host->mainStatus() == LuaManager::MainStatus::Failed) return ScriptStart::Failed;
    }
    // Without a host, for example, a scene with a GameMgr gives Pending and one without gives
    // NoGameManager.
    return World::FindObjectOfType<GameMgr>() ? ScriptStart::Pending : ScriptStart::NoGameManager;
}

}  // namespace gh
