#pragma once
// The native Lua modules linked into the program, and the host's way of opening them.
//
// How the host uses this: OpenNativeModules(state, openSocket) does the whole sequence; a host that
// wants its own steps calls the open functions itself:
//   lua_State* L = state.L();
//   luaopen_pb(L); luaopen_lpeg(L); luaopen_bit(L); luaopen_socket_core(L);   // results stay on the stack
//   state.LuaGetField(LUA_REGISTRYINDEX, "_LOADED");
//   luaopen_cjson(L); state.LuaSetField(-2, "cjson");
//   luaopen_cjson_safe(L); state.LuaSetField(-2, "cjson.safe");
//   luaopen_socket_core(L); state.LuaSetField(-2, "socket.core");
//   luaopen_mime_core(L); state.LuaSetField(-2, "mime.core");
//   state.LuaSetTop(0);
#include "bind/detail/Api.h"

extern "C" {
int luaopen_pb(lua_State* L);  // our own module on libprotobuf (PbModule.cpp)
int luaopen_lpeg(lua_State* L);
int luaopen_bit(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace gh {

class LuaState;

// Opens pb, lpeg, bit and socket.core on the state, stores cjson and cjson.safe in the registry's
// "_LOADED" (and, with `openSocket`, socket.core and mime.core), then sets the stack top to 0. A later
// require of these names needs no file.
void OpenNativeModules(LuaState& state, bool openSocket = true);

}  // namespace gh
