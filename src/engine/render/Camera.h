#pragma once
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// A camera: projection settings and the culling mask. The math of projections and screen conversions
// lives with the rendering data.
class Camera : public Behaviour {
    GH_OBJECT(Camera, Behaviour)
public:
    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0};
    Rect rect{0, 0, 1, 1};

    template <class B>
    static void Reflect(B& t) {
        t.Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("depth", &Camera::depth)
            .Field("cullingMask", &Camera::cullingMask)
            .Field("backgroundColor", &Camera::backgroundColor);
    }
};

}  // namespace gh
