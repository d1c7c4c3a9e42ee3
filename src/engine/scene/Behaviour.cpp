#include "engine/scene/Behaviour.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/loop/Invoker.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

Behaviour::~Behaviour() {
    // Only reached with routines left on engine reset; their frames go with us.
    StopAllRoutines();
}

void Behaviour::SetEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    World::RefreshEnabled(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    SceneObject* go = gameObject();
    if (!IsAlive() || m_destroying || !go || !go->activeInHierarchy()) {
        Log::Error("Routine not started: the object '" + GetName() + "' is inactive");
        return {};
    }
    return Scheduler::Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    detail::RoutineState* s = handle.State();
    if (s && s->owner == this) Scheduler::Stop(s);
}

void Behaviour::StopAllRoutines() {
    std::vector<detail::RoutineState*> copy = m_routines;
    for (auto* s : copy) s->AddRef();
    for (auto* s : copy) {
        Scheduler::Stop(s);
        s->Release();
    }
}

void Behaviour::DetachRoutine(detail::RoutineState* s) {
    // Swap with the last entry: a behaviour may own thousands of routines (the timer manager).
    size_t i = s->ownerSlot;
    if (i >= m_routines.size() || m_routines[i] != s) return;
    m_routines[i] = m_routines.back();
    m_routines[i]->ownerSlot = i;
    m_routines.pop_back();
    s->Release();
}

void Behaviour::Invoke(std::function<void()> fn, float seconds) {
    Invoker::Add(this, std::move(fn), seconds);
}
void Behaviour::CancelInvoke() {
    Invoker::Cancel(this);
}
bool Behaviour::IsInvoking() const {
    return Invoker::Has(this);
}

void Behaviour::OnDestroyObject() {
    SceneObject* go = gameObject();
    bool alone = go && !go->IsBeingDestroyed();
    if (alone) {
        // Destroyed on its own: the hooks of a whole-object destroy run in SceneObject.
        m_destroying = true;
        World::RefreshEnabled(this);
        StopAllRoutines();
        Invoker::Cancel(this);
        if (m_awoken) World::CallHook([this] { OnDestroy(); });
    }
    World::UnregisterBehaviour(this);
    Component::OnDestroyObject();
}

}  // namespace gh
