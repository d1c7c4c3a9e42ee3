#pragma once
// How script values reach the byte buffer's published members. The binding layer has no conversion
// for these two, so they are written here against its conversion table (bind/detail/Stack.h):
//   ScriptByteArray  the array a fixed buffer made by a script works on;
//   ObjectValue      one script value as WriteObject converts it, read straight off the stack so the
//                    scripts' write path builds no dynamic value per call.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bind/LuaClass.h"
#include "net/ByteBuffer.h"

namespace gh {

// A Lua string or a sequence of numbers is copied into a new array; a host byte-array object (what
// ReadBytes and ToArray give) is used itself, so writes through the buffer show in it. Null for nil.
struct ScriptByteArray {
    std::shared_ptr<std::vector<uint8_t>> bytes;
};

namespace detail {

template <>
struct Stack<ScriptByteArray> {
    using Bytes = std::vector<uint8_t>;
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) {
        return lua_type(L, idx) == LUA_TSTRING || Stack<Bytes>::Fits(L, idx, o);
    }
    static ScriptByteArray Get(lua_State* L, int idx, const ConvOpts& o) {
        switch (lua_type(L, idx)) {
            case LUA_TNIL:
                return {};
            case LUA_TSTRING: {
                size_t n = 0;
                const auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, idx, &n));
                return {std::make_shared<Bytes>(s, s + n)};
            }
            default:
                break;
        }
        if (Bytes* array = Stack<Bytes>::Array(L, idx)) {
            // The array lives in its Lua userdata: a handle keeps that alive while the buffer holds
            // the array (a release after the state closed does nothing).
            auto keep = std::make_shared<LuaPtr<LuaRef>>(ToAnyRef(L, idx));
            return {std::shared_ptr<Bytes>(keep, array)};
        }
        return {std::make_shared<Bytes>(Stack<Bytes>::Get(L, idx, o))};
    }
};

template <>
struct Stack<ByteBuffer::ObjectValue> {
    using V = ByteBuffer::ObjectValue;
    static bool Fits(lua_State*, int, const ConvOpts&) { return true; }
    static V Get(lua_State* L, int idx, const ConvOpts&) {
        const int type = lua_type(L, idx);
        switch (type) {
            case LUA_TNONE:
            case LUA_TNIL:
                return V::Nil();
            case LUA_TBOOLEAN:
                return V::Boolean(lua_toboolean(L, idx) != 0);
            case LUA_TNUMBER:
                return V::Number(lua_tonumber(L, idx));
            case LUA_TSTRING:
                return V::Text(lua_tostring(L, idx));  // a text ends at its first NUL
            case LUA_TUSERDATA: {
                int64_t v = 0;
                if (IsInt64Box(L, idx, &v)) return V::Int64(v);
                if (const Box* b = ToBox(L, idx)) {
                    // A destroyed engine object reads as nil, as everywhere at the script boundary.
                    const bool dead =
                        b->kind == BoxKind::Engine && !static_cast<const EngineBox*>(b)->ref.Get();
                    if (dead) return V::Nil();
                    if (b->cls) return V::Other(b->cls->name);
                }
                return V::Other("userdata");
            }
            default:
                return V::Other(lua_typename(L, type));
        }
    }
};

}  // namespace detail
}  // namespace gh
