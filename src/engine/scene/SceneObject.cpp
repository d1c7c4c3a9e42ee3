/*
 * Implements the objects of the scene tree: creation with a transform, attaching and finding
 * components, lookup by path, cloning and destruction. World keeps the roots, active flags and
 * behaviour hooks, so methods here change their own state first and then have World act on it.
 * Assets share the structure but skip the behaviour steps in Attach. Destruction takes the whole
 * subtree through separate passes: disable, destroy hooks, unlink, kill.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/loop/Invoker.h"
#include "engine/scene/Cloner.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/World.h"

namespace gh {

SceneObject::SceneObject(std::string name, bool rect, bool asset) : m_isAsset(asset) {
    Object::SetName(std::move(name));
    m_transform = rect ? new RectTransform() : new Transform();
    m_transform->m_gameObject = this;
    // The transform is entered by hand, not through Attach, and starts as the first component. A
    // new object begins as a root, whatever parent it gets later.
    m_components.push_back(m_transform);
    World::RootTransforms(asset).push_back(m_transform);
}

SceneObject* SceneObject::Create(std::string name, bool rectTransform) {
    auto* go = new SceneObject(std::move(name), rectTransform, false);
    World::ComputeActiveFlags(go);
    return go;
}

SceneObject* SceneObject::CreateAsset(std::string name, bool rectTransform) {
    return new SceneObject(std::move(name), rectTransform, true);
}

RectTransform* SceneObject::rectTransform() const {
    return m_transform->As<RectTransform>();
}

void SceneObject::SetActive(bool value) {
    if (m_activeSelf == value) return;
    m_activeSelf = value;
    World::UpdateActiveState(this);
}

void SceneObject::Attach(Component* c) {
    // The owner and the list entry are set before World is called, so code run while the behaviour
    // awakes can already reach its object and sibling components. Awake comes before the enabled
    // state is worked out.
    c->m_gameObject = this;
    m_components.push_back(c);
    if (m_isAsset || !c->IsBehaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    World::RegisterBehaviour(b);
    World::AwakeBehaviour(b);
    World::RefreshEnabled(b);
}

void SceneObject::Detach(Component* c) {
    auto it = std::find(m_components.begin(), m_components.end(), c);
    if (it != m_components.end()) m_components.erase(it);
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    // An object keeps the transform made in its constructor, so asking for another hands that one
    // back, even when a RectTransform is wanted and the object has a plain Transform.
    if (type.IsA(Transform::StaticType())) return m_transform;
    const ComponentType* t = ComponentRegistry::Find(type);
    if (!t || !t->factory) {
        Log::Error(std::string("Cannot add component of type '") + type.name + "'");
        return nullptr;
    }
    Component* c = t->factory();
    Attach(c);
    return c;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
    // A base type also matches derived components, and the earliest attached match wins.
    for (Component* c : m_components)
        if (c->IsAlive() && c->GetType().IsA(type)) return c;
    return nullptr;
}

Component* SceneObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    // An inactive object hides its whole subtree from the search. Assets are let through because
    // CreateAsset computes no active flags.
    if (!includeInactive && !m_activeInHierarchy && !m_isAsset) return nullptr;
    if (Component* c = GetComponent(type)) return c;
    for (Transform* t : m_transform->Children())
        if (Component* c = t->gameObject()->GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

void SceneObject::CollectInChildren(const TypeInfo& type, bool includeInactive,
                                    std::vector<Component*>& out) const {
    if (!includeInactive && !m_activeInHierarchy && !m_isAsset) return;
    for (Component* c : m_components)
        if (c->IsAlive() && c->GetType().IsA(type)) out.push_back(c);
    for (Transform* t : m_transform->Children())
        t->gameObject()->CollectInChildren(type, includeInactive, out);
}

Component* SceneObject::GetComponentInParent(const TypeInfo& type) const {
    // The search starts at this object itself and, unlike the one through children, does not look
    // at active flags.
    for (Transform* t = m_transform; t; t = t->parent())
        if (Component* c = t->gameObject()->GetComponent(type)) return c;
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    // An empty string has no slash and leaves here, so front() below has a character to read.
    // "/Canvas/Panel/Icon" splits into the root "Canvas" and the rest "Panel/Icon".
    if (nameOrPath.find('/') == std::string_view::npos) return World::FindActiveByName(nameOrPath);
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
    for (Transform* r : World::RootTransforms()) {
        // Several roots may share a name: if the path is missing or inactive under one, the next
        // is tried.
        if (!r->IsAlive() || r->GetName() != rootName) continue;
        Transform* t = rest.empty() ? r : r->Find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

SceneObject* SceneObject::Instantiate(const SceneObject* original, Transform* parent,
                                      bool worldPositionStays) {
    if (!IsLive(original)) {
        Log::Error("Instantiate: the original is none");
        return nullptr;
    }
    return Cloner::Clone(original, parent, worldPositionStays);
}

Component* SceneObject::Instantiate(const Component* original, Transform* parent) {
    if (!IsLive(original)) {
        Log::Error("Instantiate: the original is none");
        return nullptr;
    }
    Component* match = nullptr;
    // The whole object is cloned, not just the component; Clone reports the copy that corresponds
    // to `original` through `match`.
    Cloner::Clone(original->gameObject(), parent, false, original, &match);
    return match;
}

void SceneObject::DontDestroyOnLoad(Object* obj) {
    if (!IsLive(obj)) return;
    SceneObject* go = obj->As<SceneObject>();
    if (!go) {
        // A component stands for its object here, so either may be passed.
        if (auto* c = obj->As<Component>()) go = c->gameObject();
    }
    if (!go || go->m_isAsset) return;
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad: only a root object is kept across scene loads");
        return;
    }
    go->m_keepAcrossLoads = true;
}

namespace {
void CollectTree(SceneObject* go, std::vector<SceneObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->transform()->Children())
        if (t->IsAlive()) CollectTree(t->gameObject(), out);
}
}  // namespace

void SceneObject::OnDestroyObject() {
    std::vector<SceneObject*> tree;
    CollectTree(this, tree);
    // The whole tree is marked before the first hook runs, so a hook sees every object in it as
    // being destroyed, not just those already visited.
    for (SceneObject* o : tree) o->m_destroying = true;

    // Disable pass, then destroy hooks, both in pre-order. Hooks may touch other objects freely: memory
    // stays until the frame's safe point.
    for (SceneObject* o : tree) {
        // Cleared first, so that RefreshEnabled below works from an inactive object.
        o->m_activeInHierarchy = false;
        // A copy, because hooks may add or remove components and would invalidate iteration over
        // the list itself.
        std::vector<Component*> comps = o->m_components;
        for (Component* c : comps)
            if (c->IsAlive() && c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                b->StopAllRoutines();
                World::RefreshEnabled(b);
            }
    }
    for (SceneObject* o : tree) {
        std::vector<Component*> comps = o->m_components;
        for (Component* c : comps)
            if (c->IsAlive() && c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                Invoker::Cancel(b);
                // A behaviour that never awoke gets no OnDestroy, which keeps the two hooks
                // paired.
                if (b->HasAwoken()) World::CallHook([b] { b->OnDestroy(); });
            }
    }

    // Unlinking waits until the hooks are done, so they still find the object in its place in the
    // tree. Only the top transform needs it, as the descendants go down with it.
    World::Unlink(m_transform);
    // Hooks may have added children or components: collect again.
    tree.clear();
    CollectTree(this, tree);
    for (SceneObject* o : tree) {
        o->m_destroying = true;
        for (Component* c : o->m_components) {
            if (!c->IsAlive()) continue;
            if (c->IsBehaviour()) {
                auto* b = static_cast<Behaviour*>(c);
                b->StopAllRoutines();
                // Stopped again because a hook may have started new routines since the disable
                // pass.
                World::UnregisterBehaviour(b);
            }
            c->m_destroying = true;
            c->Kill();
        }
        // Descendants are killed here, but `this` is the object whose destruction is already under
        // way.
        if (o != this) o->Kill();
    }
}

}  // namespace gh
