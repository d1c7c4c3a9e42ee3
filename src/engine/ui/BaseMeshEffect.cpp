/*
 * Marks the graphic's vertices dirty when an effect is enabled or disabled; an object without a
 * graphic is left alone.
 */
#include "engine/ui/BaseMeshEffect.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace gh {

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace gh
