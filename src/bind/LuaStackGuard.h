#pragma once
#include <cassert>

#include "bind/detail/Api.h"

namespace gh {

// Checks in debug builds that a scope leaves the Lua stack as it found it (plus `delta` values it
// means to leave). Every entry point of the binding layer that host code calls holds one.
class LuaStackGuard {
public:
#ifndef NDEBUG
    explicit LuaStackGuard(lua_State* L, int delta = 0)
        : m_L(L), m_top(L ? lua_gettop(L) : 0), m_delta(delta) {}
    ~LuaStackGuard() {
        assert(!m_L || lua_gettop(m_L) == m_top + m_delta);
    }
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

private:
    lua_State* m_L;
    int m_top;
    int m_delta;
#else
    explicit LuaStackGuard(lua_State*, int = 0) {}
#endif
};

}  // namespace gh
