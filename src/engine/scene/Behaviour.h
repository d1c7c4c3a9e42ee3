#pragma once
#include <functional>
#include <vector>

#include "engine/loop/Routine.h"
#include "engine/scene/Component.h"

namespace gh {

// Base of the scripted components. The engine calls the hooks below:
// - Awake when the component is created (also on an inactive object; it is findable inside it);
// - OnEnable/OnDisable on each change of "active in hierarchy and enabled", in pre-order;
// - Start once, before the first Update, only while active; never after destruction;
// - Update, LateUpdate, FixedUpdate while active and enabled, in creation order;
// - OnDestroy when destroyed; the application hooks on focus, pause and quit.
// An exception escaping a hook is written to the log at error level and the engine carries on.
class Behaviour : public Component {
    GH_OBJECT(Behaviour, Component)
public:
    ~Behaviour() override;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    // Sets the flag without hooks (copying and loading, before the object runs any).
    void SetEnabledSilently(bool value) { m_enabled = value; }
    bool isActiveAndEnabled() const { return m_enabledState; }
    bool HasAwoken() const { return m_awoken; }
    bool HasStarted() const { return m_started; }
    bool IsBehaviour() const final { return true; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine to its first wait. Refused (error line, empty handle) while the object is
    // inactive. Deactivating the object or destroying this component stops its routines; disabling
    // does not.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    size_t RoutineCount() const { return m_routines.size(); }

    // Calls `fn` after `seconds` of scaled time, even while the object is inactive; cancelled when
    // this component is destroyed or CancelInvoke is called.
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvoke();
    bool IsInvoking() const;

    // Used by the scheduler.
    void AttachRoutine(detail::RoutineState* s) {
        s->ownerSlot = m_routines.size();
        m_routines.push_back(s);
    }
    void DetachRoutine(detail::RoutineState* s);

protected:
    void OnDestroyObject() override;

private:
    friend class World;
    bool m_enabled = true;
    bool m_enabledState = false;  // what OnEnable/OnDisable last told
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    size_t m_worldIndex = SIZE_MAX;
    std::vector<detail::RoutineState*> m_routines;
};

}  // namespace gh
