#pragma once
#include <cstdint>
#include <string_view>

namespace gh::detail {

// The animation system's numeric id of a state or parameter name: the CRC-32 (IEEE) of its UTF-8
// bytes, as a signed 32-bit integer. Equal names give equal ids in every run.
int32_t NameHash(std::string_view name);

}  // namespace gh::detail
