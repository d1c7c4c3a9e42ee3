#pragma once

namespace gh {

class LuaState;

// The core's component types (the game manager, the Lua host, timers, pool, delayed show).
void RegisterCoreComponents();
// What the core publishes to scripts: the game manager, the timer manager and the object pool.
void PublishCore(LuaState& lua);

}  // namespace gh
