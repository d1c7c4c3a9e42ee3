/*
 * Steps one shared four-word state through Next, from which every Range and value() result is
 * drawn. Each draw therefore shifts all later ones.
 */
#include "engine/math/Random.h"

namespace gh {

void Random::InitState(uint32_t seed) {
    // Spread the seed over the state with the standard 1812433253 multiplier recurrence.
    s_x = seed;
    s_y = s_x * 1812433253u + 1;
    s_z = s_y * 1812433253u + 1;
    s_w = s_z * 1812433253u + 1;
}

uint32_t Random::Next() {
    uint32_t t = s_x ^ (s_x << 11);
    s_x = s_y;
    s_y = s_z;
    s_z = s_w;
    s_w = s_w ^ (s_w >> 19) ^ (t ^ (t >> 8));
    return s_w;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracting in 64 bits avoids int overflow: the full int range has a span of 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::value() {
    // Keeps 23 bits, which a float holds exactly.
    return static_cast<float>(Next() & 0x7FFFFF) / static_cast<float>(0x7FFFFF);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

}  // namespace gh
