#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace gh {

// A capsule that moves its object. Moves are not resolved against the colliders of the scene: a move
// is carried out in full and reports no collision.
class CharacterController : public Component {
    GH_OBJECT(CharacterController, Component)
public:
    // Which sides of the capsule touched something during the last move.
    enum CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

    // The capsule in the object's local space.
    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    float slopeLimit = 45;
    float stepOffset = 0.3f;

    template <class B>
    static void Reflect(B& t) {
        t.Field("center", &CharacterController::center)
            .Field("radius", &CharacterController::radius)
            .Field("height", &CharacterController::height)
            .Field("slopeLimit", &CharacterController::slopeLimit)
            .Field("stepOffset", &CharacterController::stepOffset);
    }

    // Moves the object by `motion` in world space; returns the collision flags of this move.
    int Move(Vector3 motion);
    int collisionFlags() const { return m_collisionFlags; }
    bool isGrounded() const { return (m_collisionFlags & Below) != 0; }

private:
    int m_collisionFlags = None;
};

}  // namespace gh
