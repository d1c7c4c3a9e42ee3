/*
 * Pins a UI element to a projected world position. Init stores the camera, the transforms and the
 * offsets, then places the element; Update repeats the placement from those stored values. Until
 * Init has succeeded there is nothing to follow, and the update does nothing.
 */
#include "widgets/UIFollowWorldTransform.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"
#include "util/GameUtils.h"

namespace gh {

UIFollowWorldTransform* UIFollowWorldTransform::Get(SceneObject* obj) {
    if (!Object::IsLive(obj)) throw std::invalid_argument("UIFollowWorldTransform.Get: the object is nil");
    if (auto* f = obj->GetComponent<UIFollowWorldTransform>()) return f;
    return obj->AddComponent<UIFollowWorldTransform>();
}

void UIFollowWorldTransform::Init(Camera* c, Transform* worldTrans, Vector3 worldOffset, Vector2 uiOffset) {
    Transform* parent = transform()->parent();
    auto* parentRect = parent ? parent->As<RectTransform>() : nullptr;
    // This test comes before the argument checks, so an element that cannot follow removes its
    // component even when the camera or target is null, without throwing.
    if (!parentRect) {
        Object::Destroy(this);
        return;
    }
    if (!Object::IsLive(c)) throw std::invalid_argument("UIFollowWorldTransform.Init: the camera is nil");
    if (!Object::IsLive(worldTrans))
        throw std::invalid_argument("UIFollowWorldTransform.Init: the transform to follow is nil");
    m_thisTransform = transform();
    m_camera = c;
    m_ParentRect = parentRect;
    m_followTransform = worldTrans;
    m_worldOffset = worldOffset;
    m_uiOffset = uiOffset;
    // Placing the element now avoids leaving it at its old position until the next update.
    Follow();
}

void UIFollowWorldTransform::Follow() {
    Transform* followed = m_followTransform.Get();
    Transform* self = m_thisTransform.Get();
    Camera* cam = m_camera.Get();
    RectTransform* parent = m_ParentRect.Get();
    // The references are resolved anew on each call, because any of these objects may be destroyed
    // between frames.
    if (!followed || !self || !cam || !parent) return;
    const Vector2 q = GameUtils::World2UILocalPosition(cam, parent, followed->position() + m_worldOffset);
    self->SetLocalPosition({q.x + m_uiOffset.x, q.y + m_uiOffset.y, 0});
}

void UIFollowWorldTransform::Update() {
    Follow();
}

}  // namespace gh
