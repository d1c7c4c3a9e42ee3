/*
 * Copies an object tree in two passes, then brings the copy to life. CopyTree creates the objects
 * and components and records each original with its copy; CopyFields then transfers the field
 * values, since a field may refer to something created later in the tree. Clone links the finished
 * copy to its parent before it runs any hooks, so Awake sees complete fields and the final place
 * in the hierarchy.
 */
#include "engine/scene/Cloner.h"

#include "engine/log/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

namespace {
// Swaps a reference for its copy when the target is in the map; a null reference or one to an
// object outside the tree is kept as it is. Lists are handled element by element, at any nesting.
FieldValue Remap(const FieldValue& v, const std::unordered_map<const Object*, Object*>& map) {
    if (auto* r = v.TryGet<Ref<Object>>()) {
        auto it = map.find(r->Get());
        return it == map.end() ? v : FieldValue(Ref<Object>(it->second));
    }
    if (auto* l = v.TryGet<FieldList>()) {
        FieldList out;
        out.reserve(l->size());
        for (const FieldValue& e : *l) out.push_back(Remap(e, map));
        return out;
    }
    return v;
}
}  // namespace

SceneObject* Cloner::CopyTree(const SceneObject* src, SceneObject* parentCopy, Map& map, Pairs& pairs) {
    const Transform* st = src->transform();
    auto* dst = new SceneObject(src->GetName(), src->rectTransform() != nullptr, false);
    if (parentCopy) {
        World::Unlink(dst->transform());
        dst->transform()->m_parent = parentCopy->transform();
        parentCopy->transform()->m_children.push_back(dst->transform());
    }
    dst->m_activeSelf = src->activeSelf();
    dst->m_layer = src->layer();
    dst->m_tag = src->tag();
    Transform* dt = dst->transform();
    dt->m_localPosition = st->m_localPosition;
    dt->m_localRotation = st->m_localRotation;
    dt->m_localScale = st->m_localScale;
    if (const RectTransform* sr = src->rectTransform())
        dst->rectTransform()->SetLayout(sr->anchorMin(), sr->anchorMax(), sr->pivot(), sr->sizeDelta(),
                                        sr->anchoredPosition());
    // Both the object and its transform are recorded, because a field may refer to either.
    map[src] = dst;
    map[st] = dt;

    for (Component* c : src->Components()) {
        // The transform came with the new object and its values are already copied above.
        if (c == st || !c->IsAlive()) continue;
        const ComponentType* type = ComponentRegistry::Find(c->GetType());
        // A component that cannot be created is left out of the map and the pairs, so the rest of
        // the tree is still copied and references to it keep pointing at the original.
        if (!type || !type->factory) {
            Log::Error(std::string("Instantiate: component type '") + c->GetTypeName() +
                       "' is not registered");
            continue;
        }
        Component* copy = type->factory();
        copy->m_gameObject = dst;
        dst->m_components.push_back(copy);
        if (copy->IsBehaviour()) {
            auto* b = static_cast<Behaviour*>(copy);
            // Set silently because hooks must wait until the whole tree and its fields are in
            // place.
            b->SetEnabledSilently(static_cast<const Behaviour*>(c)->enabled());
            World::RegisterBehaviour(b);
        }
        map[c] = copy;
        pairs.emplace_back(c, copy);
    }
    for (Transform* child : st->Children())
        if (child->IsAlive()) CopyTree(child->gameObject(), dst, map, pairs);
    return dst;
}

void Cloner::CopyFields(const Map& map, const Pairs& pairs) {
    for (auto& [sc, dc] : pairs) {
        // Not null here: CopyTree adds a pair only after it has found the type.
        const ComponentType* type = ComponentRegistry::Find(sc->GetType());
        for (const FieldInfo* f : type->AllFields()) f->set(*dc, Remap(f->get(*sc), map));
    }
}

SceneObject* Cloner::Clone(const SceneObject* src, Transform* parent, bool worldPositionStays,
                           const Component* want, Component** match) {
    // Tested before anything is created, so a refused copy leaves nothing to undo.
    if (parent && parent->Depth() + src->transform()->Height() > Transform::kMaxDepth) {
        Log::Error("Instantiate: a copy of '" + src->GetName() + "' under '" + parent->GetName() +
                   "' would make the hierarchy deeper than " + std::to_string(Transform::kMaxDepth) +
                   " levels");
        return nullptr;
    }
    Map map;
    Pairs pairs;
    SceneObject* root = CopyTree(src, nullptr, map, pairs);
    CopyFields(map, pairs);
    root->SetName(src->GetName() + "(Clone)");
    if (parent) {
        if (worldPositionStays) {
            root->transform()->SetParent(parent, true);
        } else {
            // Keep the local values: link directly, then let a rect follow its new parent.
            World::Unlink(root->transform());
            root->transform()->m_parent = parent;
            parent->m_children.push_back(root->transform());
            if (RectTransform* rt = root->rectTransform())
                rt->SetLayout(rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(),
                              rt->anchoredPosition());
        }
    }
    if (match) {
        // Gives null when `want` is null or its component was not copied.
        auto it = map.find(want);
        *match = it == map.end() ? nullptr : static_cast<Component*>(it->second);
    }
    // Hooks: creation for every component in pre-order, then enable for the active ones.
    Ref<SceneObject> keep(root);
    // The flags come before Awake because a hook may call StartRoutine, which refuses an object
    // that is not active in the hierarchy.
    World::ComputeActiveFlags(root);
    World::AwakeTree(root);
    // An Awake hook may destroy the copy, in which case there is nothing left to enable.
    if (keep) World::EnableTree(root);
    return root;
}

}  // namespace gh
