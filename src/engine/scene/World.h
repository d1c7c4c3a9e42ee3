#pragma once
#include <exception>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log/Log.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class SceneObject;
class Transform;
struct TypeInfo;

// The loaded scene: its root objects, the behaviours in creation order and the pending starts. The
// player drives the per-frame hooks through it; scene objects keep it up to date.
class World {
public:
    // Root transforms of the scene, or of asset space (templates).
    static std::vector<Transform*>& RootTransforms(bool asset = false);
    static std::vector<SceneObject*> RootObjects();

    // The first component of `type` on an active object, in hierarchy order.
    static Component* FindObjectOfType(const TypeInfo& type);
    template <class T>
    static T* FindObjectOfType() {
        return static_cast<T*>(FindObjectOfType(T::StaticType()));
    }
    static std::vector<Component*> FindObjectsOfType(const TypeInfo& type);
    static SceneObject* FindActiveByName(std::string_view name);

    // Frame steps.
    static void RunStarts();
    static void RunFixedUpdates();
    static void RunUpdates();
    static void RunLateUpdates();
    static void BroadcastFocus(bool hasFocus);
    static void BroadcastPause(bool paused);
    static void BroadcastQuit();
    // Drops destroyed behaviours from the update list (at the frame's safe point).
    static void Compact();

    // Destroys every root object not kept across loads (hooks run).
    static void DestroySceneObjects(bool includeKept);
    // Destroys everything and forgets all state (tests, shutdown).
    static void Reset();

    static size_t BehaviourCount() { return s_behaviourCount; }

    // Runs a hook; an exception is logged at error level and swallowed.
    template <class F>
    static void CallHook(F&& f) {
        Log::Guarded("", "unknown exception in an engine hook", std::forward<F>(f));
    }

    // Used by scene objects and components.
    static void Unlink(Transform* t);
    static void UpdateActiveState(SceneObject* go);
    static void ComputeActiveFlags(SceneObject* go);
    static void AwakeTree(SceneObject* go);
    static void EnableTree(SceneObject* go);
    static void RefreshEnabled(Behaviour* b);
    static void AwakeBehaviour(Behaviour* b);
    static void RegisterBehaviour(Behaviour* b);
    static void UnregisterBehaviour(Behaviour* b);

private:
    static inline std::vector<Transform*> s_roots, s_assetRoots;
    static inline std::vector<Behaviour*> s_behaviours;
    static inline std::vector<Ref<Behaviour>> s_startQueue;
    static inline size_t s_behaviourCount = 0;
    // Registered behaviours by their exact type, for lookups of types the scene does not hold.
    static inline std::unordered_map<const TypeInfo*, size_t> s_liveByType;
    static bool MayHaveBehaviourOfType(const TypeInfo& type);
    static inline size_t s_holes = 0;
};

}  // namespace gh
