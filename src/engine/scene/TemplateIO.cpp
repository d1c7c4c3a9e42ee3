#include "engine/scene/TemplateIO.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/content/Resources.h"
#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

using nlohmann::json;

namespace {

TemplateIO::AssetResolver& Resolver() {
    static TemplateIO::AssetResolver r;
    return r;
}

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
Vector4 V4(const json& j) {
    Vector4 v;
    if (!j.is_array()) return v;
    float* f[4] = {&v.x, &v.y, &v.z, &v.w};
    for (size_t i = 0; i < 4 && i < j.size(); ++i)
        if (j[i].is_number()) *f[i] = j[i].get<float>();
    return v;
}
Color ParseColor(const json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return Color::white();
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
    if (!o || !want || o->GetType().IsA(*want)) return o;
    if (auto* go = o->As<SceneObject>()) return go->GetComponent(*want);
    if (auto* c = o->As<Component>())
        if (want->IsA(SceneObject::StaticType()) || &SceneObject::StaticType() == want)
            return c->gameObject();
    return nullptr;
}

}  // namespace

class TemplateIO::Builder {
public:
    explicit Builder(bool asset) : m_asset(asset) {}

    SceneObject* Build(const json& node, SceneObject* parent, SceneObject* root);
    void ApplyFields();
    std::vector<SceneObject*> sceneRoots;

private:
    struct Pending {
        Component* component;
        const ComponentType* type;
        const json* fields;
        SceneObject* root;
    };
    FieldValue Value(FieldKind kind, FieldKind elementKind, const TypeInfo* refType, const json& j,
                     SceneObject* root, const std::vector<RecordMember>* members = nullptr);
    Object* ResolveRef(const json& j, SceneObject* root, const TypeInfo* refType);
    bool m_asset;
    std::vector<Pending> m_pending;
};

SceneObject* TemplateIO::Builder::Build(const json& node, SceneObject* parent, SceneObject* root) {
    if (!node.is_object()) return nullptr;
    std::string name = node.value("name", std::string("GameObject"));
    const json* rect = node.contains("rect") && node["rect"].is_object() ? &node["rect"] : nullptr;
    auto* go = new SceneObject(std::move(name), rect != nullptr, m_asset);
    if (parent) {
        World::Unlink(go->transform());
        go->transform()->m_parent = parent->transform();
        parent->transform()->m_children.push_back(go->transform());
    }
    if (!root) root = go;
    go->m_activeSelf = node.value("active", true);
    go->m_layer = node.value("layer", 0);
    go->m_tag = node.value("tag", std::string("Untagged"));

    if (auto it = node.find("transform"); it != node.end() && it->is_object()) {
        const json& t = *it;
        Vector3 pos = V3(t.value("position", json()), {});
        Quaternion rot;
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
        go->rectTransform()->SetLayout(
            V2(r.value("anchorMin", json()), {0.5f, 0.5f}), V2(r.value("anchorMax", json()), {0.5f, 0.5f}),
            V2(r.value("pivot", json()), {0.5f, 0.5f}), V2(r.value("sizeDelta", json()), {100, 100}),
            V2(r.value("anchoredPosition", json()), {}));
    }

    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (const json& cj : *it) {
            std::string typeName = cj.is_object() ? cj.value("type", std::string()) : std::string();
            const ComponentType* type = ComponentRegistry::Find(typeName);
            if (!type || !type->factory) {
                Log::Error("Template: unknown component type '" + typeName + "' on '" + go->GetName() + "'");
                continue;
            }
            if (type->type->IsA(Transform::StaticType())) continue;
            Component* c = type->factory();
            c->m_gameObject = go;
            go->m_components.push_back(c);
            if (c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                b->SetEnabledSilently(cj.value("enabled", true));
                if (!m_asset) World::RegisterBehaviour(b);
            }
            if (auto f = cj.find("fields"); f != cj.end() && f->is_object())
                m_pending.push_back({c, type, &*f, root});
        }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const json& child : *it) Build(child, go, root);
    return go;
}

Object* TemplateIO::Builder::ResolveRef(const json& j, SceneObject* root, const TypeInfo* refType) {
    if (j.contains("asset")) {
        std::string path = j.value("asset", std::string());
        std::string name = j.value("name", std::string());
        const TypeInfo& want = refType ? *refType : Object::StaticType();
        Object* o = Resolver() ? Resolver()(path, name, want) : Resources::Load(path, want);
        if (!o) Log::Warning("Template: asset '" + path + "' (" + name + ") not found");
        return Coerce(o, refType);
    }
    std::string path = j.value("ref", std::string());
    Transform* t = nullptr;
    if (path.empty() || path == ".") {
        t = root->transform();
    } else if (path[0] == '/') {
        std::string rest = path.substr(1);
        std::string first = rest.substr(0, rest.find('/'));
        std::string tail = rest.size() > first.size() ? rest.substr(first.size() + 1) : std::string();
        for (SceneObject* r : sceneRoots)
            if (r->GetName() == first) {
                t = tail.empty() ? r->transform() : r->transform()->Find(tail);
                break;
            }
    } else {
        t = root->transform()->Find(path);
    }
    if (!t) {
        Log::Warning("Template: reference '" + path + "' not found under '" + root->GetName() + "'");
        return nullptr;
    }
    Object* o = t->gameObject();
    if (j.contains("component")) {
        std::string typeName = j.value("component", std::string());
        const ComponentType* ct = ComponentRegistry::Find(typeName);
        o = ct ? t->gameObject()->GetComponent(*ct->type) : nullptr;
        if (!o) Log::Warning("Template: no component '" + typeName + "' at '" + path + "'");
    }
    return Coerce(o, refType);
}

FieldValue TemplateIO::Builder::Value(FieldKind kind, FieldKind elementKind, const TypeInfo* refType,
                                      const json& j, SceneObject* root,
                                      const std::vector<RecordMember>* members) {
    switch (kind) {
        case FieldKind::Bool:
            return j.is_boolean() ? j.get<bool>() : (j.is_number() && j.get<double>() != 0);
        case FieldKind::Int:
            if (j.is_number_integer()) return j.get<int64_t>();
            if (j.is_number()) return static_cast<int64_t>(j.get<double>());
            return int64_t{0};
        case FieldKind::Float:
            return j.is_number() ? j.get<double>() : 0.0;
        case FieldKind::String:
            return j.is_string() ? j.get<std::string>() : std::string();
        case FieldKind::Vector2:
            return V2(j, {});
        case FieldKind::Vector3:
            return V3(j, {});
        case FieldKind::Vector4:
            return V4(j);
        case FieldKind::Color:
            return ParseColor(j);
        case FieldKind::ObjectRef:
            if (!j.is_object()) return Ref<Object>();
            return Ref<Object>(ResolveRef(j, root, refType));
        case FieldKind::List: {
            FieldList l;
            if (j.is_array())
                for (const json& e : j)
                    l.push_back(Value(elementKind, FieldKind::Bool, refType, e, root, members));
            return l;
        }
        case FieldKind::Record: {
            // By member name, or positionally from an array; a member left out keeps its default.
            FieldList l;
            if (!members) return l;
            for (size_t i = 0; i < members->size(); ++i) {
                const RecordMember& m = (*members)[i];
                const json* mj = nullptr;
                if (j.is_object() && j.contains(m.name)) mj = &j[m.name];
                if (j.is_array() && i < j.size()) mj = &j[i];
                l.push_back(mj ? Value(m.kind, FieldKind::Bool, m.refType, *mj, root) : FieldValue());
            }
            return l;
        }
        case FieldKind::Listeners: {
            FieldList l;
            if (!j.is_array()) return l;
            for (const json& e : j) {
                if (!e.is_object()) continue;
                FieldList call;
                const json target = e.value("target", json());
                call.push_back(Ref<Object>(target.is_object() ? ResolveRef(target, root, nullptr) : nullptr));
                call.push_back(e.value("method", std::string()));
                const json arg = e.value("arg", json());
                if (arg.is_boolean())
                    call.push_back(arg.get<bool>());
                else if (arg.is_number())
                    call.push_back(arg.get<double>());
                else if (arg.is_string())
                    call.push_back(arg.get<std::string>());
                else if (arg.is_object())
                    call.push_back(Ref<Object>(ResolveRef(arg, root, nullptr)));
                else
                    call.push_back(FieldValue());
                l.push_back(std::move(call));
            }
            return l;
        }
    }
    return {};
}

void TemplateIO::Builder::ApplyFields() {
    for (const Pending& p : m_pending) {
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            const FieldInfo* f = p.type->FindField(it.key());
            if (!f) {
                Log::Warning("Template: unknown field '" + it.key() + "' of '" + p.type->type->name + "'");
                continue;
            }
            // An enum field takes its value's name too ("type": "Filled").
            if (f->enumInfo && it.value().is_string()) {
                std::optional<int64_t> v = f->enumInfo->ValueOf(it.value().get<std::string>());
                if (!v)
                    Log::Warning("Template: no value '" + it.value().get<std::string>() + "' in enum '" +
                                 f->enumInfo->name + "' of field '" + it.key() + "' of '" +
                                 p.type->type->name + "'");
                f->set(*p.component, v.value_or(0));
                continue;
            }
            f->set(*p.component, Value(f->kind, f->elementKind, f->refType, it.value(), p.root, f->members));
        }
    }
    m_pending.clear();
}

namespace {

bool ParseDoc(std::string_view text, json& doc, std::string* error) {
    doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    if (doc.value("format", std::string()) != TemplateIO::kFormat) {
        if (error) *error = "unsupported format '" + doc.value("format", std::string()) + "'";
        return false;
    }
    return true;
}

}  // namespace

void TemplateIO::SetAssetResolver(AssetResolver resolver) {
    Resolver() = std::move(resolver);
}

SceneObject* TemplateIO::LoadTemplate(std::string_view text, std::string* error) {
    json doc;
    if (!ParseDoc(text, doc, error)) return nullptr;
    return LoadTemplateDoc(doc, error);
}

SceneObject* TemplateIO::LoadTemplateDoc(const json& doc, std::string* error) {
    if (!doc.is_object() || doc.value("format", std::string()) != kFormat) {
        if (error) *error = "unsupported format";
        return nullptr;
    }
    auto it = doc.find("root");
    if (it == doc.end() || !it->is_object()) {
        if (error) *error = "template without a root";
        return nullptr;
    }
    Builder b(true);
    SceneObject* root = b.Build(*it, nullptr, nullptr);
    b.ApplyFields();
    return root;
}

bool TemplateIO::LoadScene(std::string_view text, std::vector<SceneObject*>* rootsOut, std::string* error) {
    json doc;
    if (!ParseDoc(text, doc, error)) return false;
    auto it = doc.find("roots");
    if (it == doc.end() || !it->is_array()) {
        if (error) *error = "scene without roots";
        return false;
    }
    Builder b(false);
    for (const json& r : *it)
        if (SceneObject* go = b.Build(r, nullptr, nullptr)) b.sceneRoots.push_back(go);
    b.ApplyFields();
    std::vector<Ref<SceneObject>> roots(b.sceneRoots.begin(), b.sceneRoots.end());
    for (auto& r : roots) World::ComputeActiveFlags(r.Get());
    for (auto& r : roots)
        if (r) World::AwakeTree(r.Get());
    for (auto& r : roots)
        if (r) World::EnableTree(r.Get());
    if (rootsOut) {
        rootsOut->clear();
        for (auto& r : roots)
            if (r) rootsOut->push_back(r.Get());
    }
    return true;
}

namespace {

std::string PathFrom(const SceneObject* root, const SceneObject* go) {
    std::string path;
    for (const Transform* t = go->transform(); t && t != root->transform(); t = t->parent())
        path = path.empty() ? t->GetName() : t->GetName() + "/" + path;
    return path;
}

json SaveValue(const FieldValue& v, const SceneObject* root) {
    struct Visitor {
        const SceneObject* root;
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
            if (c) go = c->gameObject();
            if (go && go->transform()->IsChildOf(root->transform())) {
                json j = {{"ref", PathFrom(root, go)}};
                if (c) j["component"] = c->GetTypeName();
                return j;
            }
            return {{"asset", ""}, {"name", o->GetName()}};
        }
        json operator()(const FieldList& l) const {
            json a = json::array();
            for (const FieldValue& e : l) a.push_back(SaveValue(e, root));
            return a;
        }
    };
    return std::visit(Visitor{root}, static_cast<const FieldValue::variant&>(v));
}

// Records come out as objects of their member names, as templates write them.
json SaveRecord(const std::vector<RecordMember>& members, const FieldValue& v, const SceneObject* root) {
    json o = json::object();
    const FieldList* l = v.TryGet<FieldList>();
    for (size_t i = 0; i < members.size(); ++i)
        o[members[i].name] = l && i < l->size() ? SaveValue((*l)[i], root) : json();
    return o;
}

json SaveField(const FieldInfo& f, const FieldValue& v, const SceneObject* root) {
    if (!f.members) return SaveValue(v, root);
    if (f.kind == FieldKind::Record) return SaveRecord(*f.members, v, root);
    json a = json::array();
    if (const FieldList* l = v.TryGet<FieldList>())
        for (const FieldValue& e : *l) a.push_back(SaveRecord(*f.members, e, root));
    return a;
}

json SaveNode(const SceneObject* go, const SceneObject* root) {
    json n = {{"name", go->GetName()}, {"active", go->activeSelf()}, {"layer", go->layer()}};
    if (go->tag() != "Untagged") n["tag"] = go->tag();
    const Transform* t = go->transform();
    Vector3 p = t->localPosition(), s = t->localScale();
    Quaternion q = t->localRotation();
    n["transform"] = {
        {"position", {p.x, p.y, p.z}}, {"rotation", {q.x, q.y, q.z, q.w}}, {"scale", {s.x, s.y, s.z}}};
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
        if (c == t || !c->IsAlive()) continue;
        json cj = {{"type", c->GetTypeName()}};
        if (auto* b = c->As<Behaviour>(); b && !b->enabled()) cj["enabled"] = false;
        if (const ComponentType* type = ComponentRegistry::Find(c->GetType())) {
            json fields = json::object();
            for (const FieldInfo* f : type->AllFields()) fields[f->name] = SaveField(*f, f->get(*c), root);
            if (!fields.empty()) cj["fields"] = fields;
        }
        comps.push_back(cj);
    }
    if (!comps.empty()) n["components"] = comps;
    json children = json::array();
    for (const Transform* c : t->Children())
        if (c->IsAlive()) children.push_back(SaveNode(c->gameObject(), root));
    if (!children.empty()) n["children"] = children;
    return n;
}

}  // namespace

json TemplateIO::Save(const SceneObject* root) {
    return {{"format", kFormat}, {"root", SaveNode(root, root)}};
}

void TemplateIO::RegisterResourceLoader() {
    Resources::RegisterLoader(SceneObject::StaticType(), {".json"},
                              [](const std::string& bytes, const std::string&) -> Object* {
                                  std::string error;
                                  SceneObject* root = LoadTemplate(std::string_view(bytes), &error);
                                  if (!root) Log::Error("Template: " + error);
                                  return root;
                              });
}

}  // namespace gh
