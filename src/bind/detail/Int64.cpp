// The int64 class of every state: 64-bit integers as Lua-owned value objects with arithmetic,
// comparison and tostring (Lua 5.1 numbers are doubles and lose precision beyond 2^53).
#include <charconv>
#include <stdexcept>

#include "bind/LuaState.h"
#include "bind/detail/Core.h"
#include "bind/detail/Stack.h"

namespace gh::detail {

bool IsInt64Box(lua_State* L, int idx, int64_t* out) {
    Box* b = ToBox(L, idx);
    ClassInfo* c = ClassOf<int64_t>();
    if (!b || !c || b->cls != c || !b->destroy) return false;
    if (out) *out = static_cast<OwnedBox<int64_t>*>(b)->value;
    return true;
}

void PushInt64(lua_State* L, int64_t v) {
    ClassInfo* c = ClassOf<int64_t>();
    if (!c) return lua_pushnumber(L, static_cast<lua_Number>(v));
    HostStack<int64_t>::Push(L, v);
}

namespace {

int64_t Wrap(uint64_t v) {
    return static_cast<int64_t>(v);
}

int64_t Parse(const std::string& s) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (b == e || ec != std::errc() || p != e)
        throw std::invalid_argument("int64.new: not a decimal integer: " + s);
    return v;
}

std::string Text(const LuaValue& v) {
    switch (v.GetType()) {
        case LuaValue::Type::Int64:
            return std::to_string(v.AsInt64());
        case LuaValue::Type::Text:
        case LuaValue::Type::Bytes:
            return v.AsString();
        case LuaValue::Type::Number: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.14g", v.AsNumber());
            return buf;
        }
        default:
            throw std::invalid_argument("attempt to concatenate an int64 with a non-string value");
    }
}

}  // namespace

// Published once per state, before anything else can push an int64.
void PublishInt64Class(LuaState& state) {
    // clang-format off
    state.Class<int64_t>("int64")
        // int64.new(x): from a number (truncated, saturated), an int64, or a decimal text.
        .Static("new", [](int64_t v) { return v; }, [](const std::string& s) { return Parse(s); })
        // int64.tonumber(x): the nearest Lua number.
        .Static("tonumber", [](int64_t v) { return static_cast<double>(v); })
        // int64.isint64(x)
        .Static("isint64", [](const LuaValue& v) { return v.GetType() == LuaValue::Type::Int64; })
        .Constant("max", std::numeric_limits<int64_t>::max())
        .Constant("min", std::numeric_limits<int64_t>::min())
        // i:ToNumber(), i:ToString(), i:Equals(x) (x an int64 or a number)
        .Method("ToNumber", [](int64_t self) { return static_cast<double>(self); })
        .Method("ToString", [](int64_t self) { return std::to_string(self); })
        .Method("Equals", [](int64_t self, int64_t other) { return self == other; })
        // Arithmetic wraps around like the host's; division truncates toward zero.
        .Meta("__add", [](int64_t a, int64_t b) { return Wrap(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); })
        .Meta("__sub", [](int64_t a, int64_t b) { return Wrap(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); })
        .Meta("__mul", [](int64_t a, int64_t b) { return Wrap(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); })
        .Meta("__div", [](int64_t a, int64_t b) {
            if (b == 0) throw std::domain_error("int64 division by zero");
            if (b == -1) return Wrap(0 - static_cast<uint64_t>(a));
            return a / b;
        })
        // The remainder takes the sign of the divisor, as Lua's % does.
        .Meta("__mod", [](int64_t a, int64_t b) {
            if (b == 0) throw std::domain_error("int64 modulo by zero");
            if (b == -1) return int64_t{0};
            int64_t r = a % b;
            if (r != 0 && ((r < 0) != (b < 0))) r += b;
            return r;
        })
        .Meta("__unm", [](int64_t a, int64_t) { return Wrap(0 - static_cast<uint64_t>(a)); })
        .Meta("__eq", [](int64_t a, int64_t b) { return a == b; })
        .Meta("__lt", [](int64_t a, int64_t b) { return a < b; })
        .Meta("__le", [](int64_t a, int64_t b) { return a <= b; })
        .Meta("__concat", [](const LuaValue& a, const LuaValue& b) { return Text(a) + Text(b); })
        .ToString([](const int64_t& v) { return std::to_string(v); });
    // clang-format on
}

}  // namespace gh::detail
