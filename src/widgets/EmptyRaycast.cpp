/*
 * Clears the mesh and adds no vertices, so nothing is drawn.
 */
#include "widgets/EmptyRaycast.h"

#include "engine/ui/VertexHelper.h"

namespace gh {

void EmptyRaycast::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
}

}  // namespace gh
