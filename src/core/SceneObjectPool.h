#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/object/Ref.h"

namespace gh {

class PooledObject;
class SceneObject;

// Pools of hidden copies of a template, one per sign. Taking an object reuses the oldest hidden copy
// or makes a new one; returning it hides and queues it, or destroys it when the pool already holds
// its maximum. Taking is never refused. The pools hold weak handles: an object destroyed by others is
// dropped from its pool, never handed out and never counted. The table lives for the whole process
// (it survives Lua state resets) until cleared.
class SceneObjectPool {
public:
    struct PoolData {
        PoolData(std::string sign, SceneObject* forCopy, int32_t maxCount, bool destroySource);

        // Hidden and lent objects together.
        int32_t ObjTotalCount();
        int32_t AliveCount() const { return m_ObjAlive; }
        void ResetMaxCount(int32_t maxCount) { m_maxCount = maxCount; }
        // The oldest hidden object (still hidden), or a fresh copy of the template; null when there is
        // neither (the template is gone).
        PooledObject* Dequeue();
        // Destroys the object when the pool holds more than its maximum with it, else hides and queues it.
        void Enqueue(PooledObject* obj);
        // Destroys the hidden objects (and the template when asked) and forgets the template.
        void Destroy();

        std::string m_sign;
        Ref<SceneObject> m_forCopy;
        std::deque<Ref<PooledObject>> m_cache;
        int32_t m_ObjAlive = 0;
        int32_t m_maxCount = 0;
        bool m_destroySource = false;
        uint64_t m_id;

    private:
        void Prune();
    };

    SceneObjectPool() = delete;

    // Creates or replaces the pool of `sign`. A replaced pool's hidden objects stay where they are;
    // its lent objects join the new pool when they come back. A missing or destroyed template is
    // refused with an error line, and so is an object that is not a scene object.
    static void NewPool(std::string_view sign, Object* forCopy, int32_t maxCount,
                        bool destroyCopyObj = false);
    static void ResetMaxCount(std::string_view sign, int32_t maxCount);
    static int32_t AliveCount(std::string_view sign);
    static bool HasPool(std::string_view sign);
    static int32_t PoolObjCount(std::string_view sign);
    // An object of the pool, or null for a sign without a pool. A reused object comes back hidden: the
    // caller activates, places and parents it. `recoveryTime` > 0 schedules its return.
    static SceneObject* Dequeue(std::string_view sign, float recoveryTime = 0);
    // Returns a pooled object now (cancelling a scheduled return); one that is already back is left
    // alone; an object that did not come from a pool is destroyed.
    static void Enqueue(SceneObject* obj);
    static void ClearCache(std::string_view sign);
    static void ClearAll();

private:
    friend class PooledObject;
    struct SignHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static std::shared_ptr<PoolData> Find(std::string_view sign);
    // The last step of every return.
    static void Enqueue(PooledObject* marker);
    // Lent objects destroyed by others no longer count as lent.
    static void ForgetLent(const PooledObject* marker);

    static inline std::unordered_map<std::string, std::shared_ptr<PoolData>, SignHash, std::equal_to<>>
        m_poolCache;
};

}  // namespace gh
