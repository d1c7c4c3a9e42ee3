#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bind/LuaValue.h"
#include "core/ComponentSingletion.h"
#include "core/LuaLoader.h"

namespace gh {

class LuaState;
class LuaBeatDriver;

// The Lua host: owns the one Lua state of the process. Its creation builds a state (not started);
// InitStart starts it and adds the per-frame script driver; Close disposes it. A reset is Close,
// NewLuaState, InitStart.
class LuaManager : public ComponentSingletion<LuaManager> {
    GH_OBJECT(LuaManager, Behaviour)
public:
    LuaManager();
    ~LuaManager() override;

    std::unique_ptr<LuaState> lua;
    std::unique_ptr<LuaLoader> loader;
    Ref<LuaBeatDriver> loop;

    void Awake() override;

    // A new loader (the process-wide one, with a fresh search list) and a new state with its native
    // modules, every published class and the script wait functions.
    void NewLuaState();
    // Adds the download search pattern, starts the state, adds the per-frame driver.
    void InitStart();
    // Removes the driver, disposes the state, forgets state and loader. Safe when there is none.
    void Close();

    // Calls the global function `funcName` (dots walk tables); none, and the information line
    // "Lua function {0} not exists", when there is no such function.
    std::vector<LuaValue> CallFunction(const std::string& funcName, const std::vector<LuaValue>& args);
    void LuaGC();
    LuaState* GetLuaState() const { return lua.get(); }
    void DoFile(const std::string& filename);
    LuaValue Require(const std::string& filename);
    // Runs "Main.lua" and calls its global "Main".
    void StartMain();

private:
    void InitLuaPath();
    void StartLooper();
};

}  // namespace gh
