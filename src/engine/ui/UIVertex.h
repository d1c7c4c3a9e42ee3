#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace gh {

// One vertex of a UI mesh, in the graphic's local space.
struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    Vector2 uv1;
    Vector3 normal{0, 0, -1};

    static UIVertex Make(Vector3 p, Color32 c, Vector2 uv) {
        UIVertex v;
        v.position = p;
        v.color = c;
        v.uv0 = uv;
        return v;
    }
};

}  // namespace gh
