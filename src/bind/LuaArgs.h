#pragma once
// Argument types for published members that need more than the plain conversions:
//   LuaNullable<T>  a T, or nil kept apart from an empty value (plain text parameters read nil as ""):
//                   the older form of a std::optional<T> parameter (LuaClass.h), which new code takes;
//   LuaByteArray    bytes that a member works on in place: a host byte array object is used itself
//                   (so writes show in it), a Lua string or a sequence of numbers is copied;
//   LuaScalar       one script value read straight off the stack, without building a dynamic value.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bind/LuaClass.h"

namespace gh {

template <class T>
struct LuaNullable {
    std::optional<T> value;
    bool IsNull() const { return !value.has_value(); }
    const T* Get() const { return value ? &*value : nullptr; }
};

struct LuaByteArray {
    std::shared_ptr<std::vector<uint8_t>> bytes;  // null for nil
};

struct LuaScalar {
    enum class Kind { Nil, Boolean, Number, Int64, UInt64, Text, Other };
    Kind kind = Kind::Nil;
    bool boolean = false;
    double number = 0;
    int64_t int64 = 0;
    uint64_t uint64 = 0;
    std::string text;  // the text (a text ends at its first NUL), or for Other the value's class or type name
};

namespace detail {

template <class T>
struct Stack<LuaNullable<T>> {
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) {
        return lua_isnoneornil(L, idx) || Stack<T>::Fits(L, idx, o);
    }
    static LuaNullable<T> Get(lua_State* L, int idx, const ConvOpts& o) {
        if (lua_isnoneornil(L, idx)) return {};
        return {Stack<T>::Get(L, idx, o)};
    }
};

template <>
struct Stack<LuaByteArray> {
    using Bytes = std::vector<uint8_t>;
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) {
        return lua_type(L, idx) == LUA_TSTRING || Stack<Bytes>::Fits(L, idx, o);
    }
    static LuaByteArray Get(lua_State* L, int idx, const ConvOpts& o) {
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
            // The array lives in its Lua userdata: a handle keeps that alive while the member holds
            // the array (a release after the state closed does nothing).
            auto keep = std::make_shared<LuaPtr<LuaRef>>(ToAnyRef(L, idx));
            return {std::shared_ptr<Bytes>(keep, array)};
        }
        return {std::make_shared<Bytes>(Stack<Bytes>::Get(L, idx, o))};
    }
};

template <>
struct Stack<LuaScalar> {
    static bool Fits(lua_State*, int, const ConvOpts&) { return true; }
    static LuaScalar Get(lua_State* L, int idx, const ConvOpts&) {
        LuaScalar v;
        const int type = lua_type(L, idx);
        switch (type) {
            case LUA_TNONE:
            case LUA_TNIL:
                return v;
            case LUA_TBOOLEAN:
                v.kind = LuaScalar::Kind::Boolean;
                v.boolean = lua_toboolean(L, idx) != 0;
                return v;
            case LUA_TNUMBER:
                v.kind = LuaScalar::Kind::Number;
                v.number = lua_tonumber(L, idx);
                return v;
            case LUA_TSTRING:
                v.kind = LuaScalar::Kind::Text;
                v.text = lua_tostring(L, idx);
                return v;
            case LUA_TUSERDATA: {
                if (IsInt64Box(L, idx, &v.int64)) {
                    v.kind = LuaScalar::Kind::Int64;
                    return v;
                }
                if (IsUInt64Box(L, idx, &v.uint64)) {
                    v.kind = LuaScalar::Kind::UInt64;
                    return v;
                }
                if (const Box* b = ToBox(L, idx)) {
                    // A destroyed engine object reads as nil, as everywhere at the script boundary.
                    if (b->kind == BoxKind::Engine && !static_cast<const EngineBox*>(b)->ref.Get()) return v;
                    if (b->cls) {
                        v.kind = LuaScalar::Kind::Other;
                        v.text = b->cls->name;
                        return v;
                    }
                }
                v.kind = LuaScalar::Kind::Other;
                v.text = "userdata";
                return v;
            }
            default:
                v.kind = LuaScalar::Kind::Other;
                v.text = lua_typename(L, type);
                return v;
        }
    }
};

}  // namespace detail
}  // namespace gh
