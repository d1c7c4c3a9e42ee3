#pragma once
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Space.h"
#include "engine/scene/Transform.h"

namespace gh {

// Spins its object at a constant rate: every frame by the Euler angles RotateAxis x Speed x the
// frame's scaled time (degrees), in the world's or the object's own space.
class RotateSelf : public Behaviour {
    GH_OBJECT(RotateSelf, Behaviour)
public:
    Vector3 RotateAxis;
    float Speed = 0;
    Space RelativeTo = Space::World;

    template <class B>
    static void Reflect(B& t) {
        t.Field("RotateAxis", &RotateSelf::RotateAxis)
            .Field("Speed", &RotateSelf::Speed)
            .Field("RelativeTo", &RotateSelf::RelativeTo);
    }

protected:
    void Start() override;
    void Update() override;

private:
    Ref<Transform> m_trans;
};

}  // namespace gh
