#pragma once
#include <cstdint>

namespace gh {

// The engine's random generator (xorshift128). Seeded with a fixed value at start, so headless runs
// repeat exactly; InitState reseeds.
class Random {
public:
    static void InitState(uint32_t seed);
    // [min, max) for integers; max <= min gives min.
    static int Range(int min, int max);
    // [min, max] for floats.
    static float Range(float min, float max);
    // [0, 1]
    static float value();

private:
    static uint32_t Next();
    static inline uint32_t s_x = 123456789, s_y = 362436069, s_z = 521288629, s_w = 88675123;
};

}  // namespace gh
