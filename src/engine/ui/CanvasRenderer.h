#pragma once
#include "engine/scene/Component.h"

namespace gh {

// Marks an object whose graphic is drawn by the canvas. The graphic keeps its own mesh (Graphic::mesh);
// this component carries the per-object draw settings.
class CanvasRenderer : public Component {
    GH_OBJECT(CanvasRenderer, Component)
public:
    bool cull = false;
    template <class B>
    static void Reflect(B& t) {
        t.Field("cull", &CanvasRenderer::cull);
    }
};

}  // namespace gh
