#pragma once
// The Lua state: one at a time, each with its own generation number.
//
// How the host uses this (the Lua host's build, start, per-frame and close steps):
//   auto loader = std::make_unique<LuaLoader>();        // a LuaFileLoader: the process-wide loader
//   auto lua = std::make_unique<LuaState>();             // libraries, loader hooks, engine classes
//   OpenNativeModules(*lua, true);                       // pb, lpeg, bit, socket, cjson (NativeModules.h)
//   RegisterSystemClasses(*lua);                         // state.Class<...>(...), state.Function(...)
//   loader->AddSearchPath(download + "lua");
//   lua->Start();                                        // the base scripts: beats, IsAlive, helpers
//   driver = go->AddComponent<LuaBeatDriver>(); driver->Bind(*lua);
//   lua->DoFile("Main.lua"); if (auto f = lua->GetFunction("Main")) f->Call();
//   LuaPtr<LuaTable> game = lua->DoFileTable("Global/LGameMgr");
//   ...
//   driver->ReleaseBeats(); Object::Destroy(driver); lua->Dispose();
//
// Script errors in every operation surface as LuaException (message and traceback); the stack is
// restored whether a call fails or not. After Dispose every operation is a no-op and every old
// handle and callback silently does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bind/LuaClass.h"
#include "bind/LuaFileLoader.h"
#include "bind/LuaRef.h"
#include "bind/LuaValue.h"

namespace gh {

class LuaState {
public:
    struct Options {
        bool engineClasses = true;  // publish the engine's base modules (EnginePublishing.h) at once
    };
    LuaState();
    explicit LuaState(const Options& options);
    // Disposes.
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The open state, or null.
    static LuaState* Current();
    // The open state's generation; 0 when none is open. Host objects that keep script values
    // compare it with the generation they saw, like the handles do.
    static uint32_t CurrentGeneration();

    uint32_t Generation() const { return m_generation; }
    bool IsOpen() const;
    // The main thread; null once disposed.
    lua_State* L() const;

    // Runs the binding layer's base scripts (found through the loader as "bind/Start.lua"): the
    // beat tables UpdateBeat, LateUpdateBeat, FixedUpdateBeat, IsAlive/IsNull, value helpers.
    void Start();
    bool IsStarted() const { return m_started; }

    // Runs a script file by name (through the loader, chunk name "@" + name) and discards its results.
    void DoFile(std::string_view name);
    // Runs a file and returns its first result when that is a table, else none.
    LuaPtr<LuaTable> DoFileTable(std::string_view name);
    // Runs a chunk of source text; returns its results.
    std::vector<LuaValue> DoString(std::string_view chunk, std::string_view chunkName = "=(host)");
    // require(name); returns what the module returned.
    LuaValue Require(std::string_view name);

    // The global function under a name (dots walk nested tables: "Game.Start"); none when missing,
    // and then "Lua function {0} not exists" is logged at information level unless `quiet`.
    LuaPtr<LuaFunction> GetFunction(std::string_view name, bool quiet = false);
    LuaPtr<LuaTable> GetTable(std::string_view name);
    LuaValue GetGlobal(std::string_view name);
    void SetGlobal(std::string_view name, const LuaValue& value);
    // Calls the global function `name` with `args`; returns all its results (none when it is missing).
    std::vector<LuaValue> CallFunction(std::string_view name, const std::vector<LuaValue>& args);
    // Calls the global function `name` with host values, discarding results; false when it is missing.
    template <class... A>
    bool Call(std::string_view name, const A&... args) {
        LuaPtr<LuaFunction> f = GetFunction(name);
        if (!f) return false;
        f->Call(args...);
        return true;
    }

    // Thin C API steps of the host's build sequence (the stack of the main thread).
    void LuaGetField(int index, const char* key);  // pushes t[key] (raw access for tables)
    void LuaSetField(int index, const char* key);  // t[key] = top, pops it (raw for tables)
    void LuaSetTop(int top);
    int LuaGetTop() const;
    // lua_gc(what, data); LuaGC() runs one full collection.
    int LuaGC(int what = LUA_GCCOLLECT, int data = 0);
    // Pushes a host value on the main thread's stack (see LuaTypes.h for the conversions).
    template <class T>
    void Push(const T& value) {
        if (lua_State* s = L()) detail::PushResult(s, value, detail::kDefaultOpts);
    }

    // Pushes an engine object as the published class `className` (one of its bases): another
    // userdata over the same object when that is not its most derived class. Nil when the object is
    // destroyed or not of that class.
    void PushObjectAs(Object* obj, std::string_view className);

    // Finishes the releases of handles that were being called when released. The per-frame driver
    // runs it at the end of its update.
    void Collect();
    // Closes the state. Called while a script is running (a host function that closes the state),
    // the close completes when the outermost call returns; old handles are dead from here on.
    void Dispose();

    // Publishing: see LuaClass.h.
    template <class T>
    LuaClass<T> Class(LuaName name) {
        return LuaClass<T>(*this, name);
    }
    // A global table of integers, its values named by hand (LuaEnum::Value).
    LuaEnum Enum(LuaName name) { return LuaEnum(*this, name); }
    // The global table of enum E's names and values, named as its description says.
    template <DescribedEnum E>
    void Enum(detail::SourcePlace where = detail::SourcePlace::Here()) {
        const EnumDescription& e = DescriptionOf<E>();
        LuaEnum table(*this, LuaName(e.name, where));
        for (const auto& [name, value] : e.values) table.Value(LuaName(name, where), value);
    }
    // A host function as a plain global (ordered overload forms, as for LuaClass::Static).
    template <class... F>
    void Function(LuaName name, F&&... forms) {
        AddGlobalFunction(name, {detail::MakeForm<void, false>(std::forward<F>(forms))...});
    }
    void Function(LuaName name, lua_CFunction f);
    // A callback type with a global constructor Name(func [, self]).
    template <class CB>
    void Callback(LuaName name) {
        if (lua_State* s = L()) {
            DeclareGlobal(name, detail::ApiKind::CallbackType);
            detail::PublishCallbackType<CB>(*this, s, std::string(name.text));
            SetGlobalFromTop(name.text);
        }
    }

    // Handles of this state not yet freed (for tests and leak checks).
    size_t HandleCount() const;
    detail::StateCore* Core() const { return m_core; }

private:
    void Open(const Options& options);
    void AddGlobalFunction(const LuaName& name, std::vector<detail::FormBase*> forms);
    // Records a global (the checks run first: a global published twice closes the state and throws
    // LuaPublishError).
    void DeclareGlobal(const LuaName& name, detail::ApiKind kind);
    friend class LuaEnum;
    void SetGlobalFromTop(std::string_view name);
    // Loads a file through the loader and leaves the chunk on the stack; LuaException when missing
    // or not valid Lua.
    void LoadFile(lua_State* L, std::string_view name);

    detail::StateCore* m_core = nullptr;
    uint32_t m_generation = 0;
    bool m_started = false;
    int m_requireRef = LUA_NOREF;
    std::unique_ptr<LuaFileLoader> m_ownLoader;  // when the host made none before the state
};

}  // namespace gh
