#pragma once

namespace gh {

// The space a rotation or a move is applied in: the world's axes or the object's own.
enum class Space { World = 0, Self = 1 };

}  // namespace gh
