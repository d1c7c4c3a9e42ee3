/*
 * Makes the core's components known to the component registry and its callable surface known to a
 * Lua state, handing the timer and pool share of both jobs to TimerPoolRegistration.
 */
#include "core/CoreRegistration.h"

#include "bind/LuaState.h"
#include "core/GameMgr.h"
#include "core/LuaManager.h"
#include "core/TimerPoolRegistration.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {

void RegisterCoreComponents() {
    ComponentRegistry::Register<GameMgr>();
    ComponentRegistry::Register<LuaManager>();
    RegisterTimerPoolComponents();
}

// Bindings belong to the state passed in, so a rebuilt state needs this run on it again.
void PublishCore(LuaState& lua) {
    // GameMgr: StartGame with no argument means false; an absent advertising id keeps the stored one.
    lua.Class<GameMgr>("GameMgr")
        .Method("StartGame", WithDefaults(&GameMgr::StartGame, false))
        .Method("OnUIOpen", &GameMgr::OnUIOpen)
        .Method("OnUIClose", &GameMgr::OnUIClose)
        .Method("OnNativeMsgGet", &GameMgr::OnNativeMsgGet)
        .Method("GetAndroidOAID",
                [](GameMgr& g, LuaValue oaid) { g.GetAndroidOAID(oaid.IsString() ? oaid.AsString() : ""); })
        .Method("OnGetImei", &GameMgr::OnGetImei)
        .Field("IntentParam", &GameMgr::IntentParam);
    PublishTimerPool(lua);
}

}  // namespace gh
