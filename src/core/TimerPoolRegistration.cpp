#include "core/TimerPoolRegistration.h"

#include <memory>
#include <string_view>

#include "bind/LuaArgs.h"
#include "bind/LuaState.h"
#include "core/Delay.h"
#include "core/PooledObject.h"
#include "core/SceneObjectPool.h"
#include "core/TimerMgr.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {

// A timer name from a script: a text, or nil kept apart from "". Plain text parameters read nil as
// "", but the registering operations of the timer manager must refuse an absent name.
using ScriptName = LuaNullable<std::string>;

TimerMgr::Name NameOf(const ScriptName& n) {
    return n.value ? TimerMgr::Name(std::string_view(*n.value)) : std::nullopt;
}

// What a script function becomes when it is handed to the timer manager.
using TimerCallback = LuaCallback<void(), struct TimerCallbackTag>;
using CountDownCallback = LuaCallback<void(int32_t), struct CountDownCallbackTag>;

TimerMgr::Action ToAction(TimerCallback cb) {
    if (!cb) return nullptr;
    // A callback of a closed state does nothing, so old timers that fire after a reset run nothing.
    return [cb = std::move(cb)] { cb(); };
}

TimerMgr::CountDownAction ToCountDown(CountDownCallback cb) {
    if (!cb) return nullptr;
    return [cb = std::move(cb)](int32_t times) { cb(times); };
}

}  // namespace

void RegisterTimerPoolComponents() {
    ComponentRegistry::Register<TimerMgr>();
    ComponentRegistry::Register<PooledObject>();
    ComponentRegistry::Register<Delay>();
}

namespace {

void PublishTimerMgr(LuaState& lua) {
    // Every form that registers a timer refuses a nil name with a script error before anything starts;
    // the others treat nil as a name that is not live. Script functions are wrapped into callbacks.
    lua.Class<TimerMgr>("TimerMgr")
        // tm:SetTimer([name,] seconds, func): runs func once, seconds of scaled time from now; a live
        // one-shot of that name is replaced. Without a name it can only go through ClearTimers.
        .Method(
            "SetTimer",
            [](TimerMgr& t, ScriptName name, float seconds, TimerCallback call) {
                t.SetTimer(NameOf(name), seconds, ToAction(std::move(call)));
            },
            [](TimerMgr& t, float seconds, TimerCallback call) {
                t.SetTimer(seconds, ToAction(std::move(call)));
            })
        // tm:ResetTimer(name [, seconds [, func]]): restarts a live one-shot from now; seconds > 0 and a
        // given func replace its period and callback.
        .Method("ResetTimer", WithDefaults(
                                  [](TimerMgr& t, ScriptName name, float seconds, TimerCallback call) {
                                      t.ResetTimer(NameOf(name), seconds, ToAction(std::move(call)));
                                  },
                                  0.0f, TimerCallback()))
        // tm:HasTimer(name), tm:ClearTimer(name), tm:ClearTimers()
        .Method("HasTimer", [](const TimerMgr& t, ScriptName name) { return t.HasTimer(NameOf(name)); })
        .Method("ClearTimer", [](TimerMgr& t, ScriptName name) { t.ClearTimer(NameOf(name)); })
        .Method("ClearTimers", &TimerMgr::ClearTimers)
        // tm:SetInterval([name,] seconds, func): calls func every seconds of scaled time; refused (error
        // line) while an interval of that name is live.
        .Method(
            "SetInterval",
            [](TimerMgr& t, ScriptName name, float seconds, TimerCallback call) {
                t.SetInterval(NameOf(name), seconds, ToAction(std::move(call)));
            },
            [](TimerMgr& t, float seconds, TimerCallback call) {
                t.SetInterval(seconds, ToAction(std::move(call)));
            })
        // tm:ResetInterval(name [, seconds [, func]])
        .Method("ResetInterval", WithDefaults(
                                     [](TimerMgr& t, ScriptName name, float seconds, TimerCallback call) {
                                         t.ResetInterval(NameOf(name), seconds, ToAction(std::move(call)));
                                     },
                                     0.0f, TimerCallback()))
        // tm:HasInterval(name), tm:ClearInterval(name), tm:ClearIntervals()
        .Method("HasInterval", [](const TimerMgr& t, ScriptName name) { return t.HasInterval(NameOf(name)); })
        .Method("ClearInterval", [](TimerMgr& t, ScriptName name) { t.ClearInterval(NameOf(name)); })
        .Method("ClearIntervals", &TimerMgr::ClearIntervals)
        // tm:SetCountDown(name, times [, interval], func): func(times) now, then every interval seconds
        // (default 1) with times lowered by interval, ending after the call with a value <= 0.
        .Method(
            "SetCountDown",
            [](TimerMgr& t, ScriptName name, int32_t times, int32_t interval, CountDownCallback call) {
                t.SetCountDown(NameOf(name), times, interval, ToCountDown(std::move(call)));
            },
            [](TimerMgr& t, ScriptName name, int32_t times, CountDownCallback call) {
                t.SetCountDown(NameOf(name), times, ToCountDown(std::move(call)));
            })
        // tm:SetServerTimer(time): the server's time in seconds, from now on advanced by real time.
        .Method("SetServerTimer", &TimerMgr::SetServerTimer)
        // tm.mServerTimer, tm.validStartGameTime: the last server time and the real time it was given.
        .Field("mServerTimer", &TimerMgr::mServerTimer)
        .Field("validStartGameTime", &TimerMgr::validStartGameTime)
        // tm.ServerTimer (read only): the server time now, in whole seconds.
        .Property("ServerTimer", &TimerMgr::ServerTimer);
}

void PublishSceneObjectPool(LuaState& lua) {
    lua.Class<SceneObjectPool>("SceneObjectPool")
        // SceneObjectPool.NewPool(sign, template, maxCount [, destroyTemplate]): creates or replaces the
        // pool of sign; a nil or destroyed template logs "Pool error no object:" + sign.
        .Static("NewPool", WithDefaults(&SceneObjectPool::NewPool, false))
        // SceneObjectPool.ResetMaxCount(sign, maxCount)
        .Static("ResetMaxCount", &SceneObjectPool::ResetMaxCount)
        // SceneObjectPool.AliveCount(sign): objects lent out; PoolObjCount(sign): hidden + lent out.
        .Static("AliveCount", &SceneObjectPool::AliveCount)
        .Static("PoolObjCount", &SceneObjectPool::PoolObjCount)
        .Static("HasPool", &SceneObjectPool::HasPool)
        // SceneObjectPool.Dequeue(sign [, recoveryTime]): an object of the pool (a reused one is still
        // hidden), or nil; recoveryTime > 0 returns it by itself that many seconds after it is active.
        .Static("Dequeue", WithDefaults(&SceneObjectPool::Dequeue, 0.0f))
        // SceneObjectPool.Enqueue(obj): returns a pooled object now; any other object is destroyed.
        .Static("Enqueue", [](SceneObject* obj) { SceneObjectPool::Enqueue(obj); })
        // SceneObjectPool.ClearCache(sign), SceneObjectPool.ClearAll()
        .Static("ClearCache", &SceneObjectPool::ClearCache)
        .Static("ClearAll", &SceneObjectPool::ClearAll);
}

}  // namespace

void PublishTimerPool(LuaState& lua) {
    PublishTimerMgr(lua);
    PublishSceneObjectPool(lua);
}

}  // namespace gh
