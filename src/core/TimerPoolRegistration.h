#pragma once

namespace gh {

class LuaState;

// Registers the component types of the timers, the object pool and the delayed show (TimerMgr,
// PooledObject, Delay) with the component registry. Idempotent.
void RegisterTimerPoolComponents();
// Publishes the timer manager (class TimerMgr) and the static library SceneObjectPool to scripts.
void PublishTimerPool(LuaState& lua);

}  // namespace gh
