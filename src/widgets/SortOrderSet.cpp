/*
 * Copies Order to the object's Renderer when Set is called, if it has one.
 */
#include "widgets/SortOrderSet.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace gh {

void SortOrderSet::Set() {
    if (auto* r = GetComponent<Renderer>()) r->sortingOrder = Order;
}

}  // namespace gh
