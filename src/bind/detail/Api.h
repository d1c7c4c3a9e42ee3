#pragma once
// The Lua 5.1 C API, as both runtimes (LuaJIT and PUC Lua 5.1) offer it. Nothing in bind/ uses more.
#include <lua.hpp>

#if !defined(LUA_VERSION_NUM) || LUA_VERSION_NUM != 501
#error "the binding layer needs the Lua 5.1 C API"
#endif
