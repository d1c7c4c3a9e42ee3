/*
 * Places the view in two layers: the rig transform takes the position and angles, while the child
 * camera's local position or orthographic size takes the distance. Both set-ups end in SetUp,
 * whose projection step records the rest values that ShakeRoutine swings around, so a shake relies
 * on a set-up made before it. While a followed entity lives, Update overwrites the rig's position
 * each frame and leaves its angles alone.
 */
#include "scene/EntityCamera.h"

#include <cmath>
#include <stdexcept>

#include "core/Yielders.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {
constexpr float kShakeSeconds = 2;
constexpr float kGroundDistance = 10000;
}  // namespace

gh::Camera& EntityCamera::RequireCamera() const {
    gh::Camera* c = Camera.Get();
    if (!c) throw std::invalid_argument("EntityCamera: the rig has no Camera");
    return *c;
}

Transform* EntityCamera::Rig() const {
    Transform* t = m_thisTrans.Get();
    return t ? t : transform();
}

void EntityCamera::SetCameraData(SceneObject* entity, float yoffset, int projectionType, float downAngle,
                                 float rotateAngle, float distance) {
    if (!Object::IsLive(entity)) throw std::invalid_argument("EntityCamera.SetCameraData: the entity is nil");
    RequireCamera();
    m_entityTrans = entity->transform();
    m_offset = {0, yoffset, 0};
    SetUp(projectionType, downAngle, rotateAngle, distance);
}

void EntityCamera::SetCameraData(float x, float y, float z, int projectionType, float downAngle,
                                 float rotateAngle, float distance) {
    RequireCamera();
    Rig()->SetPosition({x, y, z});
    SetUp(projectionType, downAngle, rotateAngle, distance);
}

void EntityCamera::SetUp(int projectionType, float downAngle, float rotateAngle, float distance) {
    m_CameraDistance = distance;
    Rig()->SetLocalEulerAngles({downAngle, rotateAngle, 0});
    // SetCameraProjectionType returns early on an equal type, so the else branch is what makes a
    // new distance take effect when only the distance changed.
    if (projectionType != m_projectionType)
        SetCameraProjectionType(projectionType);
    else
        ApplyProjection(RequireCamera());
}

void EntityCamera::SetCameraProjectionType(int type) {
    if (type == m_projectionType) return;
    // Fetched before the type is stored: if this throws, the old type stays, and a later call with
    // the same type still switches the camera.
    gh::Camera& camera = RequireCamera();
    m_projectionType = type;
    camera.orthographic = type == 1;
    ApplyProjection(camera);
}

void EntityCamera::ApplyProjection(gh::Camera& camera) {
    Transform* t = camera.transform();
    if (camera.orthographic) {
        camera.orthographicSize = m_CameraDistance;
        camera.nearClipPlane = -15;
        camera.farClipPlane = 15;
        // Orthographic size sets the zoom, so the camera can sit right on the rig; the negative
        // near plane keeps things up to 15 units behind it visible.
        t->SetLocalPosition(Vector3::zero());
    } else {
        Vector3 p = t->localPosition();
        // Only z is replaced: a distance of 12 puts the camera at local z -12, behind the rig
        // along its forward axis.
        t->SetLocalPosition({p.x, p.y, -m_CameraDistance});
    }
    m_cameraDefaultPos = t->localPosition();
    m_cameraDefaultSize = camera.orthographicSize;
}

void EntityCamera::Shake(float x, float y, float z) {
    m_forcePower = {-x, -y, -z};
    // Two shakes running at once would both decay the shared m_forcePower and both write the
    // camera, so the old one ends first.
    StopAllRoutines();
    StartRoutine(ShakeRoutine());
}

Routine EntityCamera::ShakeRoutine() {
    float elapsed = 0;
    co_await Yielders::EndOfFrame();
    while (true) {
        const float dt = Time::deltaTime();
        elapsed += dt;
        // Takes 5 x dt of the remaining force away: at dt 0.02 a tenth goes each frame, so 1
        // becomes 0.9, then 0.81. The clamp stops a frame longer than 0.2 s from pushing the force
        // past zero.
        m_forcePower += (Vector3::zero() - m_forcePower) * Mathf::Clamp01(dt * 5);
        const float c = std::cos(80 * Time::time());
        // Looked up again each frame because the camera may be destroyed between waits; the
        // shake's time runs on without it.
        if (gh::Camera* camera = Camera.Get()) {
            if (camera->orthographic)
                camera->orthographicSize = m_cameraDefaultSize + c * m_forcePower.z;
            else
                camera->transform()->SetLocalPosition(m_cameraDefaultPos + m_forcePower * c);
        }
        if (elapsed >= kShakeSeconds) break;
        co_await Yielders::EndOfFrame();
    }
}

Vector3 EntityCamera::ScreenPointToWorldPoint(Vector2 screenPoint) const {
    Ray ray = RequireCamera().ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    RaycastHit hit;
    if (Physics::Raycast(ray, hit, kGroundDistance, LayerMask::GetMask({"Ground"}))) return hit.point;
    return Vector3::zero();
}

void EntityCamera::Start() {
    m_thisTrans = transform();
}

void EntityCamera::Update() {
    if (Transform* entity = m_entityTrans.Get()) Rig()->SetPosition(entity->position() + m_offset);
}

}  // namespace gh
