#pragma once
// The per-frame script driver: raises the beat tables of the base scripts.
//
// How the host uses this: after LuaState::Start, add it to the Lua host's object and bind it:
//   driver = go->AddComponent<LuaBeatDriver>(); driver->Bind(state);
// and on close: driver->ReleaseBeats(); Object::Destroy(driver); then dispose the state.
//
// When it first runs it fetches "UpdateBeat", "LateUpdateBeat" and "FixedUpdateBeat"; then every
// frame it raises UpdateBeat with (deltaTime, unscaledDeltaTime) and finishes deferred releases
// (LuaState::Collect), raises LateUpdateBeat after the frame's updates, and FixedUpdateBeat with the
// fixed step length on every fixed step. A missing beat table: it logs "Lua table {0} not exists"
// and destroys itself.
#include <cstdint>

#include "bind/LuaRef.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class LuaState;

class LuaBeatDriver : public Behaviour {
    GH_OBJECT(LuaBeatDriver, Behaviour)
public:
    // Binds to a state (its generation); the beats are fetched when the driver first runs.
    void Bind(LuaState& state);
    // Lets the beat tables go; the driver raises nothing from here on.
    void ReleaseBeats();
    bool HasBeats() const { return m_fetched && !m_released; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { ReleaseBeats(); }

private:
    struct Beat {
        LuaPtr<LuaTable> table;
        LuaPtr<LuaFunction> raise;
    };
    LuaState* BoundState() const;
    bool Fetch();
    bool FetchOne(const char* name, Beat& beat);
    Beat m_update, m_late, m_fixed;
    LuaState* m_state = nullptr;
    uint32_t m_generation = 0;
    bool m_fetched = false;
    bool m_failed = false;
    bool m_released = false;
};

}  // namespace gh
