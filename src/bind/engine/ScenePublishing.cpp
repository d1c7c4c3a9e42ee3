// The engine's scene module for scripts: scene objects, components, behaviours, transforms. Each
// member has a one-line comment that docs/scripting.md follows.
#include <stdexcept>
#include <string>
#include <vector>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {

// The component type a script names by a published class (GetComponent(Transform)) or by a registered
// type name (GetComponent("Transform")). A class that is no component, or a name that no component
// type has, is a script error of `member` naming it: a misspelled name fails where it is written.
const TypeInfo* ComponentType(const LuaClassArg& c, const char* member) {
    if (const TypeInfo* t = c.EngineType(); t && t->IsA(Component::StaticType())) return t;
    throw std::invalid_argument(std::string(member) + ": " + c.cls->name + " is not a component class");
}
const TypeInfo* ComponentType(const std::string& name, const char* member) {
    if (const gh::ComponentType* t = ComponentRegistry::Find(name)) return t->type;
    throw std::invalid_argument(std::string(member) + ": no component class named '" + name + "'");
}

template <class K>
Component* GetComponentOf(const SceneObject& go, const K& k, const char* member) {
    return go.GetComponent(*ComponentType(k, member));
}
template <class K>
std::vector<Component*> GetComponentsOf(const SceneObject& go, const K& k, bool children,
                                        bool includeInactive, const char* member) {
    std::vector<Component*> out;
    const TypeInfo* t = ComponentType(k, member);
    if (children) {
        go.CollectInChildren(*t, includeInactive, out);
    } else {
        for (Component* c : go.Components())
            if (c->IsAlive() && c->GetType().IsA(*t)) out.push_back(c);
    }
    return out;
}

void PublishSceneObject(LuaState& s) {
    s.Class<SceneObject>("SceneObject")
        // SceneObject.New([name [, rectTransform]]): a new active object at the scene root.
        .Constructor(
            WithDefaults([](const std::string& name, bool rect) { return SceneObject::Create(name, rect); },
                         std::string("New Game Object"), false))
        // SceneObject.Find(nameOrPath): the first active object of that name ("a/b": a path from a root).
        .Static("Find", [](const std::string& name) { return SceneObject::Find(name); })
        // go.transform: its Transform (a RectTransform on UI objects).
        .Property("transform", Fn<&SceneObject::transform>)
        // go.activeSelf / go.activeInHierarchy
        .Property("activeSelf", Fn<&SceneObject::activeSelf>)
        .Property("activeInHierarchy", Fn<&SceneObject::activeInHierarchy>)
        // go:SetActive(value)
        .Method("SetActive", Fn<&SceneObject::SetActive>)
        // go.layer, go.tag, go:CompareTag(tag)
        .Property("layer", Fn<&SceneObject::layer>, Fn<&SceneObject::SetLayer>)
        .Property("tag", &SceneObject::tag, [](SceneObject& go, const std::string& t) { go.SetTag(t); })
        .Method("CompareTag", [](const SceneObject& go, const std::string& t) { return go.CompareTag(t); })
        // go:GetComponent(Class or type name): the first such component, or nil.
        .Method(
            "GetComponent",
            [](const SceneObject& go, const LuaClassArg& c) {
                return GetComponentOf(go, c, "SceneObject.GetComponent");
            },
            [](const SceneObject& go, const std::string& n) {
                return GetComponentOf(go, n, "SceneObject.GetComponent");
            })
        // go:GetComponents(Class or type name): an array of them.
        .Method(
            "GetComponents",
            [](const SceneObject& go, const LuaClassArg& c) {
                return GetComponentsOf(go, c, false, false, "SceneObject.GetComponents");
            },
            [](const SceneObject& go, const std::string& n) {
                return GetComponentsOf(go, n, false, false, "SceneObject.GetComponents");
            })
        // go:GetComponentInChildren(Class [, includeInactive]): in itself or its children, depth first.
        .Method("GetComponentInChildren", WithDefaults(
                                              [](const SceneObject& go, const LuaClassArg& c, bool inactive) {
                                                  return go.GetComponentInChildren(
                                                      *ComponentType(c, "SceneObject.GetComponentInChildren"),
                                                      inactive);
                                              },
                                              false))
        // go:GetComponentsInChildren(Class [, includeInactive]): an array.
        .Method("GetComponentsInChildren",
                WithDefaults(
                    [](const SceneObject& go, const LuaClassArg& c, bool inactive) {
                        return GetComponentsOf(go, c, true, inactive, "SceneObject.GetComponentsInChildren");
                    },
                    false))
        // go:GetComponentInParent(Class): in itself or its parents.
        .Method("GetComponentInParent",
                [](const SceneObject& go, const LuaClassArg& c) {
                    return go.GetComponentInParent(*ComponentType(c, "SceneObject.GetComponentInParent"));
                })
        // go:AddComponent(Class or type name): a new component (its creation hook has run), or nil for
        // a type that cannot be added.
        .Method(
            "AddComponent",
            [](SceneObject& go, const LuaClassArg& c) {
                return go.AddComponent(*ComponentType(c, "SceneObject.AddComponent"));
            },
            [](SceneObject& go, const std::string& n) {
                return go.AddComponent(*ComponentType(n, "SceneObject.AddComponent"));
            });
}

void PublishComponent(LuaState& s) {
    s.Class<Component>("Component")
        // c.gameObject, c.transform
        .Property("gameObject", Fn<&Component::gameObject>)
        .Property("transform", Fn<&Component::transform>)
        // c:GetComponent(Class or type name): a component of the same object.
        .Method(
            "GetComponent",
            [](const Component& c, const LuaClassArg& k) {
                return c.gameObject() ? GetComponentOf(*c.gameObject(), k, "Component.GetComponent")
                                      : nullptr;
            },
            [](const Component& c, const std::string& n) {
                return c.gameObject() ? GetComponentOf(*c.gameObject(), n, "Component.GetComponent")
                                      : nullptr;
            })
        // c:CompareTag(tag)
        .Method("CompareTag", [](const Component& c, const std::string& t) {
            return c.gameObject() && c.gameObject()->CompareTag(t);
        });
    s.Class<Behaviour>("Behaviour")
        // b.enabled (read/write), b.isActiveAndEnabled
        .Property("enabled", Fn<&Behaviour::enabled>, Fn<&Behaviour::SetEnabled>)
        .Property("isActiveAndEnabled", Fn<&Behaviour::isActiveAndEnabled>);
}

void PublishTransform(LuaState& s) {
    s.Class<Transform>("Transform")
        // t.parent (read/write; setting keeps the world position), t:SetParent(p [, worldPositionStays=true])
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p, true); })
        .Method("SetParent", WithDefaults(&Transform::SetParent, true))
        // t.root, t.childCount, t:GetChild(i) (from 0), t:Find(path), t:IsChildOf(p)
        .Property("root", [](Transform& t) { return t.root(); })
        .Property("childCount", Fn<&Transform::childCount>)
        .Method("GetChild", Fn<&Transform::GetChild>)
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Method("IsChildOf", [](const Transform& t, Transform* p) { return p && t.IsChildOf(p); })
        // t:GetSiblingIndex(), t:SetSiblingIndex(i), t:SetAsFirstSibling(), t:SetAsLastSibling()
        .Method("GetSiblingIndex", Fn<&Transform::GetSiblingIndex>)
        .Method("SetSiblingIndex", Fn<&Transform::SetSiblingIndex>)
        .Method("SetAsFirstSibling", Fn<&Transform::SetAsFirstSibling>)
        .Method("SetAsLastSibling", Fn<&Transform::SetAsLastSibling>)
        // Positions, rotations and scales, local and world (Vector3, Quaternion; euler angles in degrees).
        .Property("localPosition", Fn<&Transform::localPosition>, Fn<&Transform::SetLocalPosition>)
        .Property("position", Fn<&Transform::position>, Fn<&Transform::SetPosition>)
        .Property("localRotation", Fn<&Transform::localRotation>, Fn<&Transform::SetLocalRotation>)
        .Property("rotation", Fn<&Transform::rotation>, Fn<&Transform::SetRotation>)
        .Property("localEulerAngles", Fn<&Transform::localEulerAngles>, Fn<&Transform::SetLocalEulerAngles>)
        .Property("eulerAngles", Fn<&Transform::eulerAngles>, Fn<&Transform::SetEulerAngles>)
        .Property("localScale", Fn<&Transform::localScale>, Fn<&Transform::SetLocalScale>)
        .Property("lossyScale", Fn<&Transform::lossyScale>)
        // t.forward, t.up, t.right: world directions.
        .Property("forward", Fn<&Transform::forward>)
        .Property("up", Fn<&Transform::up>)
        .Property("right", Fn<&Transform::right>)
        // t:Translate(delta [, worldSpace=false]), t:Rotate(euler [, worldSpace=false]), t:LookAt(target [,
        // up])
        .Method("Translate", WithDefaults(&Transform::Translate, false))
        .Method("Rotate", WithDefaults(&Transform::Rotate, false))
        .Method("LookAt", WithDefaults(&Transform::LookAt, Vector3::up()))
        // Conversions between local and world space.
        .Method("TransformPoint", Fn<&Transform::TransformPoint>)
        .Method("InverseTransformPoint", Fn<&Transform::InverseTransformPoint>)
        .Method("TransformDirection", Fn<&Transform::TransformDirection>)
        .Method("InverseTransformDirection", Fn<&Transform::InverseTransformDirection>)
        .Method("TransformVector", Fn<&Transform::TransformVector>)
        .Method("InverseTransformVector", Fn<&Transform::InverseTransformVector>);
}

void PublishRectTransform(LuaState& s) {
    s.Class<RectTransform>("RectTransform")
        // Layout values (Vector2): anchors as fractions of the parent, pivot as a fraction of itself.
        .Property("anchorMin", Fn<&RectTransform::anchorMin>, Fn<&RectTransform::SetAnchorMin>)
        .Property("anchorMax", Fn<&RectTransform::anchorMax>, Fn<&RectTransform::SetAnchorMax>)
        .Property("pivot", Fn<&RectTransform::pivot>, Fn<&RectTransform::SetPivot>)
        .Property("sizeDelta", Fn<&RectTransform::sizeDelta>, Fn<&RectTransform::SetSizeDelta>)
        .Property("anchoredPosition", Fn<&RectTransform::anchoredPosition>,
                  Fn<&RectTransform::SetAnchoredPosition>)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D,
                  &RectTransform::SetAnchoredPosition3D)
        .Property("offsetMin", Fn<&RectTransform::offsetMin>, Fn<&RectTransform::SetOffsetMin>)
        .Property("offsetMax", Fn<&RectTransform::offsetMax>, Fn<&RectTransform::SetOffsetMax>)
        // rt.rect: the rectangle in local space (a Rect).
        .Property("rect", Fn<&RectTransform::rect>)
        // rt:SetSizeWithCurrentAnchors(axis, size): axis 0 horizontal, 1 vertical.
        .Method("SetSizeWithCurrentAnchors",
                [](RectTransform& rt, int axis, float size) {
                    rt.SetSizeWithCurrentAnchors(axis == 1 ? 1 : 0, size);
                })
        // rt:GetWorldCorners() / rt:GetLocalCorners(): an array of 4 Vector3 (bottom-left first, clockwise).
        .Method("GetWorldCorners",
                [](const RectTransform& rt) {
                    Vector3 c[4];
                    rt.GetWorldCorners(c);
                    return std::vector<Vector3>(c, c + 4);
                })
        .Method("GetLocalCorners",
                [](const RectTransform& rt) {
                    Vector3 c[4];
                    rt.GetLocalCorners(c);
                    return std::vector<Vector3>(c, c + 4);
                })
        // RectTransform.Axis.Horizontal/Vertical, RectTransform.Edge.Left/Right/Top/Bottom
        .Enum<RectTransform::Axis>()
        .Enum<RectTransform::Edge>()
        // rt:SetInsetAndSizeFromParentEdge(edge, inset, size): anchors to one edge of the parent.
        .Method("SetInsetAndSizeFromParentEdge",
                [](RectTransform& rt, int edge, float inset, float size) {
                    if (edge < 0 || edge > 3)
                        throw std::invalid_argument("RectTransform.SetInsetAndSizeFromParentEdge: no edge " +
                                                    std::to_string(edge));
                    rt.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(edge), inset, size);
                })
        // rt:SetLayout(anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition): all layout values at once.
        .Method("SetLayout", Fn<&RectTransform::SetLayout>)
        // rt:GetParentSize(): the parent's rectangle size (zero without a rect parent).
        .Method("GetParentSize", Fn<&RectTransform::ParentSize>);
}

}  // namespace

void PublishEngineScene(LuaState& s) {
    // Bases before the classes that derive from them.
    PublishSceneObject(s);
    PublishComponent(s);
    PublishTransform(s);
    PublishRectTransform(s);
}

}  // namespace gh
