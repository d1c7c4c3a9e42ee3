// The cost of crossing the script boundary, each against a hand-written raw Lua C API equivalent:
// Lua calling a bound member function, and the host calling a Lua function through a reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <new>

#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"

namespace {

struct Counter {
    int total = 0;
    int Add(int v) {
        total += v;
        return total;
    }
};

constexpr int kCallsPerRun = 1000;
const char kLoop[] = "local c = ... local n = 0 for i = 1, 1000 do n = c:Add(1) end return n";

// The raw equivalent of the bound method: a userdata holding the object, its metatable's __index a
// table of methods, luaL_checkudata and luaL_checkinteger for the arguments.
int RawAdd(lua_State* L) {
    auto* c = *static_cast<Counter**>(luaL_checkudata(L, 1, "RawCounter"));
    lua_pushinteger(L, c->Add(static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

void PushRawCounter(lua_State* L, Counter* c) {
    *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = c;
    if (luaL_newmetatable(L, "RawCounter")) {
        lua_newtable(L);
        lua_pushcfunction(L, RawAdd);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "__index");
    }
    lua_setmetatable(L, -2);
}

struct Fixture {
    std::unique_ptr<gh::LuaFileLoader> loader = std::make_unique<gh::LuaFileLoader>();
    std::unique_ptr<gh::LuaState> lua = std::make_unique<gh::LuaState>();
    lua_State* L = lua->L();
};

void RunLoop(benchmark::State& state, lua_State* L, int chunk, int object) {
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_rawgeti(L, LUA_REGISTRYINDEX, object);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void BM_LuaCallsBoundMethod(benchmark::State& state) {
    Fixture f;
    auto counter = std::make_shared<Counter>();
    f.lua->Class<Counter>("Counter").Method("Add", &Counter::Add);
    luaL_loadstring(f.L, kLoop);
    int chunk = luaL_ref(f.L, LUA_REGISTRYINDEX);
    f.lua->Push(counter);
    int object = luaL_ref(f.L, LUA_REGISTRYINDEX);
    RunLoop(state, f.L, chunk, object);
}
BENCHMARK(BM_LuaCallsBoundMethod);

void BM_LuaCallsRawMethod(benchmark::State& state) {
    Fixture f;
    Counter counter;
    luaL_loadstring(f.L, kLoop);
    int chunk = luaL_ref(f.L, LUA_REGISTRYINDEX);
    PushRawCounter(f.L, &counter);
    int object = luaL_ref(f.L, LUA_REGISTRYINDEX);
    RunLoop(state, f.L, chunk, object);
}
BENCHMARK(BM_LuaCallsRawMethod);

// Each published member form against its raw C API twin, both loops in one run and alternating, so
// that changes in the machine's load touch both alike (run one after the other, two benchmarks can
// differ by a factor of two on a busy machine). bound_per_raw is the cost of the bound loop over the
// raw one. The second argument switches the compiler off (jit.off()) for the run; with it on, the
// aborted traces of each loop are counted too: a loop the compiler gives up on shows there.
#ifdef GAMEHOST_LUAJIT
const char kCountAborts[] = R"(
local n = 0
jit.attach(function(what) if what == "abort" then n = n + 1 end end, "trace")
return function() return n end)";
#endif

struct Derived : Counter {
    int extra = 0;
};

int Twice(int v) {
    return v * 2;
}

// Raw twins. Static: a C function in a table. Property: __index/__newindex C functions comparing
// the key. Inherited: the method through the derived type's own metatable. Engine object: a
// userdata holding a weak reference, checked for liveness on every call.
int RawTwice(lua_State* L) {
    lua_pushinteger(L, Twice(static_cast<int>(luaL_checkinteger(L, 1))));
    return 1;
}

// The same with the checks the bound function makes: the count, and a number (not a numeric string,
// which luaL_checkinteger converts).
int RawTwiceChecked(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TNUMBER) return luaL_error(L, "invalid arguments");
    lua_pushnumber(L, Twice(static_cast<int>(lua_tonumber(L, 1))));
    return 1;
}

int RawIndex(lua_State* L) {
    auto* c = *static_cast<Counter**>(luaL_checkudata(L, 1, "RawCounter"));
    const char* k = luaL_checkstring(L, 2);
    if (std::strcmp(k, "total") == 0) {
        lua_pushinteger(L, c->total);
        return 1;
    }
    lua_getmetatable(L, 1);
    lua_getfield(L, -1, "methods");
    lua_getfield(L, -1, k);
    return 1;
}

int RawNewIndex(lua_State* L) {
    auto* c = *static_cast<Counter**>(luaL_checkudata(L, 1, "RawCounter"));
    const char* k = luaL_checkstring(L, 2);
    if (std::strcmp(k, "total") != 0) return luaL_error(L, "no field %s", k);
    c->total = static_cast<int>(luaL_checkinteger(L, 3));
    return 0;
}

void PushRawCounterWithFields(lua_State* L, Counter* c) {
    *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = c;
    if (luaL_newmetatable(L, "RawCounter")) {
        lua_newtable(L);
        lua_pushcfunction(L, RawAdd);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "methods");
        lua_pushcfunction(L, RawIndex);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, RawNewIndex);
        lua_setfield(L, -2, "__newindex");
    }
    lua_setmetatable(L, -2);
}

int RawDerivedAdd(lua_State* L) {
    auto* d = *static_cast<Derived**>(luaL_checkudata(L, 1, "RawDerived"));
    lua_pushinteger(L, d->Add(static_cast<int>(luaL_checkinteger(L, 2))));
    return 1;
}

int RawSetActive(lua_State* L) {
    auto* r = static_cast<gh::Ref<gh::SceneObject>*>(luaL_checkudata(L, 1, "RawSceneObject"));
    gh::SceneObject* go = r->Get();
    if (!go) return luaL_error(L, "destroyed");
    luaL_checktype(L, 2, LUA_TBOOLEAN);
    go->SetActive(lua_toboolean(L, 2) != 0);
    return 0;
}

struct TimedLoop {
    int chunk = LUA_NOREF;
    int object = LUA_NOREF;
    double seconds = 0;
    double aborts = 0;
};

double AbortsSoFar(lua_State* L, int counter) {
    if (counter == LUA_NOREF) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, counter);
    lua_call(L, 0, 1);
    double n = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return n;
}

// One run of the loop, timed; false with the error message pushed when it fails.
bool RunTimed(lua_State* L, TimedLoop& loop, int abortCounter) {
    double abortsBefore = AbortsSoFar(L, abortCounter);
    auto start = std::chrono::steady_clock::now();
    lua_rawgeti(L, LUA_REGISTRYINDEX, loop.chunk);
    lua_rawgeti(L, LUA_REGISTRYINDEX, loop.object);
    if (lua_pcall(L, 1, 1, 0) != 0) return false;
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
    loop.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    loop.aborts += AbortsSoFar(L, abortCounter) - abortsBefore;
    return true;
}

enum class Form { Method, Static, Get, Set, Inherited, EngineMethod };

const char* LoopOf(Form form) {
    switch (form) {
        case Form::Method:
        case Form::Inherited:
            return "local o = ... local n = 0 for i = 1, 1000 do n = o:Add(1) end return n";
        case Form::Static:
            return "local C = ... local n = 0 for i = 1, 1000 do n = C.Twice(i) end return n";
        case Form::Get:
            return "local o = ... local n = 0 for i = 1, 1000 do n = n + o.total end return n";
        case Form::Set:
            return "local o = ... for i = 1, 1000 do o.total = i end return 0";
        case Form::EngineMethod:
            return "local o = ... for i = 1, 1000 do o:SetActive(true) end return 0";
    }
    return "";
}

void BM_BoundPerRaw(benchmark::State& state, Form form) {
    Fixture f;
    lua_State* L = f.L;
    int abortCounter = LUA_NOREF;
#ifdef GAMEHOST_LUAJIT
    if (state.range(0) == 0) {
        luaL_dostring(L, "jit.off()");
    } else if (luaL_loadstring(L, kCountAborts) == 0 && lua_pcall(L, 0, 1, 0) == 0) {
        abortCounter = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        lua_pop(L, 1);
    }
#endif
    auto counter = std::make_shared<Counter>();
    auto derived = std::make_shared<Derived>();
    Counter rawCounter;
    Derived rawDerived;
    f.lua->Class<Counter>("Counter").Method<&Counter::Add>("Add").Static<&Twice>("Twice").Field(
        "total", &Counter::total);
    f.lua->Class<Derived>("Derived").Base<Counter>();
    gh::SceneObject* go = gh::SceneObject::Create("Bench");
    // One chunk each: a function of its own gets traces of its own. The static function has a
    // second twin that checks what the bound one checks.
    TimedLoop bound, raw, checked;
    for (TimedLoop* loop : {&bound, &raw, &checked}) {
        luaL_loadstring(L, LoopOf(form));
        loop->chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    switch (form) {
        case Form::Method:
            f.lua->Push(counter);
            PushRawCounter(L, &rawCounter);
            break;
        case Form::Static:
            lua_getglobal(L, "Counter");
            lua_newtable(L);
            lua_pushcfunction(L, RawTwice);
            lua_setfield(L, -2, "Twice");
            lua_newtable(L);
            lua_pushcfunction(L, RawTwiceChecked);
            lua_setfield(L, -2, "Twice");
            checked.object = luaL_ref(L, LUA_REGISTRYINDEX);
            break;
        case Form::Get:
        case Form::Set:
            f.lua->Push(counter);
            PushRawCounterWithFields(L, &rawCounter);
            break;
        case Form::Inherited:
            f.lua->Push(derived);
            *static_cast<Derived**>(lua_newuserdata(L, sizeof(Derived*))) = &rawDerived;
            if (luaL_newmetatable(L, "RawDerived")) {
                lua_newtable(L);
                lua_pushcfunction(L, RawDerivedAdd);
                lua_setfield(L, -2, "Add");
                lua_setfield(L, -2, "__index");
            }
            lua_setmetatable(L, -2);
            break;
        case Form::EngineMethod:
            f.lua->Push(go);
            new (lua_newuserdata(L, sizeof(gh::Ref<gh::SceneObject>))) gh::Ref<gh::SceneObject>(go);
            if (luaL_newmetatable(L, "RawSceneObject")) {
                lua_newtable(L);
                lua_pushcfunction(L, RawSetActive);
                lua_setfield(L, -2, "SetActive");
                lua_setfield(L, -2, "__index");
                lua_pushcfunction(L, [](lua_State* S) {
                    static_cast<gh::Ref<gh::SceneObject>*>(lua_touserdata(S, 1))->~Ref();
                    return 0;
                });
                lua_setfield(L, -2, "__gc");
            }
            lua_setmetatable(L, -2);
            break;
    }
    raw.object = luaL_ref(L, LUA_REGISTRYINDEX);
    bound.object = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        if (!RunTimed(L, bound, abortCounter) || !RunTimed(L, raw, abortCounter) ||
            (checked.object != LUA_NOREF && !RunTimed(L, checked, abortCounter))) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * (checked.object != LUA_NOREF ? 3 : 2) * kCallsPerRun);
    if (raw.seconds > 0) state.counters["bound_per_raw"] = bound.seconds / raw.seconds;
    if (checked.seconds > 0) state.counters["bound_per_checked_raw"] = bound.seconds / checked.seconds;
    if (abortCounter != LUA_NOREF) {
        state.counters["bound_aborts"] = bound.aborts;
        state.counters["raw_aborts"] = raw.aborts;
    }
    f.lua.reset();
    gh::Player::ResetEngine();
}
// Argument: 1 with the compiler on, 0 with it off.
BENCHMARK_CAPTURE(BM_BoundPerRaw, Method, Form::Method)->ArgName("jit")->Arg(1)->Arg(0);
BENCHMARK_CAPTURE(BM_BoundPerRaw, Static, Form::Static)->ArgName("jit")->Arg(1)->Arg(0);
BENCHMARK_CAPTURE(BM_BoundPerRaw, PropertyGet, Form::Get)->ArgName("jit")->Arg(1)->Arg(0);
BENCHMARK_CAPTURE(BM_BoundPerRaw, PropertySet, Form::Set)->ArgName("jit")->Arg(1)->Arg(0);
BENCHMARK_CAPTURE(BM_BoundPerRaw, Inherited, Form::Inherited)->ArgName("jit")->Arg(1)->Arg(0);
BENCHMARK_CAPTURE(BM_BoundPerRaw, EngineMethod, Form::EngineMethod)->ArgName("jit")->Arg(1)->Arg(0);

const char kAddOne[] = "function AddOne(v) return v + 1 end";

void BM_HostCallsLuaThroughRef(benchmark::State& state) {
    Fixture f;
    f.lua->DoString(kAddOne);
    gh::LuaPtr<gh::LuaFunction> fn = f.lua->GetFunction("AddOne");
    int v = 0;
    for (auto _ : state)
        for (int i = 0; i < kCallsPerRun; ++i) v = fn->Invoke<int>(v);
    benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_HostCallsLuaThroughRef);

// The raw equivalent: the function and a traceback handler by registry reference, lua_pcall and the
// result read back.
struct RawCall {
    int ref = LUA_NOREF;
    int handler = LUA_NOREF;
    explicit RawCall(lua_State* L) {
        lua_getglobal(L, "AddOne");
        ref = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_getglobal(L, "debug");
        lua_getfield(L, -1, "traceback");
        handler = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pop(L, 1);
    }
};

// The raw host call; with `checked`, the result's kind is checked as the reference call does.
template <bool Checked>
bool RawHostCalls(lua_State* L, const RawCall& c, int& v) {
    for (int i = 0; i < kCallsPerRun; ++i) {
        int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, c.handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, c.ref);
        lua_pushinteger(L, v);
        if (lua_pcall(L, 1, 1, top + 1) != 0) return false;
        if constexpr (Checked) {
            if (lua_type(L, -1) != LUA_TNUMBER) return false;
            v = static_cast<int>(lua_tonumber(L, -1));
        } else {
            v = static_cast<int>(lua_tointeger(L, -1));
        }
        lua_settop(L, top);
    }
    return true;
}

void BM_HostCallsLuaRaw(benchmark::State& state) {
    Fixture f;
    luaL_dostring(f.L, kAddOne);
    RawCall call(f.L);
    int v = 0;
    for (auto _ : state) {
        if (!RawHostCalls<false>(f.L, call, v)) {
            state.SkipWithError("call failed");
            break;
        }
    }
    benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_HostCallsLuaRaw);

// The host calls alternating in batches of kCallsPerRun, as BM_BoundPerRaw does for the other
// direction: ref_per_raw is the cost of the call through the reference over the raw one,
// ref_per_checked_raw over the raw one that checks the result's kind too.
void BM_HostCallsLuaRefPerRaw(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.L;
    f.lua->DoString(kAddOne);
    gh::LuaPtr<gh::LuaFunction> fn = f.lua->GetFunction("AddOne");
    RawCall call(L);
    using Clock = std::chrono::steady_clock;
    Clock::duration throughRef{}, raw{}, checked{};
    int v = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kCallsPerRun; ++i) v = fn->Invoke<int>(v);
        auto t1 = Clock::now();
        bool ok = RawHostCalls<false>(L, call, v);
        auto t2 = Clock::now();
        ok = ok && RawHostCalls<true>(L, call, v);
        if (!ok) {
            state.SkipWithError("call failed");
            return;
        }
        throughRef += t1 - start;
        raw += t2 - t1;
        checked += Clock::now() - t2;
    }
    benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations() * 3 * kCallsPerRun);
    if (raw.count() > 0 && checked.count() > 0) {
        state.counters["ref_per_raw"] = static_cast<double>(throughRef.count()) / raw.count();
        state.counters["ref_per_checked_raw"] = static_cast<double>(throughRef.count()) / checked.count();
    }
}
BENCHMARK(BM_HostCallsLuaRefPerRaw);

}  // namespace
