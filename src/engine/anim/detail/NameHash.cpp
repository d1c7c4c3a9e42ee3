/*
 * Computes name ids one byte at a time through a 256-entry table built at compile time.
 */
#include "engine/anim/detail/NameHash.h"

#include <array>

namespace gh::detail {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

// The start value and the final inversion cancel out for an empty name, which gives 0.
int32_t NameHash(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : name) c = kTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return static_cast<int32_t>(c ^ 0xFFFFFFFFu);
}

}  // namespace gh::detail
