// Transforms, layers and layout of GameUtils.
#include <stdexcept>
#include <string>

#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui/WindowMgr.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

// Returns the object it checked, so a call can be chained straight onto it. The member name goes
// into the message, which lets a script author see which call got the nil or destroyed object.
template <class T>
T* Require(T* obj, const char* member, const char* what = "the object") {
    if (!Object::IsLive(obj))
        throw std::invalid_argument(std::string("GameUtils.") + member + ": " + what +
                                    " is nil or destroyed");
    return obj;
}

// Lets the SceneObject overloads hand over to their Transform twins. The check has to come before
// transform() is called, and the twin then checks the transform again under the same member name.
Transform* TransformOf(SceneObject* go, const char* member) {
    return Require(go, member)->transform();
}

// The type is tested before the static_cast, which checks nothing itself. A plain Transform throws
// here, unlike in LuaExtensions, whose anchor setters skip it.
RectTransform* RectOf(Transform* trans, const char* member) {
    Require(trans, member);
    if (!trans->Is<RectTransform>())
        throw std::invalid_argument(std::string("GameUtils.") + member + ": " + trans->GetName() +
                                    " has no RectTransform");
    return static_cast<RectTransform*>(trans);
}

// Writes the results only once the vector has been read, so when a getter throws, the caller's x,
// y and z keep their values.
void Split(Vector3 v, float& x, float& y, float& z) {
    x = v.x;
    y = v.y;
    z = v.z;
}

// The rotation that turns `from` onto `to` along the shortest arc (both normalised first).
Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f = from.Normalized(), t = to.Normalized();
    // A vector without length has no direction, so there is nothing to turn and the identity is
    // returned.
    if (f.SqrMagnitude() == 0 || t.SqrMagnitude() == 0) return Quaternion::identity();
    float d = Vector3::Dot(f, t);
    if (d > 1 - 1e-6f) return Quaternion::identity();
    // Near -1 both the cross product and 1 + d approach zero, and the formula at the end would
    // normalise almost nothing.
    if (d < -1 + 1e-6f) {
        // Opposite directions: half a turn about any axis across `from`.
        Vector3 axis = Vector3::Cross(f, Vector3::right());
        // When `from` itself lies along the right axis, the first cross product vanishes; forward
        // is then certainly not parallel to it.
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(f, Vector3::forward());
        return Quaternion::AngleAxis(180, axis);
    }
    // The cross product has length sin(a) and 1 + d is 1 + cos(a), which after normalising are the
    // sine and cosine of half the angle. At 90 degrees d is 0 and the parts 1 and 1 become 0.707
    // each, so no trigonometric call is needed.
    Vector3 c = Vector3::Cross(f, t);
    return Quaternion(c.x, c.y, c.z, 1 + d).Normalized();
}

// Goes down the whole subtree, not just to the direct children, and skips dead ones. Without
// includeChild only the object itself changes.
void SetLayerTree(SceneObject* go, int layer, bool includeChild) {
    go->SetLayer(layer);
    if (!includeChild) return;
    for (Transform* child : go->transform()->Children())
        if (Object::IsLive(child)) SetLayerTree(child->gameObject(), layer, true);
}

}  // namespace

// ---- Copying, components and layers

SceneObject* GameUtils::CopyUITemplate(SceneObject* forCopy, Transform* parent) {
    Require(forCopy, "CopyUITemplate", "forCopy");
    SceneObject* copy = SceneObject::Instantiate(forCopy);
    // A copy whose own hooks destroyed it is gone already.
    if (!Object::IsLive(copy)) return nullptr;
    // A missing or dead parent is no error in this overload: the copy just stays where Instantiate
    // put it.
    if (Object::IsLive(parent)) copy->transform()->SetParent(parent, false);
    // Set after the parenting, so the copy ends with a local scale of one under its new parent,
    // whatever scale the template had.
    copy->transform()->SetLocalScale(Vector3::one());
    return copy;
}

// Here the parent is required: a nil or destroyed one throws before anything is copied, while the
// Transform overload accepts it.
SceneObject* GameUtils::CopyUITemplate(SceneObject* forCopy, SceneObject* parent) {
    return CopyUITemplate(forCopy,
                          TransformOf(Require(parent, "CopyUITemplate", "parent"), "CopyUITemplate"));
}

// Goes through screen space in two steps: the given camera projects the world point, then the
// window manager's UI camera maps that screen point into the rect. The depth of the projected
// point is dropped in between.
Vector2 GameUtils::World2UILocalPosition(Camera* c, RectTransform* rect, Vector3 worldPoint) {
    Require(c, "World2UILocalPosition", "the camera");
    Require(rect, "World2UILocalPosition", "the rect");
    Vector3 screen = c->WorldToScreenPoint(worldPoint);
    Vector2 local;
    RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y},
                                                             WindowMgr::Instance()->UICamera.Get(), local);
    return local;
}

// Looks for the component first and adds it when there is none, so the call can change the object.
// It never returns null: if adding fails too, it throws.
Component* GameUtils::GetComponent(const TypeInfo& t, SceneObject* go) {
    Require(go, "GetComponent");
    if (Component* c = go->GetComponent(t)) return c;
    if (Component* c = go->AddComponent(t)) return c;
    throw std::invalid_argument(std::string("GameUtils.GetComponent: ") + t.name + " cannot be added");
}

void GameUtils::SetLayer(SceneObject* go, const std::string& layerName, bool includeChild) {
    Require(go, "SetLayer");
    int layer = LayerMask::NameToLayer(layerName);
    // An unknown name gives a negative index. It is refused before the tree is walked, so no
    // object is left with a changed layer.
    if (layer < 0) throw std::out_of_range("GameUtils.SetLayer: no layer is named '" + layerName + "'");
    SetLayerTree(go, layer, includeChild);
}

void GameUtils::SetLayer(SceneObject* go, int32_t layerIndex, bool includeChild) {
    Require(go, "SetLayer");
    // Checked here because the index comes straight from the caller; the named overload gets its
    // index from LayerMask instead.
    if (layerIndex < 0 || layerIndex >= LayerMask::kLayerCount)
        throw std::out_of_range("GameUtils.SetLayer: layer " + std::to_string(layerIndex) +
                                " is outside 0..31");
    SetLayerTree(go, layerIndex, includeChild);
}

// Adds a controller on each call without looking for an existing one. Move depends on such a
// component and does not create it.
void GameUtils::AddChararcterController(Transform* go) {
    Require(go, "AddChararcterController");
    auto* cc = go->gameObject()->AddComponent<CharacterController>();
    cc->center = {0, 0.7f, 0};
    cc->radius = 0.3f;
    cc->height = 1.2f;
}

void GameUtils::Move(Transform* go, float x, float y, float z) {
    Require(go, "Move");
    auto* cc = go->gameObject()->GetComponent<CharacterController>();
    // A transform without a controller throws instead of being moved directly;
    // AddChararcterController can supply one beforehand.
    if (!cc) throw std::invalid_argument("GameUtils.Move: " + go->GetName() + " has no CharacterController");
    cc->Move({x, y, z});
}

// ---- Transform values

void GameUtils::GetPosition(SceneObject* go, float& x, float& y, float& z) {
    GetPosition(TransformOf(go, "GetPosition"), x, y, z);
}
// Reads the world position; GetLocalPosition below gives the one relative to the parent.
void GameUtils::GetPosition(Transform* trans, float& x, float& y, float& z) {
    Split(Require(trans, "GetPosition")->position(), x, y, z);
}
void GameUtils::SetPosition(SceneObject* go, float x, float y, float z) {
    SetPosition(TransformOf(go, "SetPosition"), x, y, z);
}
void GameUtils::SetPosition(Transform* trans, float x, float y, float z) {
    Require(trans, "SetPosition")->SetPosition({x, y, z});
}
void GameUtils::SetPosition(Transform* trans, Vector3 position) {
    Require(trans, "SetPosition")->SetPosition(position);
}

void GameUtils::GetLocalPosition(SceneObject* go, float& x, float& y, float& z) {
    GetLocalPosition(TransformOf(go, "GetLocalPosition"), x, y, z);
}
void GameUtils::GetLocalPosition(Transform* trans, float& x, float& y, float& z) {
    Split(Require(trans, "GetLocalPosition")->localPosition(), x, y, z);
}
void GameUtils::SetLocalPosition(SceneObject* go, float x, float y, float z) {
    SetLocalPosition(TransformOf(go, "SetLocalPosition"), x, y, z);
}
void GameUtils::SetLocalPosition(Transform* trans, float x, float y, float z) {
    Require(trans, "SetLocalPosition")->SetLocalPosition({x, y, z});
}

void GameUtils::GetLocalScale(SceneObject* go, float& x, float& y, float& z) {
    GetLocalScale(TransformOf(go, "GetLocalScale"), x, y, z);
}
void GameUtils::GetLocalScale(Transform* trans, float& x, float& y, float& z) {
    Split(Require(trans, "GetLocalScale")->localScale(), x, y, z);
}
void GameUtils::SetLocalScale(SceneObject* go, float x, float y, float z) {
    SetLocalScale(TransformOf(go, "SetLocalScale"), x, y, z);
}
void GameUtils::SetLocalScale(Transform* trans, float x, float y, float z) {
    Require(trans, "SetLocalScale")->SetLocalScale({x, y, z});
}

void GameUtils::GetEulerAngle(SceneObject* go, float& x, float& y, float& z) {
    GetEulerAngle(TransformOf(go, "GetEulerAngle"), x, y, z);
}
// The angles are local, although the name does not say so, while GetPosition is in world space.
// SetEulerAngle writes the same local angles, so the two fit together.
void GameUtils::GetEulerAngle(Transform* trans, float& x, float& y, float& z) {
    Split(Require(trans, "GetEulerAngle")->localEulerAngles(), x, y, z);
}
void GameUtils::SetEulerAngle(SceneObject* go, float x, float y, float z) {
    SetEulerAngle(TransformOf(go, "SetEulerAngle"), x, y, z);
}
void GameUtils::SetEulerAngle(Transform* trans, float x, float y, float z) {
    Require(trans, "SetEulerAngle")->SetLocalEulerAngles({x, y, z});
}
// Does the same as SetEulerAngle on a Transform: the three values are local Euler angles, not
// parts of a quaternion.
void GameUtils::SetRotation(Transform* go, float x, float y, float z) {
    Require(go, "SetRotation")->SetLocalEulerAngles({x, y, z});
}

void GameUtils::SetAnchoredPosition(SceneObject* go, float x, float y) {
    SetAnchoredPosition(TransformOf(go, "SetAnchoredPosition"), x, y);
}
// Works only on a RectTransform; RectOf throws for any other kind of transform.
void GameUtils::SetAnchoredPosition(Transform* trans, float x, float y) {
    RectOf(trans, "SetAnchoredPosition")->SetAnchoredPosition({x, y});
}
void GameUtils::SetAnchoredPosition3D(SceneObject* go, float x, float y, float z) {
    SetAnchoredPosition3D(TransformOf(go, "SetAnchoredPosition3D"), x, y, z);
}
void GameUtils::SetAnchoredPosition3D(Transform* trans, float x, float y, float z) {
    RectOf(trans, "SetAnchoredPosition3D")->SetAnchoredPosition3D({x, y, z});
}

// Replaces the rotation instead of adding to it, so an earlier turn about the up axis is lost.
// Only the direction of delta counts, and a zero delta resets the rotation to identity.
void GameUtils::SetTransformUp(Transform* trans, Vector3 delta) {
    Require(trans, "SetTransformUp")->SetRotation(FromToRotation(Vector3::up(), delta));
}

void GameUtils::LookAt(SceneObject* go, float x, float z) {
    LookAt(TransformOf(go, "LookAt"), x, z);
}
void GameUtils::LookAt(Transform* trans, float x, float z) {
    Require(trans, "LookAt");
    // The target is put at the transform's own height, so that it turns without tilting: at (0, 5,
    // 0), the arguments 3 and 4 make it look at (3, 5, 4).
    trans->LookAt({x, trans->position().y, z});
}
void GameUtils::LookAt(SceneObject* go, float x, float y, float z) {
    LookAt(TransformOf(go, "LookAt"), x, y, z);
}
void GameUtils::LookAt(Transform* trans, float x, float y, float z) {
    Require(trans, "LookAt")->LookAt({x, y, z});
}

}  // namespace gh
