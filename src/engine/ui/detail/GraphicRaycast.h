#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/RaycastResult.h"

namespace gh {
class Canvas;
}

namespace gh::detail {

// Appends the graphics of `canvas` (a root canvas) under the screen point, unsorted, with their
// drawing order in `depth`.
void RaycastCanvas(Canvas* canvas, Vector2 screenPoint, std::vector<RaycastResult>& out);

}  // namespace gh::detail
