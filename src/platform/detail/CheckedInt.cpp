/*
 * Turns a script value into a 32-bit integer or throws std::invalid_argument. Both public
 * functions hand their type's limits to one int64 range check, and since that covers either range
 * in full, the final narrowing cast cannot change the value.
 */
#include "platform/detail/CheckedInt.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace gh::detail {

namespace {

// The value truncated toward zero when it lies in [lo, hi]; otherwise the error of the member.
int64_t InRange(const LuaScalar& v, int64_t lo, int64_t hi, const char* member, const char* param) {
    // Builds the exception without throwing it, so each case keeps a visible throw and cannot fall
    // through to the next.
    auto fail = [&](const std::string& got) {
        return std::invalid_argument(std::string(member) + ": " + param + " must be a number in " +
                                     std::to_string(lo) + " .. " + std::to_string(hi) + " (got " + got + ")");
    };
    switch (v.kind) {
        case LuaScalar::Kind::Int64:
            if (v.int64 < lo || v.int64 > hi) throw fail(std::to_string(v.int64));
            return v.int64;
        case LuaScalar::Kind::UInt64:
            // The signs of the limits are tested before the casts: a negative lo cast to uint64_t
            // would become huge and reject every value.
            if (hi < 0 || v.uint64 > static_cast<uint64_t>(hi) ||
                (lo > 0 && v.uint64 < static_cast<uint64_t>(lo)))
                throw fail(std::to_string(v.uint64));
            return static_cast<int64_t>(v.uint64);
        case LuaScalar::Kind::Number: {
            // Compared as doubles before any conversion; NaN fails both comparisons.
            const double t = std::trunc(v.number);
            if (!(v.number >= static_cast<double>(lo) && t <= static_cast<double>(hi))) {
                char text[40];
                // 17 significant digits identify a double exactly, and the longest such text fits
                // the buffer.
                std::snprintf(text, sizeof text, "%.17g", v.number);
                throw fail(text);
            }
            // Fractions are dropped: 7.9 gives 7, and 4294967295.9 still passes as 4294967295.
            return static_cast<int64_t>(t);
        }
        case LuaScalar::Kind::Nil:
            throw fail("nil");
        case LuaScalar::Kind::Boolean:
            throw fail(v.boolean ? "true" : "false");
        case LuaScalar::Kind::Text:
            throw fail("a string");
        default:
            // For the remaining kinds the scalar's own text goes into the message.
            throw fail(v.text);
    }
}

}  // namespace

uint32_t CheckedUInt32(const LuaScalar& v, const char* member, const char* param) {
    return static_cast<uint32_t>(InRange(v, 0, UINT32_MAX, member, param));
}

int32_t CheckedInt32(const LuaScalar& v, const char* member, const char* param) {
    return static_cast<int32_t>(InRange(v, INT32_MIN, INT32_MAX, member, param));
}

}  // namespace gh::detail
