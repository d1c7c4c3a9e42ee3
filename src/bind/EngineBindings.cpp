// The engine classes scripts see. One function per class; each member has a one-line comment that
// docs/scripting.md follows.
#include "bind/EngineBindings.h"

#include <cstdio>

#include "bind/LuaState.h"
#include "engine/content/TextAsset.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/loop/YieldInstruction.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {

std::string Fmt(const char* fmt, double a, double b, double c = 0, double d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// A component type named by a published class (GetComponent(Transform)) or a registered type name.
const TypeInfo* ComponentType(const LuaClassArg& c) {
    return c.EngineType();
}
const TypeInfo* ComponentType(const std::string& name) {
    const gh::ComponentType* t = ComponentRegistry::Find(name);
    return t ? t->type : nullptr;
}

template <class K>
Component* GetComponentOf(const SceneObject& go, const K& k) {
    const TypeInfo* t = ComponentType(k);
    return t ? go.GetComponent(*t) : nullptr;
}
template <class K>
std::vector<Component*> GetComponentsOf(const SceneObject& go, const K& k, bool children,
                                        bool includeInactive) {
    std::vector<Component*> out;
    const TypeInfo* t = ComponentType(k);
    if (!t) return out;
    if (children) {
        go.CollectInChildren(*t, includeInactive, out);
    } else {
        for (Component* c : go.Components())
            if (c->IsAlive() && c->GetType().IsA(*t)) out.push_back(c);
    }
    return out;
}

void PublishObject(LuaState& s) {
    s.Class<Object>("Object")
        // obj.name: the object's name (a component answers its scene object's).
        .Property("name", &Object::GetName, [](Object& o, const std::string& n) { o.SetName(n); })
        // obj:GetInstanceID(): the object's id, unique in the process (an int64).
        .Method("GetInstanceID", [](const Object& o) { return static_cast<int64_t>(o.GetInstanceID()); })
        // Object.Destroy(obj [, delay]): destroys at the end of the frame (after delay seconds).
        .Static("Destroy", WithDefaults(
                               [](Object* o, float delay) {
                                   if (o) Object::Destroy(o, delay);
                               },
                               0.0f))
        // Object.DestroyImmediate(obj): destroys now; its destroy hooks run before this returns.
        .Static("DestroyImmediate",
                [](Object* o) {
                    if (o) Object::DestroyImmediate(o);
                })
        // Object.Instantiate(original [, parent [, worldPositionStays]]): a copy of a scene object or of a
        // component's object (then the copy's matching component).
        .Static("Instantiate",
                WithDefaults(
                    [](SceneObject* o, Transform* parent, bool stays) -> SceneObject* {
                        return o ? SceneObject::Instantiate(o, parent, stays) : nullptr;
                    },
                    static_cast<Transform*>(nullptr), false),
                WithDefaults([](Component* c, Transform* parent)
                                 -> Component* { return c ? SceneObject::Instantiate(c, parent) : nullptr; },
                             static_cast<Transform*>(nullptr)))
        // Object.DontDestroyOnLoad(obj): keeps a root object across scene loads.
        .Static("DontDestroyOnLoad", [](Object* o) {
            if (o) SceneObject::DontDestroyOnLoad(o);
        });
}

void PublishTextAsset(LuaState& s) {
    s.Class<TextAsset>("TextAsset")
        // asset.text: the file's bytes as a text (up to its first NUL, as every text)
        .Property("text", &TextAsset::text)
        // asset.bytes: every byte of the file, as a Lua string
        .Property("bytes", &TextAsset::bytes)
        .Bytes();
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
        .Property("transform", &SceneObject::transform)
        // go.activeSelf / go.activeInHierarchy
        .Property("activeSelf", &SceneObject::activeSelf)
        .Property("activeInHierarchy", &SceneObject::activeInHierarchy)
        // go:SetActive(value)
        .Method("SetActive", &SceneObject::SetActive)
        // go.layer, go.tag, go:CompareTag(tag)
        .Property("layer", &SceneObject::layer, &SceneObject::SetLayer)
        .Property("tag", &SceneObject::tag, [](SceneObject& go, const std::string& t) { go.SetTag(t); })
        .Method("CompareTag", [](const SceneObject& go, const std::string& t) { return go.CompareTag(t); })
        // go:GetComponent(Class or type name): the first such component, or nil.
        .Method(
            "GetComponent", [](const SceneObject& go, const LuaClassArg& c) { return GetComponentOf(go, c); },
            [](const SceneObject& go, const std::string& n) { return GetComponentOf(go, n); })
        // go:GetComponents(Class or type name): an array of them.
        .Method(
            "GetComponents",
            [](const SceneObject& go, const LuaClassArg& c) { return GetComponentsOf(go, c, false, false); },
            [](const SceneObject& go, const std::string& n) { return GetComponentsOf(go, n, false, false); })
        // go:GetComponentInChildren(Class [, includeInactive]): in itself or its children, depth first.
        .Method("GetComponentInChildren", WithDefaults(
                                              [](const SceneObject& go, const LuaClassArg& c, bool inactive) {
                                                  const TypeInfo* t = c.EngineType();
                                                  return t ? go.GetComponentInChildren(*t, inactive)
                                                           : nullptr;
                                              },
                                              false))
        // go:GetComponentsInChildren(Class [, includeInactive]): an array.
        .Method("GetComponentsInChildren",
                WithDefaults([](const SceneObject& go, const LuaClassArg& c,
                                bool inactive) { return GetComponentsOf(go, c, true, inactive); },
                             false))
        // go:GetComponentInParent(Class): in itself or its parents.
        .Method("GetComponentInParent",
                [](const SceneObject& go, const LuaClassArg& c) {
                    const TypeInfo* t = c.EngineType();
                    return t ? go.GetComponentInParent(*t) : nullptr;
                })
        // go:AddComponent(Class or type name): a new component (its creation hook has run), or nil for
        // a type that cannot be added.
        .Method(
            "AddComponent",
            [](SceneObject& go, const LuaClassArg& c) {
                const TypeInfo* t = c.EngineType();
                return t ? go.AddComponent(*t) : nullptr;
            },
            [](SceneObject& go, const std::string& n) {
                const TypeInfo* t = ComponentType(n);
                return t ? go.AddComponent(*t) : nullptr;
            });
}

void PublishComponent(LuaState& s) {
    s.Class<Component>("Component")
        // c.gameObject, c.transform
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        // c:GetComponent(Class or type name): a component of the same object.
        .Method(
            "GetComponent",
            [](const Component& c, const LuaClassArg& k) {
                return c.gameObject() ? GetComponentOf(*c.gameObject(), k) : nullptr;
            },
            [](const Component& c, const std::string& n) {
                return c.gameObject() ? GetComponentOf(*c.gameObject(), n) : nullptr;
            })
        // c:CompareTag(tag)
        .Method("CompareTag", [](const Component& c, const std::string& t) {
            return c.gameObject() && c.gameObject()->CompareTag(t);
        });
    s.Class<Behaviour>("Behaviour")
        // b.enabled (read/write), b.isActiveAndEnabled
        .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

void PublishTransform(LuaState& s) {
    s.Class<Transform>("Transform")
        // t.parent (read/write; setting keeps the world position), t:SetParent(p [, worldPositionStays=true])
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.SetParent(p, true); })
        .Method("SetParent", WithDefaults(&Transform::SetParent, true))
        // t.root, t.childCount, t:GetChild(i) (from 0), t:Find(path), t:IsChildOf(p)
        .Property("root", [](Transform& t) { return t.root(); })
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Method("IsChildOf", [](const Transform& t, Transform* p) { return p && t.IsChildOf(p); })
        // t:GetSiblingIndex(), t:SetSiblingIndex(i), t:SetAsFirstSibling(), t:SetAsLastSibling()
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        // Positions, rotations and scales, local and world (Vector3, Quaternion; euler angles in degrees).
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("lossyScale", &Transform::lossyScale)
        // t.forward, t.up, t.right: world directions.
        .Property("forward", &Transform::forward)
        .Property("up", &Transform::up)
        .Property("right", &Transform::right)
        // t:Translate(delta [, worldSpace=false]), t:Rotate(euler [, worldSpace=false]), t:LookAt(target [,
        // up])
        .Method("Translate", WithDefaults(&Transform::Translate, false))
        .Method("Rotate", WithDefaults(&Transform::Rotate, false))
        .Method("LookAt", WithDefaults(&Transform::LookAt, Vector3::up()))
        // Conversions between local and world space.
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
        .Method("TransformDirection", &Transform::TransformDirection)
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
        .Method("TransformVector", &Transform::TransformVector)
        .Method("InverseTransformVector", &Transform::InverseTransformVector);
}

void PublishRectTransform(LuaState& s) {
    s.Class<RectTransform>("RectTransform")
        // Layout values (Vector2): anchors as fractions of the parent, pivot as a fraction of itself.
        .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
        .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property("anchoredPosition3D", &RectTransform::anchoredPosition3D,
                  &RectTransform::SetAnchoredPosition3D)
        .Property("offsetMin", &RectTransform::offsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::offsetMax, &RectTransform::SetOffsetMax)
        // rt.rect: the rectangle in local space (a Rect).
        .Property("rect", &RectTransform::rect)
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
        .Method("GetLocalCorners", [](const RectTransform& rt) {
            Vector3 c[4];
            rt.GetLocalCorners(c);
            return std::vector<Vector3>(c, c + 4);
        });
}

void PublishVector2(LuaState& s) {
    s.Class<Vector2>("Vector2")
        // Vector2.New([x [, y]]) or Vector2(x, y)
        .Constructor(WithDefaults([](float x, float y) { return Vector2(x, y); }, 0.0f, 0.0f))
        // v.x, v.y; v.magnitude, v.sqrMagnitude, v.normalized
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::Magnitude)
        .Property("sqrMagnitude", &Vector2::SqrMagnitude)
        .Property("normalized", &Vector2::Normalized)
        // Vector2.zero, .one, .up, .down, .left, .right
        .StaticProperty("zero", [] { return Vector2::zero(); })
        .StaticProperty("one", [] { return Vector2::one(); })
        .StaticProperty("up", [] { return Vector2(0, 1); })
        .StaticProperty("down", [] { return Vector2(0, -1); })
        .StaticProperty("left", [] { return Vector2(-1, 0); })
        .StaticProperty("right", [] { return Vector2(1, 0); })
        // Vector2.Dot(a, b), .Distance(a, b), .Scale(a, b), .Lerp(a, b, t)
        .Static("Dot", &Vector2::Dot)
        .Static("Distance", &Vector2::Distance)
        .Static("Scale", &Vector2::Scale)
        .Static("Lerp", &Vector2::Lerp)
        // a + b, a - b, v * s, s * v, v / s, -v, a == b, tostring(v) "(x, y)"
        .Meta("__add", [](Vector2 a, Vector2 b) { return a + b; })
        .Meta("__sub", [](Vector2 a, Vector2 b) { return a - b; })
        .Meta(
            "__mul", [](Vector2 a, float k) { return a * k; }, [](float k, Vector2 a) { return a * k; })
        .Meta("__div", [](Vector2 a, float k) { return a / k; })
        .Meta("__unm", [](Vector2 a, const LuaValue&) { return -a; })
        .Meta("__eq", [](Vector2 a, Vector2 b) { return a == b; })
        .ToString([](const Vector2& v) { return Fmt("(%.2f, %.2f)", v.x, v.y); });
}

void PublishVector3(LuaState& s) {
    s.Class<Vector3>("Vector3")
        // Vector3.New([x [, y [, z]]]) or Vector3(x, y, z)
        .Constructor(
            WithDefaults([](float x, float y, float z) { return Vector3(x, y, z); }, 0.0f, 0.0f, 0.0f))
        // v.x, v.y, v.z; v.magnitude, v.sqrMagnitude, v.normalized
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::Magnitude)
        .Property("sqrMagnitude", &Vector3::SqrMagnitude)
        .Property("normalized", &Vector3::Normalized)
        // Vector3.zero, .one, .up, .down, .left, .right, .forward, .back
        .StaticProperty("zero", [] { return Vector3::zero(); })
        .StaticProperty("one", [] { return Vector3::one(); })
        .StaticProperty("up", [] { return Vector3::up(); })
        .StaticProperty("down", [] { return Vector3(0, -1, 0); })
        .StaticProperty("left", [] { return Vector3(-1, 0, 0); })
        .StaticProperty("right", [] { return Vector3::right(); })
        .StaticProperty("forward", [] { return Vector3::forward(); })
        .StaticProperty("back", [] { return Vector3(0, 0, -1); })
        // Vector3.Dot, .Cross, .Distance, .Scale, .Lerp (t clamped to 0..1), .LerpUnclamped
        .Static("Dot", &Vector3::Dot)
        .Static("Cross", &Vector3::Cross)
        .Static("Distance", &Vector3::Distance)
        .Static("Scale", &Vector3::Scale)
        .Static("Lerp", &Vector3::Lerp)
        .Static("LerpUnclamped", &Vector3::LerpUnclamped)
        // a + b, a - b, v * s, s * v, v / s, -v, a == b, tostring(v) "(x, y, z)"
        .Meta("__add", [](Vector3 a, Vector3 b) { return a + b; })
        .Meta("__sub", [](Vector3 a, Vector3 b) { return a - b; })
        .Meta(
            "__mul", [](Vector3 a, float k) { return a * k; }, [](float k, Vector3 a) { return a * k; })
        .Meta("__div", [](Vector3 a, float k) { return a / k; })
        .Meta("__unm", [](Vector3 a, const LuaValue&) { return -a; })
        .Meta("__eq", [](Vector3 a, Vector3 b) { return a == b; })
        .ToString([](const Vector3& v) { return Fmt("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); });
}

void PublishVector4(LuaState& s) {
    s.Class<Vector4>("Vector4")
        // Vector4.New([x [, y [, z [, w]]]]) or Vector4(x, y, z, w): material vector properties and the like
        .Constructor(WithDefaults([](float x, float y, float z, float w) { return Vector4(x, y, z, w); },
                                  0.0f, 0.0f, 0.0f, 0.0f))
        // v.x, v.y, v.z, v.w
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        // a == b, tostring(v) "(x, y, z, w)"
        .Meta("__eq", [](Vector4 a, Vector4 b) { return a == b; })
        .ToString([](const Vector4& v) { return Fmt("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w); });
}

void PublishColor(LuaState& s) {
    s.Class<Color>("Color")
        // Color.New(r, g, b [, a=1]) or Color(r, g, b, a); components 0..1
        .Constructor(WithDefaults([](float r, float g, float b, float a) { return Color(r, g, b, a); }, 0.0f,
                                  0.0f, 0.0f, 1.0f))
        // c.r, c.g, c.b, c.a
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        // Color.white, .black, .clear, .red, .green, .blue, .yellow, .gray
        .StaticProperty("white", [] { return Color::white(); })
        .StaticProperty("black", [] { return Color::black(); })
        .StaticProperty("clear", [] { return Color::clear(); })
        .StaticProperty("red", [] { return Color(1, 0, 0, 1); })
        .StaticProperty("green", [] { return Color(0, 1, 0, 1); })
        .StaticProperty("blue", [] { return Color(0, 0, 1, 1); })
        .StaticProperty("yellow", [] { return Color(1, 0.92f, 0.016f, 1); })
        .StaticProperty("gray", [] { return Color(0.5f, 0.5f, 0.5f, 1); })
        // Color.Lerp(a, b, t)
        .Static("Lerp", &Color::Lerp)
        // a + b, a - b, a * b, c * s, a == b, tostring(c) "RGBA(r, g, b, a)"
        .Meta("__add", [](Color a, Color b) { return a + b; })
        .Meta("__sub", [](Color a, Color b) { return a - b; })
        .Meta(
            "__mul", [](Color a, Color b) { return a * b; }, [](Color a, float k) { return a * k; },
            [](float k, Color a) { return a * k; })
        .Meta("__eq", [](Color a, Color b) { return a == b; })
        .ToString([](const Color& c) { return Fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); });
}

void PublishQuaternion(LuaState& s) {
    s.Class<Quaternion>("Quaternion")
        // Quaternion.New(x, y, z, w)
        .Constructor(WithDefaults([](float x, float y, float z, float w) { return Quaternion(x, y, z, w); },
                                  0.0f, 0.0f, 0.0f, 1.0f))
        // q.x, q.y, q.z, q.w; q.eulerAngles (degrees); q.normalized
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::EulerAngles)
        .Property("normalized", &Quaternion::Normalized)
        // Quaternion.identity
        .StaticProperty("identity", [] { return Quaternion::identity(); })
        // Quaternion.Euler(x, y, z) or Quaternion.Euler(v): degrees, applied Z, X, then Y
        .Static(
            "Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); },
            [](Vector3 e) { return Quaternion::Euler(e); })
        // Quaternion.AngleAxis(degrees, axis), .LookRotation(forward [, up]), .Slerp(a, b, t),
        // .Inverse(q), .Dot(a, b), .Angle(a, b)
        .Static("AngleAxis", &Quaternion::AngleAxis)
        .Static("LookRotation", WithDefaults(&Quaternion::LookRotation, Vector3::up()))
        .Static("Slerp", &Quaternion::Slerp)
        .Static("Inverse", &Quaternion::Inverse)
        .Static("Dot", &Quaternion::Dot)
        .Static("Angle", &Quaternion::Angle)
        // a * b (rotations combined), q * v (v rotated), a == b
        .Meta(
            "__mul", [](Quaternion a, Quaternion b) { return a * b; },
            [](Quaternion a, Vector3 v) { return a * v; })
        .Meta("__eq", [](Quaternion a, Quaternion b) { return a == b; })
        .ToString([](const Quaternion& q) { return Fmt("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w); });
}

void PublishRect(LuaState& s) {
    s.Class<Rect>("Rect")
        // Rect.New(x, y, width, height)
        .Constructor(WithDefaults([](float x, float y, float w, float h) { return Rect(x, y, w, h); }, 0.0f,
                                  0.0f, 0.0f, 0.0f))
        // r.x, r.y, r.width, r.height; r.xMin, r.yMin, r.xMax, r.yMax, r.center, r.size
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("center", &Rect::center)
        .Property("size", &Rect::size)
        // r:Contains(point)
        .Method("Contains", &Rect::Contains)
        .Meta("__eq", [](const Rect& a, const Rect& b) { return a == b; })
        .ToString([](const Rect& r) {
            return Fmt("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
        });
}

void PublishTime(LuaState& s) {
    s.Class<Time>("Time")
        // Time.time, .deltaTime (scaled), .unscaledTime, .unscaledDeltaTime, .realtimeSinceStartup,
        // .fixedDeltaTime (read/write), .fixedTime, .frameCount, .timeScale (read/write)
        .StaticProperty("time", &Time::time)
        .StaticProperty("deltaTime", &Time::deltaTime)
        .StaticProperty("unscaledTime", &Time::unscaledTime)
        .StaticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .StaticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
        .StaticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime)
        .StaticProperty("fixedTime", &Time::fixedTime)
        .StaticProperty("frameCount", [] { return static_cast<double>(Time::frameCount()); })
        .StaticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale);
}

void PublishApplication(LuaState& s) {
    s.Class<Application>("Application")
        // Application.dataPath, .persistentDataPath, .streamingAssetsPath, .temporaryCachePath
        .StaticProperty("dataPath", [] { return Application::dataPath(); })
        .StaticProperty("persistentDataPath", [] { return Application::persistentDataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return Application::streamingAssetsPath(); })
        .StaticProperty("temporaryCachePath", [] { return Application::temporaryCachePath(); })
        // Application.version, .productName, .identifier, .platform (11: Android), .isMobilePlatform,
        // .isEditor
        .StaticProperty("version", [] { return Application::version(); })
        .StaticProperty("productName", [] { return Application::productName(); })
        .StaticProperty("identifier", [] { return Application::identifier(); })
        .StaticProperty("platform", [] { return static_cast<int>(Application::platform()); })
        .StaticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .StaticProperty("isEditor", &Application::isEditor)
        // Application.targetFrameRate (read/write), .internetReachability (0 none, 1 carrier, 2 local
        // network)
        .StaticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate)
        .StaticProperty("internetReachability",
                        [] { return static_cast<int>(Application::internetReachability()); })
        // Application.isFocused; Application.Setting(key [, fallback]): a text of app.json "settings"
        .StaticProperty("isFocused", &Application::isFocused)
        .Static("Setting", WithDefaults([](const std::string& k,
                                           const std::string& f) { return Application::Setting(k, f); },
                                        std::string()))
        // Application.Quit(): ends the run after the current frame.
        .Static("Quit", &Application::Quit);
}

void PublishScreen(LuaState& s) {
    s.Class<Screen>("Screen")
        // Screen.width, .height, .dpi, .safeArea (Rect), .orientation (read/write), .sleepTimeout
        // (read/write)
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticProperty("dpi", &Screen::dpi)
        .StaticProperty("safeArea", &Screen::safeArea)
        .StaticProperty(
            "orientation", [] { return static_cast<int>(Screen::orientation()); },
            [](int o) {
                if (o >= 1 && o <= 5) Screen::SetOrientation(static_cast<ScreenOrientation>(o));
            })
        .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::SetSleepTimeout);
    s.Class<Input>("Input")
        // Input.mousePosition (Vector2, pixels), Input.GetMouseButton(), Input.touchCount
        .StaticProperty("mousePosition", &Input::mousePosition)
        .Static("GetMouseButton", [](const LuaVarArgs<LuaValue>&) { return Input::GetMouseButton(); })
        .StaticProperty("touchCount", &Input::touchCount);
}

void PublishLog(LuaState& s) {
    s.Class<Log>("Log")
        // Log.Info(text), Log.Warning(text), Log.Error(text): the engine log.
        .Static("Info", [](const std::string& t) { Log::Info(t); })
        .Static("Warning", [](const std::string& t) { Log::Warning(t); })
        .Static("Error", [](const std::string& t) { Log::Error(t); });
}

void PublishWaits(LuaState& s) {
    // Wait descriptions are shared host objects; the host's script wait functions take them.
    s.Class<YieldInstruction>("YieldInstruction")
        // w.seconds: the length of a seconds-wait (0 for the others)
        .Property("seconds", &YieldInstruction::Seconds)
        // YieldInstruction.Seconds(t), .Realtime(t), .EndOfFrame(), .FixedUpdate(): new wait descriptions
        .Static("Seconds",
                [](float t) {
                    return std::static_pointer_cast<YieldInstruction>(std::make_shared<WaitForSeconds>(t));
                })
        .Static("Realtime",
                [](float t) {
                    return std::static_pointer_cast<YieldInstruction>(
                        std::make_shared<WaitForSecondsRealtime>(t));
                })
        .Static(
            "EndOfFrame",
            [] { return std::static_pointer_cast<YieldInstruction>(std::make_shared<WaitForEndOfFrame>()); })
        .Static("FixedUpdate", [] {
            return std::static_pointer_cast<YieldInstruction>(std::make_shared<WaitForFixedUpdate>());
        });
    // The concrete kinds, constructible by name (the host's wait functions may take these names over).
    s.Class<WaitForSeconds>("WaitForSeconds").Base<YieldInstruction>().Constructor([](float t) {
        return std::make_shared<WaitForSeconds>(t);
    });
    s.Class<WaitForSecondsRealtime>("WaitForSecondsRealtime")
        .Base<YieldInstruction>()
        .Constructor([](float t) { return std::make_shared<WaitForSecondsRealtime>(t); });
    s.Class<WaitForEndOfFrame>("WaitForEndOfFrame").Base<YieldInstruction>().Constructor([] {
        return std::make_shared<WaitForEndOfFrame>();
    });
    s.Class<WaitForFixedUpdate>("WaitForFixedUpdate").Base<YieldInstruction>().Constructor([] {
        return std::make_shared<WaitForFixedUpdate>();
    });
    s.Class<RoutineHandle>("RoutineHandle")
        // r:IsRunning(), r:Stop(): a host routine started for a script
        .Method("IsRunning", &RoutineHandle::IsRunning)
        .Method("Stop", &RoutineHandle::Stop)
        .Meta("__eq", [](const RoutineHandle& a, const RoutineHandle& b) { return a == b; });
}

}  // namespace

void RegisterEngineClasses(LuaState& s) {
    // Bases before the classes that derive from them.
    PublishObject(s);
    PublishTextAsset(s);
    PublishSceneObject(s);
    PublishComponent(s);
    PublishTransform(s);
    PublishRectTransform(s);
    PublishVector2(s);
    PublishVector3(s);
    PublishVector4(s);
    PublishColor(s);
    PublishQuaternion(s);
    PublishRect(s);
    PublishTime(s);
    PublishApplication(s);
    PublishScreen(s);
    PublishLog(s);
    PublishWaits(s);
}

}  // namespace gh
