// The cost of crossing the script boundary, each against a hand-written raw Lua C API equivalent:
// Lua calling a bound member function, and the host calling a Lua function through a reference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"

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

// Both loops in one run, alternating, so that changes in the machine's load touch both alike (run
// one after the other, the two benchmarks above can differ by a factor of two on a busy machine).
// bound_per_raw is the cost of the bound call over the raw one. With LuaJIT, the aborted traces of
// each loop are counted too: a loop the compiler gives up on shows there.
#ifdef GAMEHOST_LUAJIT
const char kCountAborts[] = R"(
local n = 0
jit.attach(function(what) if what == "abort" then n = n + 1 end end, "trace")
return function() return n end)";
#endif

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

void BM_LuaCallsBoundPerRaw(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.L;
    int abortCounter = LUA_NOREF;
#ifdef GAMEHOST_LUAJIT
    if (luaL_loadstring(L, kCountAborts) == 0 && lua_pcall(L, 0, 1, 0) == 0)
        abortCounter = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_pop(L, 1);
#endif
    auto counter = std::make_shared<Counter>();
    Counter rawCounter;
    f.lua->Class<Counter>("Counter").Method("Add", &Counter::Add);
    // One chunk each: a function of its own gets traces of its own.
    TimedLoop bound, raw;
    for (TimedLoop* loop : {&bound, &raw}) {
        luaL_loadstring(L, kLoop);
        loop->chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    f.lua->Push(counter);
    bound.object = luaL_ref(L, LUA_REGISTRYINDEX);
    PushRawCounter(L, &rawCounter);
    raw.object = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        if (!RunTimed(L, bound, abortCounter) || !RunTimed(L, raw, abortCounter)) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * kCallsPerRun);
    if (raw.seconds > 0) state.counters["bound_per_raw"] = bound.seconds / raw.seconds;
    if (abortCounter != LUA_NOREF) {
        state.counters["bound_aborts"] = bound.aborts;
        state.counters["raw_aborts"] = raw.aborts;
    }
}
BENCHMARK(BM_LuaCallsBoundPerRaw);

const char kAddOne[] = "function AddOne(v) return v + 1 end";

void BM_HostCallsLuaThroughRef(benchmark::State& state) {
    Fixture f;
    f.lua->DoString(kAddOne);
    gh::LuaPtr<gh::LuaFunction> fn = f.lua->GetFunction("AddOne");
    int v = 0;
    for (auto _ : state) v = fn->Invoke<int>(v);
    benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostCallsLuaThroughRef);

// The raw equivalent: a registry reference, a traceback handler, lua_pcall and the result read back.
void BM_HostCallsLuaRaw(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.L;
    luaL_dostring(L, kAddOne);
    lua_getglobal(L, "AddOne");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    int v = 0;
    for (auto _ : state) {
        int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, v);
        if (lua_pcall(L, 1, 1, top + 1) != 0) {
            state.SkipWithError("call failed");
            break;
        }
        v = static_cast<int>(lua_tointeger(L, -1));
        lua_settop(L, top);
    }
    benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostCallsLuaRaw);

// The two host calls alternating in batches of kCallsPerRun, as BM_LuaCallsBoundPerRaw does for the
// other direction: ref_per_raw is the cost of the call through the reference over the raw one.
void BM_HostCallsLuaRefPerRaw(benchmark::State& state) {
    Fixture f;
    lua_State* L = f.L;
    f.lua->DoString(kAddOne);
    gh::LuaPtr<gh::LuaFunction> fn = f.lua->GetFunction("AddOne");
    lua_getglobal(L, "AddOne");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    using Clock = std::chrono::steady_clock;
    Clock::duration throughRef{}, raw{};
    int v = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kCallsPerRun; ++i) v = fn->Invoke<int>(v);
        auto middle = Clock::now();
        for (int i = 0; i < kCallsPerRun; ++i) {
            int top = lua_gettop(L);
            lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            lua_pushinteger(L, v);
            if (lua_pcall(L, 1, 1, top + 1) != 0) {
                state.SkipWithError("call failed");
                return;
            }
            v = static_cast<int>(lua_tointeger(L, -1));
            lua_settop(L, top);
        }
        throughRef += middle - start;
        raw += Clock::now() - middle;
    }
    benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations() * 2 * kCallsPerRun);
    if (raw.count() > 0)
        state.counters["ref_per_raw"] = static_cast<double>(throughRef.count()) / raw.count();
}
BENCHMARK(BM_HostCallsLuaRefPerRaw);

}  // namespace
