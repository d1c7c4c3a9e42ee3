/*
 * Setters and tests on components and scene objects that cope with dead objects in two ways.
 * SetPos, SetSize and OnSetActive quietly ignore a nil or destroyed object, and the tests answer
 * for it, while the remaining members throw through Require. Positions, sizes and the anchor,
 * offset and pivot values pass their x through Guard first; scales, rotations and the Add members
 * take their numbers as they come. No state is kept between calls.
 */
#include "util/LuaExtensions.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/ui/Graphic.h"

namespace gh {

namespace {

// Only NaN becomes 0; infinities pass unchanged.
float Guard(float x) {
    return std::isnan(x) ? 0.0f : x;
}

template <class T>
T* Require(T* obj, const char* member) {
    if (!Object::IsLive(obj))
        throw std::invalid_argument(std::string("LuaExtensions.") + member +
                                    ": the object is nil or destroyed");
    return obj;
}

// The rect transform of com's object for the rect members: none when it has a plain transform.
RectTransform* RectOf(Component* com, const char* member) {
    // A dead component throws, but an object without a RectTransform gives null, which the callers
    // take as nothing to do.
    SceneObject* go = Require(com, member)->gameObject();
    return go ? go->rectTransform() : nullptr;
}

}  // namespace

void LuaExtensions::SetPos(Component* com, float x, float y, float z) {
    if (Object::IsLive(com)) com->transform()->SetLocalPosition({Guard(x), y, z});
}

void LuaExtensions::SetPos(SceneObject* com, float x, float y, float z) {
    if (Object::IsLive(com)) com->transform()->SetLocalPosition({Guard(x), y, z});
}

// Graphics are asked for their own rect transform, other components for that of their object. In
// both overloads a dead component is ignored, but a live one without a RectTransform throws.
void LuaExtensions::SetSize(MaskableGraphic* com, float x, float y) {
    if (!Object::IsLive(com)) return;
    RectTransform* rt = com->rectTransform();
    if (!rt)
        throw std::invalid_argument("LuaExtensions.SetSize: " + com->GetName() + " has no RectTransform");
    rt->SetSizeDelta({Guard(x), y});
}

void LuaExtensions::SetSize(Component* com, float x, float y) {
    if (!Object::IsLive(com)) return;
    // The component may have no object, so that is tested before it is asked for its rect.
    RectTransform* rt = com->gameObject() ? com->gameObject()->rectTransform() : nullptr;
    if (!rt)
        throw std::invalid_argument("LuaExtensions.SetSize: " + com->GetName() + " has no RectTransform");
    rt->SetSizeDelta({Guard(x), y});
}

// Throws for a dead component and does nothing on a plain transform. The anchor, offset and pivot
// setters below behave the same way.
void LuaExtensions::SetAnchPos(Component* com, float x, float y) {
    if (RectTransform* rt = RectOf(com, "SetAnchPos")) rt->SetAnchoredPosition({Guard(x), y});
}

void LuaExtensions::SetAnchorMin(Component* com, float x, float y) {
    if (RectTransform* rt = RectOf(com, "SetAnchorMin")) rt->SetAnchorMin({Guard(x), y});
}

void LuaExtensions::SetAnchorMax(Component* com, float x, float y) {
    if (RectTransform* rt = RectOf(com, "SetAnchorMax")) rt->SetAnchorMax({Guard(x), y});
}

void LuaExtensions::SetOffsetMin(Component* com, float x, float y) {
    if (RectTransform* rt = RectOf(com, "SetOffsetMin")) rt->SetOffsetMin({Guard(x), y});
}

void LuaExtensions::SetOffsetMax(Component* com, float x, float y) {
    if (RectTransform* rt = RectOf(com, "SetOffsetMax")) rt->SetOffsetMax({Guard(x), y});
}

void LuaExtensions::SetAnchPivot(Component* com, float x, float y) {
    if (RectTransform* rt = RectOf(com, "SetAnchPivot")) rt->SetPivot({Guard(x), y});
}

void LuaExtensions::SetScale(Component* com, float x, float y, float z) {
    Require(com, "SetScale")->transform()->SetLocalScale({x, y, z});
}

void LuaExtensions::AddPos(Component* com, float x, float y, float z) {
    Transform* t = Require(com, "AddPos")->transform();
    // The offset is added in the parent's space, so the object's own rotation does not steer it.
    t->SetLocalPosition(t->localPosition() + Vector3(x, y, z));
}

void LuaExtensions::SetRotation(Component* com, float x, float y, float z) {
    Require(com, "SetRotation")->transform()->SetLocalRotation(Quaternion::Euler(x, y, z));
}

void LuaExtensions::AddRotation(Component* com, float x, float y, float z) {
    Transform* t = Require(com, "AddRotation")->transform();
    // Adds the angles axis by axis and builds a new rotation from the sums, instead of multiplying
    // two rotations: 90 about y plus 45 gives 135 about y.
    t->SetLocalRotation(Quaternion::Euler(t->localEulerAngles() + Vector3(x, y, z)));
}

void LuaExtensions::OnSetActive(SceneObject* obj, bool active) {
    if (Object::IsLive(obj)) obj->SetActive(active);
}

void LuaExtensions::OnSetActive(Component* component, bool active) {
    // The object is checked again in the other overload, so a component without a live object is
    // ignored too.
    if (Object::IsLive(component)) OnSetActive(component->gameObject(), active);
}

// True for a destroyed object as well, even though its pointer is not null.
bool LuaExtensions::IsNull(const Object* o) {
    return !Object::IsLive(o);
}

// Dead components and those without an object count as inactive instead of throwing.
bool LuaExtensions::IsActive(Component* com) {
    return Object::IsLive(com) && com->gameObject() && com->gameObject()->activeSelf();
}

}  // namespace gh
