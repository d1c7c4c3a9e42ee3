#pragma once

namespace gh {

// The player's render step, after LateUpdate: every enabled camera of an active object renders once,
// lowest depth first (cameras of equal depth in hierarchy order). Nothing happens while no renderer
// is enabled, so a scene of UI alone costs nothing here.
class RenderPipeline {
public:
    // The render step (a row of the engine's service list).
    static void RenderFrame();
};

}  // namespace gh
