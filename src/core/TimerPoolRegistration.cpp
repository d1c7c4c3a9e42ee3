#include "core/TimerPoolRegistration.h"

#include <memory>

#include "bind/LuaState.h"
#include "core/Delay.h"
#include "core/PooledObject.h"
#include "core/SceneObjectPool.h"
#include "core/TimerMgr.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {

// What a script function becomes when it is handed to the timer manager.
using TimerCallback = LuaCallback<void(), struct TimerCallbackTag>;
using CountDownCallback = LuaCallback<void(int32_t), struct CountDownCallbackTag>;

// One-shots and intervals are published alike: the named and the unnamed form that register a timer,
// and the named reset, each handing the script function over as a host callback.
using NamedForm = void (TimerMgr::*)(TimerMgr::Name, float, TimerMgr::Action);
using UnnamedForm = void (TimerMgr::*)(float, TimerMgr::Action);

template <NamedForm form>
auto WithName() {
    return [](TimerMgr& t, TimerMgr::Name name, float seconds, TimerCallback call) {
        (t.*form)(name, seconds, HostFunction(std::move(call)));
    };
}

template <UnnamedForm form>
auto WithoutName() {
    return [](TimerMgr& t, float seconds, TimerCallback call) {
        (t.*form)(seconds, HostFunction(std::move(call)));
    };
}

}  // namespace

void RegisterTimerPoolComponents() {
    ComponentRegistry::Register<TimerMgr>();
    ComponentRegistry::Register<PooledObject>();
    ComponentRegistry::Register<Delay>();
}

namespace {

void PublishTimerMgr(LuaState& lua) {
    // Names are TimerMgr::Name, a std::optional text: a nil name stays apart from "". Every form that
    // registers a timer refuses a nil name with a script error before anything starts; the others
    // treat nil as a name that is not live. Script functions are wrapped into callbacks; a callback of
    // a closed state does nothing, so old timers that fire after a reset run nothing.
    using T = TimerMgr;
    using Name = TimerMgr::Name;
    lua.Class<TimerMgr>("TimerMgr")
        // tm.mServerTimer, tm.validStartGameTime: the last server time and the real time it was given.
        .Fields()
        // tm:SetTimer([name,] seconds, func): runs func once, seconds of scaled time from now; a live
        // one-shot of that name is replaced. Without a name it can only go through ClearTimers.
        .Method("SetTimer", WithName<&T::SetTimer>(), WithoutName<&T::SetTimer>())
        // tm:ResetTimer(name [, seconds [, func]]): restarts a live one-shot from now; seconds > 0 and a
        // given func replace its period and callback.
        .Method("ResetTimer", WithDefaults(WithName<&T::ResetTimer>(), 0.0f, TimerCallback()))
        // tm:HasTimer(name), tm:ClearTimer(name), tm:ClearTimers()
        .Method("HasTimer", &T::HasTimer)
        .Method("ClearTimer", &T::ClearTimer)
        .Method("ClearTimers", &T::ClearTimers)
        // tm:SetInterval([name,] seconds, func): calls func every seconds of scaled time; refused (error
        // line) while an interval of that name is live.
        .Method("SetInterval", WithName<&T::SetInterval>(), WithoutName<&T::SetInterval>())
        // tm:ResetInterval(name [, seconds [, func]])
        .Method("ResetInterval", WithDefaults(WithName<&T::ResetInterval>(), 0.0f, TimerCallback()))
        // tm:HasInterval(name), tm:ClearInterval(name), tm:ClearIntervals()
        .Method("HasInterval", &T::HasInterval)
        .Method("ClearInterval", &T::ClearInterval)
        .Method("ClearIntervals", &T::ClearIntervals)
        // tm:SetCountDown(name, times [, interval], func): func(times) now, then every interval seconds
        // (default 1) with times lowered by interval, ending after the call with a value <= 0.
        .Method(
            "SetCountDown",
            [](T& t, Name name, int32_t times, int32_t interval, CountDownCallback call) {
                t.SetCountDown(name, times, interval, HostFunction(std::move(call)));
            },
            [](T& t, Name name, int32_t times, CountDownCallback call) {
                t.SetCountDown(name, times, HostFunction(std::move(call)));
            })
        // tm:SetServerTimer(time): the server's time in seconds, from now on advanced by real time.
        .Method("SetServerTimer", &T::SetServerTimer)
        // tm.ServerTimer (read only): the server time now, in whole seconds.
        .Property("ServerTimer", &T::ServerTimer);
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
