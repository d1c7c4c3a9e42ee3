#pragma once

namespace gh {

// The player's render step, after LateUpdate: every enabled camera of an active object renders once,
// lowest depth first (cameras of equal depth in hierarchy order). Nothing happens while no renderer
// is enabled, so a scene of UI alone costs nothing here.
class RenderPipeline {
public:
    // Joins the player's render step; once per process.
    static void Install();
    static void RenderFrame();
};

}  // namespace gh
