// The 64-bit integer classes of every state: int64 and uint64 values as Lua-owned value objects with
// arithmetic, comparison and tostring (Lua 5.1 numbers are doubles and lose precision beyond 2^53).
// Both classes are published by one template; only division, remainder and the range differ.
#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "bind/LuaState.h"
#include "bind/detail/Core.h"
#include "bind/detail/Stack.h"

namespace gh::detail {

namespace {

template <class I>
bool ReadBox(lua_State* L, int idx, I* out) {
    Box* b = ToBox(L, idx);
    ClassInfo* c = ClassOf<I>();
    if (!b || !c || b->cls != c || !b->destroy) return false;
    if (out) *out = static_cast<OwnedBox<I>*>(b)->value;
    return true;
}

template <class I>
void PushBox(lua_State* L, I v) {
    if (!ClassOf<I>()) return lua_pushnumber(L, static_cast<lua_Number>(v));
    HostStack<I>::Push(L, v);
}

}  // namespace

bool IsInt64Box(lua_State* L, int idx, int64_t* out) {
    return ReadBox(L, idx, out);
}

bool IsUInt64Box(lua_State* L, int idx, uint64_t* out) {
    return ReadBox(L, idx, out);
}

bool Is64BitBox(lua_State* L, int idx, uint64_t* bits) {
    int64_t s;
    if (IsInt64Box(L, idx, &s)) {
        if (bits) *bits = static_cast<uint64_t>(s);
        return true;
    }
    return IsUInt64Box(L, idx, bits);
}

void PushInt64(lua_State* L, int64_t v) {
    PushBox(L, v);
}

void PushUInt64(lua_State* L, uint64_t v) {
    PushBox(L, v);
}

namespace {

template <class I>
struct Kind;
template <>
struct Kind<int64_t> {
    static constexpr const char* name = "int64";
    static constexpr const char* test = "isint64";
};
template <>
struct Kind<uint64_t> {
    static constexpr const char* name = "uint64";
    static constexpr const char* test = "isuint64";
};

template <class I>
I Parse(const std::string& s) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    I v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (b == e || ec != std::errc() || p != e)
        throw std::invalid_argument(std::string(Kind<I>::name) +
                                    ".new: not a decimal integer in range: " + s);
    return v;
}

std::string Text(const LuaValue& v) {
    switch (v.GetType()) {
        case LuaValue::Type::Int64:
            return std::to_string(v.AsInt64());
        case LuaValue::Type::UInt64:
            return std::to_string(v.AsUInt64());
        case LuaValue::Type::Text:
        case LuaValue::Type::Bytes:
            return v.AsString();
        case LuaValue::Type::Number: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.14g", v.AsNumber());
            return buf;
        }
        default:
            throw std::invalid_argument("attempt to concatenate a 64-bit integer with a non-string value");
    }
}

// Arithmetic in the unsigned type wraps around for both kinds, as the host's does.
template <class I>
I Wrap(uint64_t v) {
    return static_cast<I>(v);
}
template <class I>
uint64_t Bits(I v) {
    return static_cast<uint64_t>(v);
}

template <class I>
I Divide(I a, I b) {
    if (b == 0) throw std::domain_error(std::string(Kind<I>::name) + " division by zero");
    if constexpr (std::is_signed_v<I>)
        if (b == -1) return Wrap<I>(0 - Bits(a));  // min / -1 overflows
    return a / b;
}

// The signed remainder takes the sign of the divisor, as Lua's % does.
template <class I>
I Remainder(I a, I b) {
    if (b == 0) throw std::domain_error(std::string(Kind<I>::name) + " modulo by zero");
    if constexpr (std::is_signed_v<I>) {
        if (b == -1) return 0;
        I r = a % b;
        if (r != 0 && ((r < 0) != (b < 0))) r += b;
        return r;
    }
    return a % b;
}

template <class I>
void Publish(LuaState& state) {
    LuaClass<I> cls = state.Class<I>(Kind<I>::name);
    // clang-format off
    // new(x): from a number (truncated, saturated), a 64-bit integer of either kind (its bits), or a
    // decimal text in range.
    cls.Static("new", [](I v) { return v; }, [](const std::string& s) { return Parse<I>(s); })
        // tonumber(x): the nearest Lua number.
        .Static("tonumber", [](I v) { return static_cast<double>(v); })
        // isint64(x) / isuint64(x)
        .Static(Kind<I>::test, [](const LuaValue& v) {
            return v.GetType() == (std::is_signed_v<I> ? LuaValue::Type::Int64 : LuaValue::Type::UInt64);
        })
        .Constant("max", std::numeric_limits<I>::max())
        .Constant("min", std::numeric_limits<I>::min())
        // i:ToNumber(), i:ToString(), i:Equals(x) (x a 64-bit integer or a number)
        .Method("ToNumber", [](I self) { return static_cast<double>(self); })
        .Method("ToString", [](I self) { return std::to_string(self); })
        .Method("Equals", [](I self, I other) { return self == other; })
        // Arithmetic wraps around like the host's; division truncates toward zero.
        .Meta("__add", [](I a, I b) { return Wrap<I>(Bits(a) + Bits(b)); })
        .Meta("__sub", [](I a, I b) { return Wrap<I>(Bits(a) - Bits(b)); })
        .Meta("__mul", [](I a, I b) { return Wrap<I>(Bits(a) * Bits(b)); })
        .Meta("__div", [](I a, I b) { return Divide(a, b); })
        .Meta("__mod", [](I a, I b) { return Remainder(a, b); })
        .Meta("__unm", [](I a, I) { return Wrap<I>(0 - Bits(a)); })
        .Meta("__eq", [](I a, I b) { return a == b; })
        .Meta("__lt", [](I a, I b) { return a < b; })
        .Meta("__le", [](I a, I b) { return a <= b; })
        .Meta("__concat", [](const LuaValue& a, const LuaValue& b) { return Text(a) + Text(b); })
        .ToString([](const I& v) { return std::to_string(v); });
    // clang-format on
    // u:ToInt64(): the int64 of the same bits (2^63 and above read negative).
    if constexpr (std::is_unsigned_v<I>)
        cls.Method("ToInt64", [](I self) { return static_cast<int64_t>(self); });
}

}  // namespace

// Published once per state, before anything else can push a 64-bit integer.
void PublishInt64Class(LuaState& state) {
    Publish<int64_t>(state);
    Publish<uint64_t>(state);
}

}  // namespace gh::detail
