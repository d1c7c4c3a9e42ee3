#include "bind/NativeModules.h"

#include "bind/LuaState.h"

#include <cstdint>

namespace gh {

namespace {
void Store(LuaState& state, lua_CFunction open, const char* name) {
    lua_State* L = state.L();
    open(L);
    state.LuaSetField(-2, name);
}

#if defined(GAMEHOST_PUC_LUA)
// bit.tohex(x [, n]) as LuaJIT's own: n digits (8 by default, at most 8), upper case for a negative
// n. The bit module built for PUC Lua negates n without a bound, so -2147483648 stays negative and it
// reads past its buffer; this one takes the count's magnitude as unsigned, as LuaJIT does.
int ToHex(lua_State* L) {
    // Numbers to 32 bits as the bit module does it: modulo 2^32, by the 2^52 + 2^51 addition.
    auto bits = [](lua_Number n) {
        union {
            lua_Number n;
            uint64_t b;
        } u;
        u.n = n + 6755399441055744.0;
        return static_cast<uint32_t>(u.b);
    };
    const uint32_t x = bits(luaL_checknumber(L, 1));
    const int32_t n = static_cast<int32_t>(bits(luaL_optnumber(L, 2, 8)));
    const char* digits = "0123456789abcdef";
    uint32_t count = static_cast<uint32_t>(n);
    if (n < 0) {
        count = ~count + 1u;
        digits = "0123456789ABCDEF";
    }
    if (count > 8) count = 8;
    char buf[8];
    uint32_t v = x;
    for (int i = static_cast<int>(count); --i >= 0;) {
        buf[i] = digits[v & 15];
        v >>= 4;
    }
    lua_pushlstring(L, buf, count);
    return 1;
}
#endif
}  // namespace

void OpenNativeModules(LuaState& state, bool openSocket) {
    lua_State* L = state.L();
    if (!L) return;
    luaopen_pb(L);
    luaopen_lpeg(L);
    luaopen_bit(L);
#if defined(GAMEHOST_PUC_LUA)
    lua_pushcfunction(L, ToHex);
    lua_setfield(L, -2, "tohex");
#endif
    lua_settop(L, 0);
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
