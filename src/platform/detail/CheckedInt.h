#pragma once
#include <cstdint>

#include "bind/LuaArgs.h"

namespace gh::detail {

// A 32-bit parameter from a script, checked instead of saturated: a number (or int64 object) whose
// value, truncated toward zero, lies in the type's range. Anything else (another type, NaN, a value
// below or above the range) is std::invalid_argument naming the member and the parameter.
uint32_t CheckedUInt32(const LuaScalar& v, const char* member, const char* param);
int32_t CheckedInt32(const LuaScalar& v, const char* member, const char* param);

}  // namespace gh::detail
