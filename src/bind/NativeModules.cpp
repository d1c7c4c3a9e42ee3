#include "bind/NativeModules.h"

#include "bind/LuaState.h"

namespace gh {

namespace {
void Store(LuaState& state, lua_CFunction open, const char* name) {
    lua_State* L = state.L();
    open(L);
    state.LuaSetField(-2, name);
}
}  // namespace

void OpenNativeModules(LuaState& state, bool openSocket) {
    lua_State* L = state.L();
    if (!L) return;
    luaopen_pb(L);
    luaopen_lpeg(L);
    luaopen_bit(L);
    luaopen_socket_core(L);
    state.LuaGetField(LUA_REGISTRYINDEX, "_LOADED");
    Store(state, luaopen_cjson, "cjson");
    Store(state, luaopen_cjson_safe, "cjson.safe");
    if (openSocket) {
        Store(state, luaopen_socket_core, "socket.core");
        Store(state, luaopen_mime_core, "mime.core");
    }
    state.LuaSetTop(0);
}

}  // namespace gh
