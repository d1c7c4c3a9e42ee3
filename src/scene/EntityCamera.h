#pragma once
#include "engine/loop/Routine.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class SceneObject;
class Transform;

// The camera rig of the 3D scenes: the rig object carries this component and its camera sits on a
// child object, so the rig's position and rotation place the view and the camera's local position
// sets the viewing distance. Scripts set the rig up to follow an entity at a height or to stand at a
// point, pick an orthographic (type 1) or perspective (any other type) projection, shake the view and
// turn screen points into points on the ground (the colliders of the layer "Ground").
//
// Set-ups store the distance, turn the rig to (downAngle, rotateAngle, 0) degrees and then apply the
// projection: a changed type switches the camera first; an unchanged one re-applies the placement,
// so the shake's rest values always come from the latest set-up. A set-up without an entity to follow
// or without a camera is refused with std::invalid_argument before anything changes.
//
// Every frame (Update) a followed entity that is alive places the rig at its position plus the
// height offset; a fixed-point set-up therefore holds only until the next frame while an entity is
// followed. The shake runs at the end of each frame for 2 s of scaled time.
class EntityCamera : public Behaviour {
    GH_OBJECT(EntityCamera, Behaviour)
public:
    Ref<gh::Camera> Camera;
    Ref<Transform> m_entityTrans;
    Ref<Transform> m_thisTrans;
    Vector3 m_cameraDefaultPos;
    float m_cameraDefaultSize = 0;
    Vector3 m_forcePower;
    int m_projectionType = 0;
    Vector3 m_offset;
    float m_CameraDistance = 0;

    template <class B>
    static void Reflect(B& t) {
        t.Field("Camera", &EntityCamera::Camera);
    }

    // Follows `entity` at (0, yoffset, 0) above it.
    void SetCameraData(SceneObject* entity, float yoffset, int projectionType, float downAngle,
                       float rotateAngle, float distance);
    // Puts the rig at the world point (x, y, z); an entity followed before is still followed.
    void SetCameraData(float x, float y, float z, int projectionType, float downAngle, float rotateAngle,
                       float distance);
    // Nothing for the current type; otherwise switches the camera and applies the projection set-up
    // (std::invalid_argument without a camera).
    void SetCameraProjectionType(int type);
    // Shakes with amplitude (x, y, z), decaying, for 2 s; a running shake is replaced. Orthographic
    // cameras shake their size by z, perspective ones their local position by all three.
    void Shake(float x, float y, float z);
    // The point of the "Ground" colliders under a screen point (pixels), within 10000 units; (0, 0, 0)
    // when the ray meets none.
    Vector3 ScreenPointToWorldPoint(Vector2 screenPoint) const;

    void Start() override;
    void Update() override;

private:
    gh::Camera& RequireCamera() const;
    // The transform that moves the rig: the one cached at start, else (before it) its own.
    Transform* Rig() const;
    // Steps shared by both set-ups once the rig stands: distance, angles, projection.
    void SetUp(int projectionType, float downAngle, float rotateAngle, float distance);
    void ApplyProjection(gh::Camera& camera);
    Routine ShakeRoutine();
};

}  // namespace gh
