#pragma once
#ifndef GH_BIND_DEFER_CALLS
#define GH_BIND_DEFER_CALLS
#define GH_BIND_OWNS_LUAREF
#endif
// Script references: counted handles to Lua values (functions, tables, threads) held by the host.
//
// How the host uses this:
//   LuaPtr<LuaFunction> f = state.GetFunction("OnLogin");     // one count, released by LuaPtr
//   if (f) f->Call(42, std::string("ok"));                    // protected; LuaException on error
//   int n = f->Invoke<int>();                                 // first result converted
//   LuaPtr<LuaTable> t = state.DoFileTable("Global/LGameMgr");
//   if (auto start = t->GetFunction("Start")) start->Call();
//
// Rules:
// - Handing the same Lua value to the host again gives the same handle with one more count; each
//   Release drops one and the value is let go at none. A release while the host is calling that
//   function is finished by LuaState::Collect() (the per-frame driver runs it at the end of its update).
// - Every handle carries its state's generation. Once the state is closed, calls and releases through
//   old handles are silent no-ops that never touch the freed state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bind/LuaException.h"
#include "bind/LuaPtr.h"
#include "bind/detail/Api.h"

namespace gh {

class LuaValue;
class LuaFunction;
class LuaTable;

namespace detail {
struct StateCore;
// The generation of the open state; 0 while none is open.
extern uint32_t g_liveGeneration;
}  // namespace detail

class LuaRef {
public:
    enum class Kind { Table, Function, Thread, Value };

    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;

    int RefCount() const { return m_refs; }
    void AddRef() { ++m_refs; }
    // Drops one count; at none the Lua value is let go (at once, or at Collect while it is being called).
    void Release();

    // Whether the state this handle belongs to is still open.
    bool IsAlive() const { return m_generation == detail::g_liveGeneration && m_generation != 0; }
    uint32_t Generation() const { return m_generation; }
    Kind GetKind() const { return m_kind; }

    // Pushes the value on `L` (a thread of the handle's state). Pushes nil and returns false when the
    // state is closed.
    bool Push(lua_State* L) const;
    // The main thread of the handle's state; null when it is closed.
    lua_State* MainState() const;

protected:
    friend struct detail::StateCore;
    friend class LuaPCall;
    friend class LuaThread;
    LuaRef(detail::StateCore* core, int ref, const void* key, Kind kind);
    virtual ~LuaRef() = default;
    // The release of the count a call held: at none the value waits for Collect.
    void ReleaseAfterCall() {
        if (--m_refs == 0) ReleasedAfterCall();
    }
    void ReleasedAfterCall();

    detail::StateCore* m_core;
    int m_ref;
    const void* m_key;  // the value's identity in its state (null: not shared)
    Kind m_kind;
    uint32_t m_generation;
    int m_refs = 1;          // a call in progress holds one too
    bool m_pending = false;  // count 0, waiting in the state's pending list
};

// One protected call of a function: pushes the traceback handler and the function, runs it with the
// arguments pushed after, and restores the stack top when it ends, whether the call failed or not.
// For host code that pushes and reads with the C API itself:
//   LuaPCall call(f);
//   if (lua_State* L = call.L()) { lua_pushinteger(L, 1); call.Call(1, 1); int r = lua_tointeger(L, -1); }
class LuaPCall {
public:
    explicit inline LuaPCall(LuaFunction* f);
    inline ~LuaPCall();
    LuaPCall(const LuaPCall&) = delete;
    LuaPCall& operator=(const LuaPCall&) = delete;

    // Null when the function's state is closed: then nothing is to be pushed or called.
    lua_State* L() const { return m_L; }
    // Calls with the `nargs` values pushed since construction (only when L() is not null).
    // LuaException on a script error.
    inline void Call(int nargs, int nresults = LUA_MULTRET);
    // Stack index of the first result, and their number, after Call.
    int ResultBase() const { return m_top + 2; }  // above the handler
    int ResultCount() const { return m_L ? lua_gettop(m_L) - m_top - 1 : 0; }

private:
    [[noreturn]] static void Throw(lua_State* L);
    LuaFunction* m_f;
    lua_State* m_L = nullptr;
    int m_top = 0;  // top before the handler was pushed (the handler sits at m_top + 1)
};

class LuaFunction : public LuaRef {
public:
    // Calls with host values (see LuaTypes.h for the conversions) and discards the results.
    // No-op when the state is closed; LuaException on a script error.
    template <class... A>
    void Call(const A&... args);
    // Calls and converts the first result to R (R{} when the state is closed). A result that is not
    // an R is a LuaException.
    template <class R, class... A>
    R Invoke(const A&... args);
    // Dynamic form: values in, every result out.
    std::vector<LuaValue> CallValues(const std::vector<LuaValue>& args);

private:
    friend struct detail::StateCore;
    using LuaRef::LuaRef;
};

class LuaTable : public LuaRef {
public:
    // t[key] with an ordinary index (metatables count), protected. Nil when the state is closed.
    LuaValue Get(std::string_view key) const;
    LuaValue Get(int index) const;
    // t[key] without metatables.
    LuaValue RawGet(std::string_view key) const;
    // t[key] = value without metatables.
    void RawSet(std::string_view key, const LuaValue& value);
    void RawSet(int index, const LuaValue& value);
    // The function stored under `name` (ordinary index); none when it is not a function.
    LuaPtr<LuaFunction> GetFunction(std::string_view name) const;
    LuaPtr<LuaTable> GetTable(std::string_view name) const;
    // The length operator without metamethods (#t of a sequence).
    size_t Length() const;

private:
    friend struct detail::StateCore;
    using LuaRef::LuaRef;
};

// A Lua thread (coroutine) held by the host, resumed from host code (the script wait functions).
class LuaThread : public LuaRef {
public:
    enum class Status { Suspended, Dead, Closed };
    // Resumes the thread; returns what it yielded or returned. A thread that fails raises
    // LuaException carrying its message and its own traceback. Nothing happens (empty result) when
    // the state is closed or the thread cannot be resumed.
    std::vector<LuaValue> Resume(const std::vector<LuaValue>& args);
    // (An overload, not a default argument: LuaValue is not complete here.)
    std::vector<LuaValue> Resume();
    Status GetStatus() const;
    // The thread itself; null when the state is closed.
    lua_State* Thread() const;

private:
    friend struct detail::StateCore;
    using LuaRef::LuaRef;
};

using LuaFunctionPtr = LuaPtr<LuaFunction>;
using LuaTablePtr = LuaPtr<LuaTable>;
using LuaThreadPtr = LuaPtr<LuaThread>;
using LuaRefPtr = LuaPtr<LuaRef>;

}  // namespace gh

// The template bodies need every declaration: the outermost of these headers includes them last.
#ifdef GH_BIND_OWNS_LUAREF
#undef GH_BIND_OWNS_LUAREF
#undef GH_BIND_DEFER_CALLS
#include "bind/detail/RefCalls.h"
#endif
