/*
 * Carries a lent object back to its pool, at once or after a delay. Both routes end in _Recovery,
 * which detaches the object and passes it to SceneObjectPool; the lent flag makes a second return
 * do nothing.
 */
#include "core/PooledObject.h"

#include "core/SceneObjectPool.h"
#include "core/Yielders.h"
#include "engine/scene/SceneObject.h"

namespace gh {

PooledObject* PooledObject::Init(std::string sign) {
    PoolSign = std::move(sign);
    return this;
}

void PooledObject::StopDelayedReturn() {
    if (m_cor.IsValid()) StopRoutine(m_cor);
    m_cor = RoutineHandle();
}

void PooledObject::DoRecovery(float time) {
    if (!m_isDequeue) return;
    StopDelayedReturn();
    if (time <= 0) {
        _Recovery();
        return;
    }
    m_delayRecoveryTime = time;
    // Routines run only on objects active in the hierarchy: one under a hidden parent waits too.
    SceneObject* go = gameObject();
    if (go && go->activeInHierarchy() && !IsBeingDestroyed())
        m_cor = StartRoutine(DelayRecovery());
    else
        m_needRecovery = true;
}

Routine PooledObject::DelayRecovery() {
    co_await Yielders::GetWaitForSeconds(m_delayRecoveryTime);
    // Forgotten before the return: hiding the object triggers OnDisable, which would otherwise
    // stop the routine that is still executing this code.
    m_cor = RoutineHandle();
    _Recovery();
}

void PooledObject::_Recovery() {
    if (!m_isDequeue) return;
    m_needRecovery = false;
    // Cleared before the hand-over, so if the pool destroys the object, OnDestroy does not report
    // a lost loan.
    m_isDequeue = false;
    if (Transform* t = transform()) t->SetParent(nullptr, true);
    SceneObjectPool::Enqueue(this);
}

void PooledObject::OnEnable() {
    if (m_needRecovery && m_isDequeue && m_delayRecoveryTime > 0) {
        StopDelayedReturn();
        m_cor = StartRoutine(DelayRecovery());
    }
}

void PooledObject::OnDisable() {
    StopDelayedReturn();
}

void PooledObject::OnDestroy() {
    if (m_isDequeue) {
        m_isDequeue = false;
        SceneObjectPool::ForgetLent(this);
    }
}

}  // namespace gh
