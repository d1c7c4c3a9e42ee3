#pragma once
#include <functional>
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

    // What every new state publishes, in order: the system's classes. Handed over once at start-up by
    // whoever boots the system (RegisterSystemComponents), before the first state is built; the core
    // does not know the other system folders. Without one, a state has the native modules and the
    // script wait functions only, and an error says so.
    using Publishing = std::function<void(LuaState&)>;
    static void SetPublishing(Publishing publishing);

    std::unique_ptr<LuaState> lua;
    std::unique_ptr<LuaLoader> loader;
    Ref<LuaBeatDriver> loop;

    void Awake() override;

    // A new loader (the process-wide one, with a fresh search list) and a new state with its native
    // modules, the handed publishing and the script wait functions.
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
    // How StartMain went: NotRun before it, Failed when "Main.lua" could not be read, compiled or run
    // (its error goes to whoever called StartMain), Ran once the file ran.
    enum class MainStatus { NotRun, Ran, Failed };
    MainStatus mainStatus() const { return m_mainStatus; }

private:
    void InitLuaPath();
    void StartLooper();

    MainStatus m_mainStatus = MainStatus::NotRun;
    static inline Publishing s_publishing;
};

}  // namespace gh
