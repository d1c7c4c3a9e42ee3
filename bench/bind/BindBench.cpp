// The cost of crossing the script boundary, each against a hand-written raw Lua C API equivalent:
// Lua calling a bound member function, and the host calling a Lua function through a reference.
#include <benchmark/benchmark.h>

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

}  // namespace
