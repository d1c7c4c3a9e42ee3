/*
 * Turns JSON documents into object trees and object trees back into JSON. Loading has two passes
 * that must run in this order: the first creates the objects and components and queues their field
 * data, the second converts the queued values and resolves references once the objects exist. A
 * structural error throws a TemplateError, which discards what was built and becomes the caller's
 * error text, while a field value of the wrong kind normally gives only a warning. Templates stop
 * there as asset objects; scenes go on to compute active flags, then awaken and enable their
 * trees. Saving walks a live tree and writes references as paths relative to its root.
 */
#include "engine/scene/TemplateIO.h"

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace gh {

using nlohmann::json;

namespace {

// The one resolver shared by all loads, created on first use. It is empty until SetAssetResolver
// is called, and while it is empty asset references go to Resources::Load.
TemplateIO::AssetResolver& Resolver() {
    static TemplateIO::AssetResolver r;
    return r;
}

// All or nothing: one missing or non-numeric element gives the whole default, so [5, "x"] yields
// `def` and not a mix. Elements after the second are ignored.
Vector2 V2(const json& j, Vector2 def) {
    if (!j.is_array() || j.size() < 2 || !j[0].is_number() || !j[1].is_number()) return def;
    return {j[0].get<float>(), j[1].get<float>()};
}
Vector3 V3(const json& j, Vector3 def) {
    if (!j.is_array() || j.size() < 3) return def;
    for (int i = 0; i < 3; ++i)
        if (!j[i].is_number()) return def;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}
// Unlike V2 and V3 this fills element by element: a short list or a non-number leaves that
// component as Vector4 constructs it.
Vector4 V4(const json& j) {
    Vector4 v;
    if (!j.is_array()) return v;
    float* f[4] = {&v.x, &v.y, &v.z, &v.w};
    for (size_t i = 0; i < 4 && i < j.size(); ++i)
        if (j[i].is_number()) *f[i] = j[i].get<float>();
    return v;
}
// Accepts six or eight hex digits with or without "#", or a list of at least three elements.
// "#ff8000" gives 1, 128/255 = about 0.502, 0 and alpha 1, since alpha is read only from eight
// digits. Anything else gives white.
Color ParseColor(const json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return Color::white();
        // Checked before the conversion because std::stoi throws on a pair with no leading hex
        // digit and would silently stop early on one such as "1g".
        for (char c : s)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return Color::white();
        auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        return {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
    }
    if (j.is_array() && j.size() >= 3) {
        Vector4 v = V4(j);
        return {v.x, v.y, v.z, j.size() >= 4 ? v.w : 1.0f};
    }
    return Color::white();
}

// Turns what a reference found into what the field wants: a scene object gives its component of the
// wanted type, a component its scene object.
Object* Coerce(Object* o, const TypeInfo* want) {
    // A null object, a field without a wanted type and an object that already fits pass through
    // unchanged. What cannot be converted ends as null.
    if (!o || !want || o->GetType().IsA(*want)) return o;
    if (auto* go = o->As<SceneObject>()) return go->GetComponent(*want);
    if (auto* c = o->As<Component>())
        if (want->IsA(SceneObject::StaticType()) || &SceneObject::StaticType() == want)
            return c->gameObject();
    return nullptr;
}

}  // namespace

// A template or scene that cannot be used as it stands: where (a JSON pointer into the document) and
// what is wrong there.
struct TemplateError {
    std::string path;
    std::string what;
};

namespace {

// Paths grow by one step per nesting level, for example "/root/children/0/name", so a message
// points at the exact place in the document.
std::string Join(const std::string& path, std::string_view key) {
    return path + "/" + std::string(key);
}
std::string Join(const std::string& path, size_t index) {
    return path + "/" + std::to_string(index);
}

// Leaves the load by exception. The catch blocks in LoadTemplateDoc and LoadScene are what turn it
// into an error text, so code that can reach this must run inside them.
[[noreturn]] void Fail(const std::string& path, const char* expected, const json& found) {
    throw TemplateError{path, std::string("expected ") + expected + ", found " + found.type_name()};
}

// A member of an object read strictly: absent (or null) gives the default, another type is an error.
const json* Member(const json& node, const char* key) {
    // The result points into `node`, so it is usable only while the document lives.
    auto it = node.find(key);
    return it == node.end() || it->is_null() ? nullptr : &*it;
}
std::string TextMember(const json& node, const char* key, std::string def, const std::string& path) {
    const json* v = Member(node, key);
    if (!v) return def;
    if (!v->is_string()) Fail(Join(path, key), "a text", *v);
    return v->get<std::string>();
}
bool FlagMember(const json& node, const char* key, bool def, const std::string& path) {
    const json* v = Member(node, key);
    if (!v) return def;
    if (!v->is_boolean()) Fail(Join(path, key), "true or false", *v);
    return v->get<bool>();
}
// A wrong type throws, so a null result can only mean absent or null and callers need to test just
// the pointer.
const json* ObjectMember(const json& node, const char* key, const std::string& path) {
    const json* v = Member(node, key);
    if (v && !v->is_object()) Fail(Join(path, key), "an object", *v);
    return v;
}
const json* ArrayMember(const json& node, const char* key, const std::string& path) {
    const json* v = Member(node, key);
    if (v && !v->is_array()) Fail(Join(path, key), "a list", *v);
    return v;
}

}  // namespace

// Holds the state of one load. Build may run several times, once per root, and ApplyFields follows
// after the last one; DiscardBuilt is the way out when either throws.
class TemplateIO::Builder {
public:
    Builder(bool asset, std::string_view source) : m_asset(asset), m_source(source) {}

    SceneObject* Build(const json& node, SceneObject* parent, SceneObject* root, const std::string& path,
                       int depth);
    void ApplyFields();
    // Destroys what was built (nothing of it ran a hook yet).
    void DiscardBuilt();
    // Filled by LoadScene, not by Build. It stays empty for a template, so a reference starting
    // with "/" finds nothing there.
    std::vector<SceneObject*> sceneRoots;

private:
    // One component whose fields wait for the second pass. `fields` points into the parsed
    // document, which must outlive ApplyFields; `root` is the tree its relative references start
    // from.
    struct Pending {
        Component* component;
        const ComponentType* type;
        const json* fields;
        SceneObject* root;
        std::string path;
    };
    // The value of a field of `kind`; none (with a warning) when the JSON does not fit the kind.
    std::optional<FieldValue> Value(FieldKind kind, FieldKind elementKind, const TypeInfo* refType,
                                    const json& j, SceneObject* root, const std::string& path,
                                    const std::vector<RecordMember>* members = nullptr);
    Object* ResolveRef(const json& j, SceneObject* root, const TypeInfo* refType, const std::string& path);
    void Warn(const std::string& path, const std::string& what) const {
        Log::Warning("Template " + std::string(m_source) + ": " + path + ": " + what);
    }
    bool m_asset;
    // A view, not a copy: the caller's source text must outlive the builder.
    std::string_view m_source;
    std::vector<Pending> m_pending;
    // Holds only the objects built without a parent; descendants are reached through them.
    std::vector<Ref<SceneObject>> m_built;
};

// Creates one node and recurses into its children. `root` is null for the top object, which then
// becomes the root for everything below it. Throws on malformed structure, leaving a partly built
// tree for DiscardBuilt.
SceneObject* TemplateIO::Builder::Build(const json& node, SceneObject* parent, SceneObject* root,
                                        const std::string& path, int depth) {
    if (!node.is_object()) Fail(path, "an object", node);
    // Roots start at depth 1, so exactly kMaxDepth levels are accepted. The check comes before
    // anything is created and also bounds the recursion.
    if (depth > Transform::kMaxDepth)
        throw TemplateError{path,
                            "objects nest deeper than " + std::to_string(Transform::kMaxDepth) + " levels"};
    // The node's own members are read and checked before the object is allocated, so an error in
    // one of them leaves nothing behind for this node.
    std::string name = TextMember(node, "name", "GameObject", path);
    const json* rect = ObjectMember(node, "rect", path);
    const bool active = FlagMember(node, "active", true, path);
    int layer = 0;
    if (const json* l = Member(node, "layer")) {
        // Only integers pass: 31 is accepted, while 32, -1 and 3.0 stop the load. The range is
        // tested on 64 bits so that narrowing to int cannot turn a large number into a valid
        // layer.
        if (!l->is_number_integer() || l->get<int64_t>() < 0 || l->get<int64_t>() > 31)
            Fail(Join(path, "layer"), "a layer number from 0 to 31", *l);
        layer = l->get<int>();
    }
    std::string tag = TextMember(node, "tag", "Untagged", path);
    const json* transform = ObjectMember(node, "transform", path);
    const json* components = ArrayMember(node, "components", path);
    const json* children = ArrayMember(node, "children", path);

    // The presence of "rect" alone decides the transform kind: an empty object {} still makes a
    // rect transform with default layout, while a null counts as absent.
    auto* go = new SceneObject(std::move(name), rect != nullptr, m_asset);
    if (!parent) m_built.emplace_back(go);
    if (parent) {
        // The link is written by hand on both sides, the child's parent pointer and the parent's
        // child list. The two must change together, and appending keeps the children in document
        // order.
        World::Unlink(go->transform());
        go->transform()->m_parent = parent->transform();
        parent->transform()->m_children.push_back(go->transform());
    }
    if (!root) root = go;
    go->m_activeSelf = active;
    go->m_layer = layer;
    go->m_tag = std::move(tag);

    if (transform) {
        const json& t = *transform;
        // A missing key becomes a null JSON value, which V3 turns into the fallback. A malformed
        // position or scale therefore takes the default silently, in contrast to the strict
        // members above.
        Vector3 pos = V3(t.value("position", json()), {});
        Quaternion rot;
        // Four elements are a quaternion, normalized because hand-written values may not have unit
        // length. Any other list is read as Euler angles from its first three numbers, and a
        // rotation that is not a list leaves the default.
        if (auto r = t.find("rotation"); r != t.end() && r->is_array()) {
            rot = r->size() == 4 ? Quaternion(V4(*r).x, V4(*r).y, V4(*r).z, V4(*r).w).Normalized()
                                 : Quaternion::Euler(V3(*r, {}));
        }
        Vector3 scale = V3(t.value("scale", json()), Vector3::one());
        Transform* tr = go->transform();
        tr->m_localPosition = pos;
        tr->m_localRotation = rot;
        tr->m_localScale = scale;
    }
    if (rect) {
        const json& r = *rect;
        // Each missing or malformed part gets its own fallback: anchors and pivot at the centre
        // (0.5, 0.5), a size delta of 100 by 100 and a zero anchored position.
        go->rectTransform()->SetLayout(
            V2(r.value("anchorMin", json()), {0.5f, 0.5f}), V2(r.value("anchorMax", json()), {0.5f, 0.5f}),
            V2(r.value("pivot", json()), {0.5f, 0.5f}), V2(r.value("sizeDelta", json()), {100, 100}),
            V2(r.value("anchoredPosition", json()), {}));
    }

    if (components) {
        const std::string list = Join(path, "components");
        for (size_t i = 0; i < components->size(); ++i) {
            const json& cj = (*components)[i];
            const std::string at = Join(list, i);
            if (!cj.is_object()) Fail(at, "an object", cj);
            std::string typeName = TextMember(cj, "type", "", at);
            const bool enabled = FlagMember(cj, "enabled", true, at);
            const json* fields = ObjectMember(cj, "fields", at);
            const ComponentType* type = ComponentRegistry::Find(typeName);
            // An unknown type or one without a factory is logged and skipped instead of failing
            // the load, so the rest of the object still appears. Its fields are never queued.
            if (!type || !type->factory) {
                Log::Error("Template " + std::string(m_source) + ": " + at + ": unknown component type '" +
                           typeName + "' on '" + go->GetName() + "'");
                continue;
            }
            // The object already got its transform from the constructor; a second one listed as a
            // component is dropped, along with its fields.
            if (type->type->IsA(Transform::StaticType())) continue;
            Component* c = type->factory();
            // Owner and list are set directly instead of going through AddComponent, which would
            // run Awake before the fields are filled and the tree is complete.
            c->m_gameObject = go;
            go->m_components.push_back(c);
            if (c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                // The enabled flag is set without triggering hooks, and before registration.
                // Behaviours of an asset are not registered with the World at all.
                b->SetEnabledSilently(enabled);
                if (!m_asset) World::RegisterBehaviour(b);
            }
            // Fields are only queued here because a reference may name an object or component that
            // appears later in the document.
            if (fields) m_pending.push_back({c, type, fields, root, Join(at, "fields")});
        }
    }
    if (children) {
        const std::string list = Join(path, "children");
        for (size_t i = 0; i < children->size(); ++i)
            Build((*children)[i], go, root, Join(list, i), depth + 1);
    }
    return go;
}

// Each reference is checked before use, since an object may already be gone. The queue is dropped
// as well because it holds raw pointers to components of the destroyed trees.
void TemplateIO::Builder::DiscardBuilt() {
    for (Ref<SceneObject>& r : m_built)
        if (SceneObject* go = r.Get()) Object::DestroyImmediate(go);
    m_built.clear();
    m_pending.clear();
    sceneRoots.clear();
}

// Resolves {"asset", "name"} through the resolver, or {"ref", "component"} inside the loaded
// trees. A target that is not found warns and gives null, but a member of the wrong JSON type
// throws and ends the load.
Object* TemplateIO::Builder::ResolveRef(const json& j, SceneObject* root, const TypeInfo* refType,
                                        const std::string& path) {
    if (j.contains("asset")) {
        std::string assetPath = TextMember(j, "asset", "", path);
        std::string name = TextMember(j, "name", "", path);
        const TypeInfo& want = refType ? *refType : Object::StaticType();
        // The name reaches only the resolver; Resources::Load gets just the path and the type.
        // Without a wanted type, any Object is asked for.
        Object* o = Resolver() ? Resolver()(assetPath, name, want) : Resources::Load(assetPath, want);
        if (!o) Warn(path, "asset '" + assetPath + "' (" + name + ") not found");
        return Coerce(o, refType);
    }
    std::string ref = TextMember(j, "ref", "", path);
    std::string component = TextMember(j, "component", "", path);
    Transform* t = nullptr;
    // An empty or missing path and "." both mean the root of the tree that holds the field, not
    // the object that owns the component.
    if (ref.empty() || ref == ".") {
        t = root->transform();
    } else if (ref[0] == '/') {
        // Splits off the root name: "/Canvas/Panel/Button" gives first "Canvas" and tail
        // "Panel/Button", while "/Canvas" gives an empty tail and so the root itself.
        std::string rest = ref.substr(1);
        std::string first = rest.substr(0, rest.find('/'));
        std::string tail = rest.size() > first.size() ? rest.substr(first.size() + 1) : std::string();
        // The first root with the name decides. If the tail is not found under it, later roots of
        // the same name are not tried.
        for (SceneObject* r : sceneRoots)
            if (r->GetName() == first) {
                t = tail.empty() ? r->transform() : r->transform()->Find(tail);
                break;
            }
    } else {
        t = root->transform()->Find(ref);
    }
    if (!t) {
        Warn(path, "reference '" + ref + "' not found under '" + root->GetName() + "'");
        return nullptr;
    }
    Object* o = t->gameObject();
    // A named component must exist on the target, otherwise the result is null even if the object
    // itself was found.
    if (!component.empty()) {
        const ComponentType* ct = ComponentRegistry::Find(component);
        o = ct ? t->gameObject()->GetComponent(*ct->type) : nullptr;
        if (!o) Warn(path, "no component '" + component + "' at '" + ref + "'");
    }
    // With no component named, a field that wants a component type still gets that component from
    // the object found.
    return Coerce(o, refType);
}

// Converts one JSON value. An empty optional means the field must be left alone, which differs
// from a value that is itself empty or null. Lists and records call this again for their elements
// with a longer path.
std::optional<FieldValue> TemplateIO::Builder::Value(FieldKind kind, FieldKind elementKind,
                                                     const TypeInfo* refType, const json& j,
                                                     SceneObject* root, const std::string& path,
                                                     const std::vector<RecordMember>* members) {
    auto mismatch = [&](const char* expected) -> std::optional<FieldValue> {
        Warn(path, std::string("expected ") + expected + ", found " + j.type_name() +
                       "; the field keeps its value");
        return std::nullopt;
    };
    // The size test comes first so that begin() + n never passes the end of the list.
    auto numbers = [&](size_t n) {
        return j.is_array() && j.size() >= n &&
               std::all_of(j.begin(), j.begin() + n, [](const json& e) { return e.is_number(); });
    };
    switch (kind) {
        case FieldKind::Bool:
            if (j.is_boolean()) return j.get<bool>();
            if (j.is_number()) return j.get<double>() != 0;
            return mismatch("true or false");
        case FieldKind::Int:
            if (j.is_number_integer()) return j.get<int64_t>();
            if (j.is_number()) {
                const double d = j.get<double>();
                // The limits lie just inside the 64-bit range, about ±9.22e18, because casting a
                // double outside it is undefined. Fractions are cut toward zero: 3.7 becomes 3 and
                // -3.7 becomes -3.
                if (!(d > -9.2e18 && d < 9.2e18)) return mismatch("a whole number in range");
                return static_cast<int64_t>(d);
            }
            return mismatch("a number");
        case FieldKind::Float:
            if (j.is_number()) return j.get<double>();
            return mismatch("a number");
        case FieldKind::String:
            if (j.is_string()) return j.get<std::string>();
            return mismatch("a text");
        case FieldKind::Vector2:
            if (!numbers(2)) return mismatch("a list of 2 numbers");
            return V2(j, {});
        case FieldKind::Vector3:
            if (!numbers(3)) return mismatch("a list of 3 numbers");
            return V3(j, {});
        case FieldKind::Vector4:
            // Any length is accepted here, even an empty list; V4 fills as many components as
            // there are, up to four.
            if (!j.is_array() || !numbers(j.size())) return mismatch("a list of numbers");
            return V4(j);
        case FieldKind::Color:
            if (!j.is_string() && !numbers(3))
                return mismatch("a colour (\"#rrggbb\" or a list of 3 or 4 numbers)");
            return ParseColor(j);
        case FieldKind::ObjectRef:
            // An explicit null is a valid value that clears the field, whereas a number or text is
            // a mismatch and leaves the field as it was.
            if (j.is_null()) return Ref<Object>();
            if (!j.is_object()) return mismatch("a reference object");
            // A reference that cannot be resolved still produces a value, a null one, so the field
            // is overwritten and does not keep its default.
            return Ref<Object>(ResolveRef(j, root, refType, path));
        case FieldKind::List: {
            if (!j.is_array()) return mismatch("a list");
            FieldList l;
            for (size_t i = 0; i < j.size(); ++i) {
                std::optional<FieldValue> e =
                    Value(elementKind, FieldKind::Bool, refType, j[i], root, Join(path, i), members);
                // A bad element becomes an empty value instead of being dropped, so later ones
                // keep their index: [1, "x", 3] read as Int gives 1, empty, 3.
                l.push_back(e ? std::move(*e) : FieldValue());
            }
            return l;
        }
        case FieldKind::Record: {
            // By member name, or positionally from an array; a member left out keeps its default.
            if (!j.is_object() && !j.is_array()) return mismatch("an object or a list");
            // The result has one entry per member in declaration order, whichever form the JSON
            // used, so setters can rely on the position.
            FieldList l;
            if (!members) return l;
            for (size_t i = 0; i < members->size(); ++i) {
                const RecordMember& m = (*members)[i];
                const json* mj = nullptr;
                std::string at;
                if (j.is_object() && j.contains(m.name)) mj = &j[m.name], at = Join(path, m.name);
                if (j.is_array() && i < j.size()) mj = &j[i], at = Join(path, i);
                std::optional<FieldValue> v =
                    mj ? Value(m.kind, FieldKind::Bool, m.refType, *mj, root, at) : std::nullopt;
                l.push_back(v ? std::move(*v) : FieldValue());
            }
            return l;
        }
        // Each listener becomes a list of exactly three entries: target, method name and argument.
        // A malformed listener entry throws and fails the whole load, unlike the mismatches of
        // other kinds.
        case FieldKind::Listeners: {
            if (!j.is_array()) return mismatch("a list of listeners");
            FieldList l;
            for (size_t i = 0; i < j.size(); ++i) {
                const json& e = j[i];
                const std::string at = Join(path, i);
                if (!e.is_object()) Fail(at, "an object", e);
                FieldList call;
                const json* target = ObjectMember(e, "target", at);
                // No wanted type is passed, so the target may be a scene object, a component or an
                // asset.
                call.push_back(
                    Ref<Object>(target ? ResolveRef(*target, root, nullptr, Join(at, "target")) : nullptr));
                call.push_back(TextMember(e, "method", "", at));
                const json* arg = Member(e, "arg");
                // The argument keeps its JSON type, except that whole numbers are stored as
                // doubles too. An absent or null argument gives an empty third entry, so the list
                // keeps its length.
                if (!arg)
                    call.push_back(FieldValue());
                else if (arg->is_boolean())
                    call.push_back(arg->get<bool>());
                else if (arg->is_number())
                    call.push_back(arg->get<double>());
                else if (arg->is_string())
                    call.push_back(arg->get<std::string>());
                else if (arg->is_object())
                    call.push_back(Ref<Object>(ResolveRef(*arg, root, nullptr, Join(at, "arg"))));
                else
                    Fail(Join(at, "arg"), "a value or a reference", *arg);
                l.push_back(std::move(call));
            }
            return l;
        }
    }
    return std::nullopt;
}

// The second pass: runs once, after all roots are built. Fields are set in the JSON object's
// iteration order, and one that is unknown or does not fit is skipped with a warning while the
// others still apply.
void TemplateIO::Builder::ApplyFields() {
    for (const Pending& p : m_pending) {
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            const std::string at = Join(p.path, it.key());
            const FieldInfo* f = p.type->FindField(it.key());
            if (!f) {
                Warn(at, "unknown field '" + it.key() + "' of '" + p.type->type->name + "'");
                continue;
            }
            // An enum field takes its value's name too ("type": "Filled").
            if (f->enumInfo && it.value().is_string()) {
                const std::string name = it.value().get<std::string>();
                if (std::optional<int64_t> v = f->enumInfo->ValueOf(name))
                    f->set(*p.component, *v);
                else
                    Warn(at, "no value '" + name + "' in enum '" + f->enumInfo->name + "' of field '" +
                                 it.key() + "' of '" + p.type->type->name + "'; the field keeps its value");
                continue;
            }
            if (std::optional<FieldValue> v =
                    Value(f->kind, f->elementKind, f->refType, it.value(), p.root, at, f->members))
                f->set(*p.component, *v);
        }
    }
    // The queued pointers lead into the document, which the caller may release after this.
    m_pending.clear();
}

namespace {

bool ParseDoc(std::string_view text, json& doc, std::string* error) {
    // Parsing runs with exceptions off, so broken text yields a discarded value that is tested
    // below instead of a throw.
    doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    return true;
}

// Requires "format" to equal kFormat exactly. The object test matters for LoadTemplateDoc, whose
// caller passes a document that ParseDoc may not have checked.
bool CheckFormat(const json& doc, std::string* error) {
    const json* format = doc.is_object() ? Member(doc, "format") : nullptr;
    if (!format || !format->is_string() || format->get<std::string>() != TemplateIO::kFormat) {
        if (error)
            *error = "/format: unsupported format " + (format ? format->dump() : std::string("(none)")) +
                     ", expected \"" + TemplateIO::kFormat + "\"";
        return false;
    }
    return true;
}

std::string Where(std::string_view source, const TemplateError& e) {
    return (source.empty() ? std::string() : std::string(source) + ": ") + e.path + ": " + e.what;
}

}  // namespace

void TemplateIO::SetAssetResolver(AssetResolver resolver) {
    Resolver() = std::move(resolver);
}

// Parses and then hands over to LoadTemplateDoc. The source prefix is added here only for parse
// errors, because the later step adds its own. `error` may be null.
SceneObject* TemplateIO::LoadTemplate(std::string_view text, std::string* error, std::string_view source) {
    json doc;
    if (!ParseDoc(text, doc, error)) {
        if (error && !source.empty()) *error = std::string(source) + ": " + *error;
        return nullptr;
    }
    return LoadTemplateDoc(doc, error, source);
}

// Returns the root of a new asset tree, or null with the reason in `error`. On success `error` is
// left untouched.
SceneObject* TemplateIO::LoadTemplateDoc(const json& doc, std::string* error, std::string_view source) {
    auto fail = [&](std::string why) -> SceneObject* {
        if (error) *error = (source.empty() ? std::string() : std::string(source) + ": ") + why;
        return nullptr;
    };
    std::string why;
    if (!CheckFormat(doc, &why)) return fail(why);
    auto it = doc.find("root");
    if (it == doc.end() || !it->is_object()) return fail("/root: a template has one root object");
    // True makes asset objects: their behaviours are not registered and no awake or enable step
    // follows.
    Builder b(true, source);
    try {
        SceneObject* root = b.Build(*it, nullptr, nullptr, "/root", 1);
        b.ApplyFields();
        return root;
    } catch (const TemplateError& e) {
        b.DiscardBuilt();
        if (error) *error = Where(source, e);
        return nullptr;
    }
}

// Builds every root into the scene and then runs the hooks. On failure it returns false, no awake
// or enable step has run and `rootsOut` is unchanged.
bool TemplateIO::LoadScene(std::string_view text, std::vector<SceneObject*>* rootsOut, std::string* error,
                           std::string_view source) {
    json doc;
    auto fail = [&](std::string why) {
        if (error) *error = (source.empty() ? std::string() : std::string(source) + ": ") + why;
        return false;
    };
    std::string why;
    if (!ParseDoc(text, doc, &why) || !CheckFormat(doc, &why)) return fail(why);
    auto it = doc.find("roots");
    if (it == doc.end() || !it->is_array()) return fail("/roots: a scene has a list of root objects");
    Builder b(false, source);
    try {
        // Each root passes a null root, so it becomes the base for its own relative references.
        // Roots are collected before ApplyFields so that "/Name" can reach a root listed later.
        for (size_t i = 0; i < it->size(); ++i)
            if (SceneObject* go = b.Build((*it)[i], nullptr, nullptr, Join("/roots", i), 1))
                b.sceneRoots.push_back(go);
        b.ApplyFields();
    } catch (const TemplateError& e) {
        b.DiscardBuilt();
        if (error) *error = Where(source, e);
        return false;
    }
    // Refs replace the raw pointers because a hook run below may destroy any of the roots; the
    // loops test each one again before use.
    std::vector<Ref<SceneObject>> roots(b.sceneRoots.begin(), b.sceneRoots.end());
    for (auto& r : roots) World::ComputeActiveFlags(r.Get());
    // All trees are awakened before any is enabled, so enable code in the first root can count on
    // the last root being awake. Active flags are computed before both.
    for (auto& r : roots)
        if (r) World::AwakeTree(r.Get());
    for (auto& r : roots)
        if (r) World::EnableTree(r.Get());
    // Roots destroyed by the hooks are left out, so the list can be shorter than the one in the
    // document.
    if (rootsOut) {
        rootsOut->clear();
        for (auto& r : roots)
            if (r) rootsOut->push_back(r.Get());
    }
    return true;
}

namespace {

// Climbs from `go` and puts names in front until it reaches `root`: a Button in a Panel under the
// root gives "Panel/Button", and the root itself gives an empty path, which loads as the root
// again.
std::string PathFrom(const SceneObject* root, const SceneObject* go) {
    std::string path;
    for (const Transform* t = go->transform(); t && t != root->transform(); t = t->parent())
        path = path.empty() ? t->GetName() : t->GetName() + "/" + path;
    return path;
}

// What a saved reference is relative to: the tree's root, and for a scene the other roots, which
// references reach as "/Root/path".
struct SaveScope {
    const SceneObject* root;
    // Null when a single template is saved; objects outside the tree are then written as asset
    // references.
    const std::vector<const SceneObject*>* sceneRoots = nullptr;
};

// Picks the JSON form from the type held in the value. An empty value becomes null, and vectors
// and colours become plain number lists.
json SaveValue(const FieldValue& v, const SaveScope& scope) {
    struct Visitor {
        const SaveScope& scope;
        json operator()(std::monostate) const { return nullptr; }
        json operator()(bool b) const { return b; }
        json operator()(int64_t i) const { return i; }
        json operator()(double d) const { return d; }
        json operator()(const std::string& s) const { return s; }
        json operator()(Vector2 v) const { return {v.x, v.y}; }
        json operator()(Vector3 v) const { return {v.x, v.y, v.z}; }
        json operator()(Vector4 v) const { return {v.x, v.y, v.z, v.w}; }
        json operator()(Color c) const { return {c.r, c.g, c.b, c.a}; }
        json operator()(const Ref<Object>& r) const {
            Object* o = r.Get();
            if (!o) return nullptr;
            const SceneObject* go = o->As<SceneObject>();
            const Component* c = o->As<Component>();
            // For a component the path is that of its object; the component's type name goes in a
            // separate "component" entry.
            if (c) go = c->gameObject();
            auto ref = [&](std::string path) {
                json j = {{"ref", std::move(path)}};
                if (c) j["component"] = c->GetTypeName();
                return j;
            };
            // The own tree is tried first so that its references stay relative and do not depend
            // on the root's name. Other scene roots come next, and what is left is written as an
            // asset.
            if (go && go->transform()->IsChildOf(scope.root->transform()))
                return ref(PathFrom(scope.root, go));
            if (go && scope.sceneRoots)
                for (const SceneObject* sceneRoot : *scope.sceneRoots)
                    if (go->transform()->IsChildOf(sceneRoot->transform())) {
                        // For a root itself `rest` is empty and the reference is just "/Canvas";
                        // deeper objects give "/Canvas/Panel".
                        const std::string rest = PathFrom(sceneRoot, go);
                        return ref("/" + sceneRoot->GetName() + (rest.empty() ? "" : "/" + rest));
                    }
            return {{"asset", Resources::PathOf(o).value_or("")}, {"name", o->GetName()}};
        }
        json operator()(const FieldList& l) const {
            json a = json::array();
            for (const FieldValue& e : l) a.push_back(SaveValue(e, scope));
            return a;
        }
    };
    // The cast gives std::visit the plain variant underneath FieldValue.
    return std::visit(Visitor{scope}, static_cast<const FieldValue::variant&>(v));
}

// Records come out as objects of their member names, as templates write them.
json SaveRecord(const std::vector<RecordMember>& members, const FieldValue& v, const SaveScope& scope) {
    json o = json::object();
    const FieldList* l = v.TryGet<FieldList>();
    // Members and list entries pair up by index, the same order Value builds. If the value is no
    // list or is too short, the remaining members are written as null.
    for (size_t i = 0; i < members.size(); ++i)
        o[members[i].name] = l && i < l->size() ? SaveValue((*l)[i], scope) : json();
    return o;
}

// Without member descriptions the value speaks for itself. With them, a Record is one object and
// any other kind is taken as a list of records, empty if the value holds no list.
json SaveField(const FieldInfo& f, const FieldValue& v, const SaveScope& scope) {
    if (!f.members) return SaveValue(v, scope);
    if (f.kind == FieldKind::Record) return SaveRecord(*f.members, v, scope);
    json a = json::array();
    if (const FieldList* l = v.TryGet<FieldList>())
        for (const FieldValue& e : *l) a.push_back(SaveRecord(*f.members, e, scope));
    return a;
}

// Writes one object and recurses through its children. Settings equal to what Build assumes, such
// as the "Untagged" tag, an enabled behaviour or an empty list, are left out to keep the document
// short.
json SaveNode(const SceneObject* go, const SaveScope& scope) {
    json n = {{"name", go->GetName()}, {"active", go->activeSelf()}, {"layer", go->layer()}};
    if (go->tag() != "Untagged") n["tag"] = go->tag();
    const Transform* t = go->transform();
    Vector3 p = t->localPosition(), s = t->localScale();
    Quaternion q = t->localRotation();
    n["transform"] = {
        {"position", {p.x, p.y, p.z}}, {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", {s.x, s.y, s.z}}};
    // Written in addition to "transform", since Build makes a rect transform only when this entry
    // exists.
    if (const RectTransform* r = go->rectTransform()) {
        auto v2 = [](Vector2 v) { return json{v.x, v.y}; };
        n["rect"] = {{"anchorMin", v2(r->anchorMin())},
                     {"anchorMax", v2(r->anchorMax())},
                     {"pivot", v2(r->pivot())},
                     {"sizeDelta", v2(r->sizeDelta())},
                     {"anchoredPosition", v2(r->anchoredPosition())}};
    }
    json comps = json::array();
    for (const Component* c : go->Components()) {
        // The transform is already covered by its own entries, and destroyed components that are
        // still listed must not be saved.
        if (c == t || !c->IsAlive()) continue;
        // Only what a template can hold, so the dump reads back: components that code adds and no
        // template can make (no registered factory) are left out.
        const ComponentType* type = ComponentRegistry::Find(c->GetType());
        if (!type || !type->factory) continue;
        json cj = {{"type", c->GetTypeName()}};
        if (auto* b = c->As<Behaviour>(); b && !b->enabled()) cj["enabled"] = false;
        json fields = json::object();
        // Values are read through the registered getters, so only registered fields appear in the
        // document.
        for (const FieldInfo* f : type->AllFields()) fields[f->name] = SaveField(*f, f->get(*c), scope);
        if (!fields.empty()) cj["fields"] = fields;
        comps.push_back(cj);
    }
    if (!comps.empty()) n["components"] = comps;
    json children = json::array();
    for (const Transform* c : t->Children())
        if (c->IsAlive()) children.push_back(SaveNode(c->gameObject(), scope));
    if (!children.empty()) n["children"] = children;
    return n;
}

}  // namespace

// Uses a scope with no other roots. `root` must not be null.
json TemplateIO::Save(const SceneObject* root) {
    return {{"format", kFormat}, {"root", SaveNode(root, {root})}};
}

// Each tree is saved relative to its own root, while the scope also lists all roots so that
// references between trees can be written with a leading "/".
json TemplateIO::SaveScene(const std::vector<const SceneObject*>& roots) {
    json list = json::array();
    for (const SceneObject* r : roots) list.push_back(SaveNode(r, {r, &roots}));
    return {{"format", kFormat}, {"roots", list}};
}

// Lets Resources load a ".json" file as a SceneObject template. The path being loaded, if there is
// one, becomes the source name in warnings and errors; a failed load is logged and gives null.
void TemplateIO::RegisterResourceLoader() {
    Resources::RegisterLoader(SceneObject::StaticType(), {".json"},
                              [](const std::string& bytes, const std::string&) -> Object* {
                                  std::string error;
                                  const std::string* loading = Resources::LoadingPath();
                                  const std::string source = loading ? *loading : std::string();
                                  SceneObject* root = LoadTemplate(std::string_view(bytes), &error, source);
                                  if (!root) Log::Error("Template " + error);
                                  return root;
                              });
}

}  // namespace gh
