#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace gh {

void RenderPipeline::RenderFrame() {
    if (Renderer::EnabledRenderers().empty()) return;
    std::vector<Camera*> cams = Camera::allCameras();
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    std::vector<Ref<Camera>> order(cams.begin(), cams.end());
    for (const Ref<Camera>& c : order)
        if (c && c->isActiveAndEnabled()) c->Render();
}

}  // namespace gh
