/*
 * Passes a UI rectangle's world bounds to the materials of the particle systems beneath it. It
 * runs once at start, so moving or resizing the element later leaves the bounds unchanged.
 */
#include "widgets/UIParticleMask.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"

namespace gh {

void UIParticleMask::Start() {
    auto* rect = transform()->As<RectTransform>();
    if (!rect) return;
    std::vector<ParticleSystem*> systems = gameObject()->GetComponentsInChildren<ParticleSystem>();
    rect->GetWorldCorners(cornerstemp);
    // The element's own rectangle (not grown to take in the world origin), lower corner first.
    const Vector3 bl = cornerstemp[0], tr = cornerstemp[2];
    // Entries 0 and 2 are opposite corners. Taking the minimum and maximum keeps the bounds
    // ordered when the element is flipped: x values 3 and -1 give -1 as the minimum and 3 as the
    // maximum.
    corners[0] = {std::min(bl.x, tr.x), std::min(bl.y, tr.y), bl.z};
    corners[2] = {std::max(bl.x, tr.x), std::max(bl.y, tr.y), tr.z};
    for (ParticleSystem* ps : systems) {
        auto* r = ps->GetComponent<ParticleSystemRenderer>();
        Material* mat = r ? r->material() : nullptr;
        if (!mat) continue;
        mat->SetFloat("_MinX", corners[0].x);
        mat->SetFloat("_MinY", corners[0].y);
        mat->SetFloat("_MaxX", corners[2].x);
        mat->SetFloat("_MaxY", corners[2].y);
    }
}

}  // namespace gh
