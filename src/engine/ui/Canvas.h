#pragma once
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class Camera;

// The root of a UI tree. In "screen space - camera" mode it is drawn by its world camera.
class Canvas : public Behaviour {
    GH_OBJECT(Canvas, Behaviour)
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;
    float scaleFactor = 1;

    template <class B>
    static void Reflect(B& t) {
        t.Field("renderMode", &Canvas::renderMode)
            .Field("worldCamera", &Canvas::worldCamera)
            .Field("planeDistance", &Canvas::planeDistance)
            .Field("sortingOrder", &Canvas::sortingOrder);
    }
};

}  // namespace gh
