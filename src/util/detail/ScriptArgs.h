#pragma once
// Parameter types of the utility class's published members where a script's nil must stay
// distinguishable from an empty value (the binding layer reads nil as an empty text or array).
// Written against the binding layer's conversion table (bind/detail/Stack.h).
#include <string>
#include <vector>

#include "bind/LuaClass.h"

namespace gh {

// A text argument; nil is a null text, which the members refuse.
struct ScriptText {
    std::string text;
    bool isNull = true;
};

// An array of UTF-16 characters: a host char-array object (what ByteBuffer.ReadChars gives) or a
// sequence of numbers; nil is a null array.
struct ScriptChars {
    std::vector<char16_t> chars;
    bool isNull = true;
    const std::vector<char16_t>* Get() const { return isNull ? nullptr : &chars; }
};

namespace detail {

template <>
struct Stack<ScriptText> {
    static bool Fits(lua_State* L, int idx, const ConvOpts&) {
        const int t = lua_type(L, idx);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
    static ScriptText Get(lua_State* L, int idx, const ConvOpts&) {
        if (lua_type(L, idx) != LUA_TSTRING) return {};
        return {lua_tostring(L, idx), false};  // a text ends at its first NUL
    }
};

template <>
struct Stack<ScriptChars> {
    using Chars = std::vector<char16_t>;
    static bool Fits(lua_State* L, int idx, const ConvOpts& o) { return Stack<Chars>::Fits(L, idx, o); }
    static ScriptChars Get(lua_State* L, int idx, const ConvOpts& o) {
        if (lua_isnil(L, idx)) return {};
        return {Stack<Chars>::Get(L, idx, o), false};
    }
};

}  // namespace detail
}  // namespace gh
