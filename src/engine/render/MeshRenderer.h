#pragma once
#include "engine/render/Renderer.h"

namespace gh {

// A renderer of the mesh in its object's mesh slot (MeshFilter).
class MeshRenderer : public Renderer {
    GH_OBJECT(MeshRenderer, Renderer)
};

}  // namespace gh
