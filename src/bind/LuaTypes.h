#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace gh {

// Parameter and result types with a meaning of their own at the script boundary.
//
// Value rules (see docs/scripting.md):
// - Texts (std::string, std::string_view, const char*) cross as NUL-terminated UTF-8: a host text
//   "ab\0cd" reaches Lua as "ab", and a Lua string is read up to its first NUL. LuaBytes (or a member
//   published with .Bytes()) passes every byte.
// - Script numbers become integers by truncation toward zero; NaN gives 0 and values beyond the
//   integer type's range give its minimum or maximum (LuaToInteger below). Numbers beyond the range
//   of float become +-infinity.
// - 64-bit integers (int64_t, uint64_t) are int64 objects in Lua; a script number is accepted too.

// A byte string: all bytes cross, NULs included.
struct LuaBytes {
    std::string data;
    LuaBytes() = default;
    LuaBytes(std::string d) : data(std::move(d)) {}       // NOLINT: a byte string is made from bytes
    operator const std::string&() const { return data; }  // NOLINT
    bool operator==(const LuaBytes& o) const { return data == o.data; }
};

// An output parameter: takes no script argument; its value comes back as an extra result after the
// member's own result.
template <class T>
struct LuaOut {
    T value{};
    LuaOut& operator=(const T& v) {
        value = v;
        return *this;
    }
};

// A trailing variable list: takes every remaining script argument, each converted to T.
template <class T>
struct LuaVarArgs {
    std::vector<T> values;
    size_t size() const { return values.size(); }
    const T& operator[](size_t i) const { return values[i]; }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }
};

// The one rule for script numbers becoming host integers: truncation toward zero, NaN gives 0, values
// beyond the range give the type's minimum or maximum. Never undefined behaviour.
template <class I>
inline I LuaToInteger(double d) {
    static_assert(std::is_integral_v<I>);
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    // The maximum of a 64-bit type rounds up to 2^63 (or 2^64) as a double: an exclusive bound.
    constexpr double hiExclusive = sizeof(I) >= 8 ? static_cast<double>(std::numeric_limits<I>::max())
                                                  : static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
    // In range the conversion itself truncates toward zero; NaN fails both comparisons.
    if (d > lo - 1.0 && d < hiExclusive) return static_cast<I>(d);
    if (std::isnan(d)) return 0;
    return d < 0 ? std::numeric_limits<I>::min() : std::numeric_limits<I>::max();
}

inline float LuaToFloat(double d) {
    if (d > static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (d < -static_cast<double>(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace gh
