#pragma once
#include <cstdint>
#include <string>

#include "engine/loop/Routine.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// Marks an object that came from a SceneObjectPool and runs its scheduled return. An object is lent
// out from the pool's Dequeue until it goes back (Enqueue, a scheduled return); then it waits hidden in
// its pool's queue, or is destroyed.
class PooledObject : public Behaviour {
    GH_OBJECT(PooledObject, Behaviour)
public:
    // The sign of the pool the object belongs to.
    std::string PoolSign;

    // Returns the object to its pool after `time` seconds of scaled time (now for 0 or less), replacing
    // any return already scheduled. Nothing for an object that is not lent out. The delay counts from
    // the moment the object is active in the hierarchy: an object that is not yet waits, and the full
    // delay counts again each time it becomes active until the return happens. A return that was
    // running when the object was deactivated is dropped.
    void DoRecovery(float time);
    PooledObject* Init(std::string sign);
    void SetDequeue() { m_isDequeue = true; }
    // Returns the object now, if it is lent out: it moves to the scene root (world position kept) and
    // joins the queue of the pool of its sign; without such a pool it is destroyed.
    void _Recovery();

    bool IsDequeue() const { return m_isDequeue; }
    bool NeedsRecovery() const { return m_needRecovery; }
    bool IsRecoveryRunning() const { return m_cor.IsRunning(); }
    float DelayRecoveryTime() const { return m_delayRecoveryTime; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class B>
    static void Reflect(B& t) {
        t.Field("PoolSign", &PooledObject::PoolSign);
    }

private:
    friend class SceneObjectPool;
    Routine DelayRecovery();
    void StopDelayedReturn();

    float m_delayRecoveryTime = 0;
    bool m_needRecovery = false;
    bool m_isDequeue = false;
    RoutineHandle m_cor;
    // The pool that lent the object: a pool made anew under the same sign counts only its own loans.
    uint64_t m_poolId = 0;
};

}  // namespace gh
