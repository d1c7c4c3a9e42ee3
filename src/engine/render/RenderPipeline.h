#pragma once
#include "engine/render/CameraRender.h"

namespace gh {

class Camera;

// The render pass. Each frame, in the player's render step after LateUpdate, every enabled camera of
// an active object renders once, lowest depth first (cameras of equal depth in hierarchy order).
// Nothing happens while no renderer is enabled, so a scene of UI alone costs nothing here.
//
// A camera's render (Draw) finds the renderers it sees: enabled renderers of active objects on a
// layer of its culling mask (the headless renderer does no frustum culling), and for each tells every
// "about to render" receiver (WillRenderObjectReceiver) on the renderer's object, with
// Camera::current() naming the camera. Then it clears its target texture (clearing to a colour or
// the skybox fills it with the background colour) and returns what it rendered with.
class RenderPipeline {
public:
    // The render step (a row of the engine's service list).
    static void RenderFrame();
    // One camera's render (Camera::Render calls this with the camera current).
    static CameraRender Draw(Camera& camera);
    // Forgets the render state the engine keeps between frames: the lightmap list and mode, the
    // render and quality settings, the low-level render state.
    static void Reset();
};

}  // namespace gh
