#pragma once

namespace gh {

class Behaviour;
class LuaState;

// The script wait functions of every Lua state: WaitForSeconds(t), WaitForFixedUpdate(),
// WaitForEndOfFrame(), Yield(o), StartRoutine(func), StopRoutine(thread) and WrapRoutine(func).
// A waiting script thread is parked on a host routine of `owner` (the Lua host's component) that
// awaits the cached wait and then resumes the thread, unless the thread was stopped meanwhile.
class LuaCoroutine {
public:
    static void Publish(LuaState& lua, Behaviour* owner);
};

}  // namespace gh
