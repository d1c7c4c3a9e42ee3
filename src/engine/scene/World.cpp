/*
 * Holds the scene's root lists and its behaviours, and calls their hooks through CallHook. A
 * behaviour passes through AwakeBehaviour, then RefreshEnabled, which calls OnEnable and queues
 * the start, then RunStarts, after which the update loops visit it. For a new tree the flags,
 * awake and enable passes must run in that order, since enabling needs both the active flag and
 * m_awoken. Hooks may change the scene at any moment, so tree walks that call them use copies, and
 * an unregistered behaviour leaves a null slot until Compact runs.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/loop/Routine.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace gh {

// Returns the live list, which Transform::SetParent and SetSiblingIndex edit directly.
std::vector<Transform*>& World::RootTransforms(bool asset) {
    return asset ? s_assetRoots : s_roots;
}

std::vector<SceneObject*> World::RootObjects() {
    std::vector<SceneObject*> out;
    for (Transform* t : s_roots)
        if (t->IsAlive()) out.push_back(t->gameObject());
    return out;
}

// Detaches only: the caller must put the transform into a new list. The old parent is notified
// last, when its child list no longer holds t.
void World::Unlink(Transform* t) {
    auto& list = t->m_parent ? t->m_parent->m_children : RootTransforms(t->gameObject()->IsAsset());
    auto it = std::find(list.begin(), list.end(), t);
    if (it != list.end()) list.erase(it);
    Transform* old = t->m_parent;
    t->m_parent = nullptr;
    if (old) old->OnTransformChanged();
}

namespace {
// Parents come before children, and a true result from f ends the whole walk. An inactive object
// cuts off its branch, because activeInHierarchy already includes the ancestors.
template <class F>
bool VisitActive(Transform* t, F& f) {
    SceneObject* go = t->gameObject();
    if (!go->IsAlive() || !go->activeInHierarchy()) return false;
    if (f(go)) return true;
    for (size_t i = 0; i < t->Children().size(); ++i)
        if (VisitActive(t->Children()[i], f)) return true;
    return false;
}
template <class F>
void ForEachActive(F f) {
    for (size_t i = 0; i < World::RootTransforms().size(); ++i)
        if (VisitActive(World::RootTransforms()[i], f)) return;
}
}  // namespace

// Derived types match too, and a disabled behaviour counts as long as its object is active.
Component* World::FindObjectOfType(const TypeInfo& type) {
    // A behaviour type of which the scene holds none needs no walk of the scene.
    if (type.IsA(Behaviour::StaticType()) && !MayHaveBehaviourOfType(type)) return nullptr;
    Component* found = nullptr;
    ForEachActive([&](SceneObject* go) {
        for (Component* c : go->Components())
            if (c->IsAlive() && c->GetType().IsA(type)) {
                found = c;
                return true;
            }
        return false;
    });
    return found;
}

std::vector<Component*> World::FindObjectsOfType(const TypeInfo& type) {
    std::vector<Component*> out;
    if (type.IsA(Behaviour::StaticType()) && !MayHaveBehaviourOfType(type)) return out;
    ForEachActive([&](SceneObject* go) {
        for (Component* c : go->Components())
            if (c->IsAlive() && c->GetType().IsA(type)) out.push_back(c);
        return false;
    });
    return out;
}

// Compares whole names, so "a/b" is not read as a path here, unlike in Transform::Find.
SceneObject* World::FindActiveByName(std::string_view name) {
    SceneObject* found = nullptr;
    ForEachActive([&](SceneObject* go) {
        if (go->GetName() == name) {
            found = go;
            return true;
        }
        return false;
    });
    return found;
}

// The stored index lets UnregisterBehaviour find the slot without a search.
void World::RegisterBehaviour(Behaviour* b) {
    b->m_worldIndex = s_behaviours.size();
    s_behaviours.push_back(b);
    ++s_behaviourCount;
    ++s_liveByType[&b->GetType()];
}

void World::UnregisterBehaviour(Behaviour* b) {
    // The slot must still hold b, so a second call, made with the index at SIZE_MAX, leaves the
    // counts alone.
    if (b->m_worldIndex < s_behaviours.size() && s_behaviours[b->m_worldIndex] == b) {
        // Clearing the slot instead of erasing it keeps the other stored indices right and lets a
        // running per-frame loop go on without skipping anyone.
        s_behaviours[b->m_worldIndex] = nullptr;
        ++s_holes;
        --s_behaviourCount;
        // The entry has to go at zero, because MayHaveBehaviourOfType looks only at the keys, not
        // at the counts.
        if (auto it = s_liveByType.find(&b->GetType()); it != s_liveByType.end() && --it->second == 0)
            s_liveByType.erase(it);
    }
    b->m_worldIndex = SIZE_MAX;
}

bool World::MayHaveBehaviourOfType(const TypeInfo& type) {
    // One entry per type with live behaviours in the scene: as many as there are such types.
    for (const auto& [t, count] : s_liveByType)
        if (t->IsA(type)) return true;
    return false;
}

// Closes the holes and keeps the order: [A, null, B] becomes [A, B] and B's index drops from 2 to
// 1. Called inside a per-frame loop, it would shift unvisited behaviours below the loop's index.
void World::Compact() {
    if (s_holes == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < s_behaviours.size(); ++r)
        if (Behaviour* b = s_behaviours[r]) {
            b->m_worldIndex = w;
            s_behaviours[w++] = b;
        }
    s_behaviours.resize(w);
    s_holes = 0;
}

void World::AwakeBehaviour(Behaviour* b) {
    if (b->m_awoken || b->gameObject()->IsAsset()) return;
    // Set before the hook, so a nested call cannot run Awake twice; it stays set even if Awake
    // throws.
    b->m_awoken = true;
    CallHook([b] { b->Awake(); });
}

// Brings the enabled state in line with all its conditions and calls a hook only on a change, so
// it may be called after any of them changes.
void World::RefreshEnabled(Behaviour* b) {
    SceneObject* go = b->gameObject();
    bool want = b->IsAlive() && !b->m_destroying && b->m_awoken && b->m_enabled && go &&
                go->activeInHierarchy() && !go->m_destroying;
    if (want == b->m_enabledState) return;
    // Stored before the hook, so a hook that leads back here compares against the new state.
    b->m_enabledState = want;
    if (want) {
        // A behaviour switched off and on again before RunStarts is still in the queue;
        // m_startQueued prevents a second entry.
        if (!b->m_started && !b->m_startQueued) {
            b->m_startQueued = true;
            s_startQueue.emplace_back(b);
        }
        CallHook([b] { b->OnEnable(); });
    } else {
        CallHook([b] { b->OnDisable(); });
    }
}

// Sets flags from the top down without calling hooks. UpdateActiveState then sees no change for
// these objects, so EnableTree has to deliver their OnEnable.
void World::ComputeActiveFlags(SceneObject* go) {
    Transform* p = go->transform()->parent();
    bool parentActive = p ? p->gameObject()->m_activeInHierarchy : true;
    go->m_activeInHierarchy = go->m_activeSelf && parentActive && !go->m_isAsset && !go->m_destroying;
    for (Transform* c : go->transform()->Children()) ComputeActiveFlags(c->gameObject());
}

// Awakes the whole subtree before anything in it is enabled, so OnEnable can rely on every Awake
// there. The active flag is not checked.
void World::AwakeTree(SceneObject* go) {
    std::vector<Component*> comps = go->Components();
    for (Component* c : comps)
        if (c->IsAlive() && c->IsBehaviour()) AwakeBehaviour(static_cast<Behaviour*>(c));
    std::vector<Transform*> children = go->transform()->Children();
    for (Transform* c : children)
        if (c->IsAlive()) AwakeTree(c->gameObject());
}

void World::EnableTree(SceneObject* go) {
    if (!go->IsAlive()) return;
    std::vector<Component*> comps = go->Components();
    for (Component* c : comps)
        if (c->IsAlive() && c->IsBehaviour()) RefreshEnabled(static_cast<Behaviour*>(c));
    std::vector<Transform*> children = go->transform()->Children();
    for (Transform* c : children) EnableTree(c->gameObject());
}

void World::UpdateActiveState(SceneObject* go) {
    if (!go->IsAlive()) return;
    Transform* p = go->transform()->parent();
    bool parentActive = p ? p->gameObject()->m_activeInHierarchy : true;
    bool want = go->m_activeSelf && parentActive && !go->m_isAsset && !go->m_destroying;
    // Nothing below can change either, since children depend on this flag. Likewise, a child that
    // is itself switched off stays inactive and ends the descent there.
    if (want == go->m_activeInHierarchy) return;
    go->m_activeInHierarchy = want;
    // Snapshots: hooks may add or remove components and children.
    std::vector<Component*> comps = go->Components();
    for (Component* c : comps) {
        if (!c->IsAlive() || !c->IsBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        // Routines stop when the object goes inactive, even on behaviours already disabled;
        // RefreshEnabled alone does not stop them.
        if (!want) b->StopAllRoutines();
        RefreshEnabled(b);
    }
    std::vector<Transform*> children = go->transform()->Children();
    for (Transform* c : children) UpdateActiveState(c->gameObject());
}

void World::RunStarts() {
    if (s_startQueue.empty()) return;
    std::vector<Ref<Behaviour>> batch;
    // Behaviours enabled during a Start go into the emptied queue and wait for the next call.
    batch.swap(s_startQueue);
    for (auto& r : batch) {
        Behaviour* b = r.Get();
        if (!b) continue;
        b->m_startQueued = false;
        if (b->m_enabledState && !b->m_started && !b->m_destroying) {
            b->m_started = true;
            CallHook([b] { b->Start(); });
        }
        // One disabled before its start is queued again when it is next enabled.
    }
}

// The per-frame loops visit the list by index: hooks may create behaviours (appended, not visited
// before their Start) or destroy them (their slots become null).
void World::RunUpdates() {
    for (size_t i = 0; i < s_behaviours.size(); ++i) {
        Behaviour* b = s_behaviours[i];
        if (b && b->m_enabledState && b->m_started) CallHook([b] { b->Update(); });
    }
}

void World::RunLateUpdates() {
    for (size_t i = 0; i < s_behaviours.size(); ++i) {
        Behaviour* b = s_behaviours[i];
        if (b && b->m_enabledState && b->m_started) CallHook([b] { b->LateUpdate(); });
    }
}

void World::RunFixedUpdates() {
    for (size_t i = 0; i < s_behaviours.size(); ++i) {
        Behaviour* b = s_behaviours[i];
        if (b && b->m_enabledState && b->m_started) CallHook([b] { b->FixedUpdate(); });
    }
}

// Needs no m_started, so a behaviour still waiting for its Start hears this too.
void World::BroadcastFocus(bool hasFocus) {
    for (size_t i = 0; i < s_behaviours.size(); ++i) {
        Behaviour* b = s_behaviours[i];
        if (b && b->m_enabledState) CallHook([b, hasFocus] { b->OnApplicationFocus(hasFocus); });
    }
}

void World::BroadcastPause(bool paused) {
    for (size_t i = 0; i < s_behaviours.size(); ++i) {
        Behaviour* b = s_behaviours[i];
        if (b && b->m_enabledState) CallHook([b, paused] { b->OnApplicationPause(paused); });
    }
}

// Reaches disabled behaviours as well, as long as they have awoken.
void World::BroadcastQuit() {
    for (size_t i = 0; i < s_behaviours.size(); ++i) {
        Behaviour* b = s_behaviours[i];
        if (b && b->m_awoken && !b->m_destroying) CallHook([b] { b->OnApplicationQuit(); });
    }
}

void World::DestroySceneObjects(bool includeKept) {
    std::vector<SceneObject*> roots = RootObjects();
    for (SceneObject* go : roots)
        if (includeKept || !go->IsKeptAcrossLoads()) Object::DestroyImmediate(go);
}

// The scene goes first, while the lists that Unlink and UnregisterBehaviour edit are still whole.
// The raw pointers left in them are dropped after FreeAll.
void World::Reset() {
    DestroySceneObjects(true);
    Scheduler::Reset();
    ObjectRegistry::FreeAll();
    s_roots.clear();
    s_assetRoots.clear();
    s_behaviours.clear();
    s_liveByType.clear();
    s_startQueue.clear();
    s_behaviourCount = 0;
    s_holes = 0;
}

}  // namespace gh
