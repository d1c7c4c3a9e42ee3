/*
 * Holds two colour forms and converts between them: float components for arithmetic, bytes for
 * storage. The Color operators work on each component, alpha included, and don't clamp, so sums
 * may leave 0..1. Color32::From is where such values are brought back into range.
 */
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/math/Mathf.h"

namespace gh {

// A linear colour with components in 0..1.
struct Color {
    // Alpha starts at 1, so a default colour is opaque black, unlike clear().
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too: white() * 0.5f is half transparent as well as grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

// An 8-bit-per-channel colour, as stored in textures.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // Clamping comes before the cast because a float outside a byte's range has no defined
    // conversion. A component of 1.2 gives 255, and 0.5 gives 127.5, which rounds to 128.
    static Color32 From(Color c) {
        // Nearest integer, halves to even.
        auto q = [](float v) { return static_cast<uint8_t>(std::nearbyint(Mathf::Clamp01(v) * 255.0f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace gh
