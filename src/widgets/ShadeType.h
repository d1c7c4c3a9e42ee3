#pragma once
#include <cstdint>

namespace gh {

// The shape a radar chart draws. Only the pentagon is drawn.
enum class ShadeType : int32_t { Pentagon = 0, Hexagon = 1 };

}  // namespace gh
