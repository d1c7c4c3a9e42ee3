#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/VertexHelper.h"

namespace gh {

class Graphic;

// A component that rewrites the mesh of the graphic on its object after the graphic has built it.
// Effects run in component order on every rebuild; an effect that is disabled or on an inactive
// object should leave the mesh as it is (IsActive()).
class BaseMeshEffect : public Behaviour {
    GH_OBJECT(BaseMeshEffect, Behaviour)
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

    Graphic* graphic() const;
    bool IsActive() const { return isActiveAndEnabled(); }

    // Turning the effect on or off changes the graphic's mesh.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace gh
