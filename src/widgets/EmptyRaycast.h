#pragma once
#include "engine/ui/Graphic.h"

namespace gh {

// An invisible graphic: it draws nothing, but with `raycastTarget` on it still takes the pointer over
// its rectangle, so an area can receive touches without showing anything.
class EmptyRaycast : public MaskableGraphic {
    GH_OBJECT(EmptyRaycast, MaskableGraphic)

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace gh
