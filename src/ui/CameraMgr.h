#pragma once
#include "core/ComponentSingletion.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"

namespace gh {

class Camera;

// Converts points seen by any camera (the 3D scene camera, say) into points of the window manager's
// canvas. `Camera` is for the scene or the scripts to fill; the host never sets it.
class CameraMgr : public ComponentSingletion<CameraMgr> {
    GH_OBJECT(CameraMgr, Behaviour)
public:
    Ref<gh::Camera> Camera;

    template <class B>
    static void Reflect(B& t) {
        t.Field("Camera", &CameraMgr::Camera);
    }

    // The canvas point of `pos` as `camera` sees it: its screen point through `camera`, then the local
    // point of that in the window manager's canvas through the UI camera; (0, 0) when the ray misses the
    // canvas. A missing camera is an error (std::invalid_argument).
    Vector2 WorldToCanvas(gh::Camera* camera, Vector3 pos) const;
};

}  // namespace gh
