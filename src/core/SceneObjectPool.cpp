/*
 * Lends copies of a template by sign and takes them back for reuse. Dequeue finds the sign's pool,
 * which reuses a hidden copy or instantiates one and marks it as lent. A return goes through the
 * object's PooledObject marker, which comes back to the private Enqueue, where the pool hides or
 * destroys it. Each loan carries its pool's id, so the lent count stays right when a pool is
 * replaced under the same sign.
 */
#include "core/SceneObjectPool.h"

#include <vector>

#include "core/PooledObject.h"
#include "engine/log/Log.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/SceneObject.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

// Starts at 1 so that a marker's id of 0 matches no pool.
uint64_t g_nextPoolId = 1;

// Alive and not on its way out: an object queued for destruction would die in the hands of its taker.
bool Usable(const PooledObject* m) {
    if (!Object::IsLive(m) || m->IsBeingDestroyed() || ObjectRegistry::IsDestroyQueued(m)) return false;
    const SceneObject* go = m->gameObject();
    return Object::IsLive(go) && !go->IsBeingDestroyed() && !ObjectRegistry::IsDestroyQueued(go);
}

}  // namespace

// ---- PoolData

SceneObjectPool::PoolData::PoolData(std::string sign, SceneObject* forCopy, int32_t maxCount,
                                    bool destroySource)
    : m_sign(std::move(sign)),
      m_forCopy(forCopy),
      m_maxCount(maxCount),
      m_destroySource(destroySource),
      m_id(g_nextPoolId++) {}

// Weak handles stay queued after their objects die, so dead entries are removed before the queue's
// size is used. The lent count is not touched.
void SceneObjectPool::PoolData::Prune() {
    std::erase_if(m_cache, [](const Ref<PooledObject>& r) { return !Usable(r.Get()); });
}

int32_t SceneObjectPool::PoolData::ObjTotalCount() {
    Prune();
    return static_cast<int32_t>(m_cache.size()) + m_ObjAlive;
}

PooledObject* SceneObjectPool::PoolData::Dequeue() {
    PooledObject* marker = nullptr;
    // Unusable entries are discarded on the way to the first usable one. The maximum plays no part
    // here; it is applied on return.
    while (!m_cache.empty() && !marker) {
        PooledObject* front = m_cache.front().Get();
        m_cache.pop_front();
        if (Usable(front)) marker = front;
    }
    if (!marker) {
        SceneObject* source = m_forCopy.Get();
        if (!Object::IsLive(source)) {
            Log::Error("Pool error no object:" + m_sign);
            return nullptr;
        }
        SceneObject* copy = SceneObject::Instantiate(source);
        marker = GameUtils::GetComponent<PooledObject>(copy);
        if (!marker) return nullptr;  // the copy's own hooks destroyed it
        // The return path looks the pool up by this sign, so a fresh copy must carry it whatever
        // the template held.
        marker->PoolSign = m_sign;
    }
    marker->m_isDequeue = true;
    marker->m_poolId = m_id;
    ++m_ObjAlive;
    return marker;
}

void SceneObjectPool::PoolData::Enqueue(PooledObject* obj) {
    // An object lent by a pool this one replaced is not among our loans: it counts on top of them.
    bool ours = obj->m_poolId == m_id;
    obj->m_poolId = 0;
    Prune();
    // Taken before the decrement, so our own returning object is already counted. With a maximum
    // of 5, 3 hidden and 2 lent, our object makes 5 and is kept; a foreign one makes 6 and is
    // destroyed.
    int32_t total = static_cast<int32_t>(m_cache.size()) + m_ObjAlive + (ours ? 0 : 1);
    if (ours) --m_ObjAlive;
    SceneObject* go = obj->gameObject();
    if (total > m_maxCount) {
        Object::Destroy(go);
        return;
    }
    go->SetActive(false);
    // Hiding runs the object's disable hooks, which may destroy it, so it is tested again before
    // it is queued.
    if (Usable(obj)) m_cache.emplace_back(obj);
}

void SceneObjectPool::PoolData::Destroy() {
    std::deque<Ref<PooledObject>> hidden;
    // Emptied first, so code that reaches this pool during the destruction finds nothing to take.
    // Lent objects are left alone.
    hidden.swap(m_cache);
    for (auto& r : hidden)
        if (PooledObject* m = r.Get()) Object::Destroy(m->gameObject());
    if (m_destroySource && m_forCopy) Object::Destroy(m_forCopy.Get());
    m_forCopy.Reset();
}

// ---- the pools

std::shared_ptr<SceneObjectPool::PoolData> SceneObjectPool::Find(std::string_view sign) {
    // Callers get a shared pointer, which keeps the pool alive through their call even if a hook
    // clears the sign meanwhile.
    auto it = m_poolCache.find(sign);
    return it == m_poolCache.end() ? nullptr : it->second;
}

void SceneObjectPool::NewPool(std::string_view sign, Object* forCopy, int32_t maxCount, bool destroyCopyObj) {
    if (!Object::IsLive(forCopy)) {
        Log::Error("Pool error no object:" + std::string(sign));
        return;
    }
    auto* source = forCopy->As<SceneObject>();
    if (!source) {
        Log::Error("Pool error not a scene object:" + std::string(sign));
        return;
    }
    auto pool = std::make_shared<PoolData>(std::string(sign), source, maxCount, destroyCopyObj);
    auto it = m_poolCache.find(sign);
    if (it != m_poolCache.end())
        it->second = std::move(pool);
    else
        m_poolCache.emplace(std::string(sign), std::move(pool));
}

void SceneObjectPool::ResetMaxCount(std::string_view sign, int32_t maxCount) {
    // A lower maximum destroys nothing now; it takes effect as objects are returned.
    if (auto pool = Find(sign)) pool->ResetMaxCount(maxCount);
}

int32_t SceneObjectPool::AliveCount(std::string_view sign) {
    auto pool = Find(sign);
    return pool ? pool->AliveCount() : 0;
}

bool SceneObjectPool::HasPool(std::string_view sign) {
    return m_poolCache.find(sign) != m_poolCache.end();
}

int32_t SceneObjectPool::PoolObjCount(std::string_view sign) {
    auto pool = Find(sign);
    // Counting prunes the queue, so this query can change the pool's state.
    return pool ? pool->ObjTotalCount() : 0;
}

SceneObject* SceneObjectPool::Dequeue(std::string_view sign, float recoveryTime) {
    auto pool = Find(sign);
    if (!pool) return nullptr;
    PooledObject* marker = pool->Dequeue();
    if (!marker) return nullptr;
    // A reused object is still hidden here, so its delay starts only once the caller activates it.
    if (recoveryTime > 0) marker->DoRecovery(recoveryTime);
    return Object::IsLive(marker) ? marker->gameObject() : nullptr;
}

void SceneObjectPool::Enqueue(SceneObject* obj) {
    if (!Object::IsLive(obj) || obj->IsBeingDestroyed()) return;
    if (auto* marker = obj->GetComponent<PooledObject>()) {
        // A delay of 0 cancels any scheduled return and goes through _Recovery to the private
        // overload.
        marker->DoRecovery(0);
        return;
    }
    Object::Destroy(obj);
}

void SceneObjectPool::Enqueue(PooledObject* marker) {
    SceneObject* go = Object::IsLive(marker) ? marker->gameObject() : nullptr;
    if (!Object::IsLive(go) || go->IsBeingDestroyed() || marker->IsBeingDestroyed()) return;
    if (auto pool = Find(marker->PoolSign))
        pool->Enqueue(marker);
    else
        Object::Destroy(go);
}

void SceneObjectPool::ForgetLent(const PooledObject* marker) {
    auto pool = Find(marker->PoolSign);
    // Only the pool that made the loan may lower its count; a replacement under the same sign has
    // another id.
    if (pool && pool->m_id == marker->m_poolId && pool->m_ObjAlive > 0) --pool->m_ObjAlive;
}

void SceneObjectPool::ClearCache(std::string_view sign) {
    auto it = m_poolCache.find(sign);
    if (it == m_poolCache.end()) return;
    std::shared_ptr<PoolData> pool = std::move(it->second);
    // Removed from the table before destruction, so hooks that ask for this sign find no pool.
    m_poolCache.erase(it);
    pool->Destroy();
}

void SceneObjectPool::ClearAll() {
    decltype(m_poolCache) all;
    // Swapped out so that hooks changing the table cannot break the loop; a pool they create lands
    // in the new table and survives.
    all.swap(m_poolCache);
    for (auto& [sign, pool] : all) pool->Destroy();
}

}  // namespace gh
