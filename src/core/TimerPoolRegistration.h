#pragma once

namespace gh {

// Registers the component types of the timers, the object pool and the delayed show (TimerMgr,
// PooledObject, Delay) with the component registry. Idempotent.
void RegisterTimerPoolComponents();

}  // namespace gh
