/*
 * Calls the Raise function of three Lua beat tables from the engine's frame callbacks. Each
 * callback goes through Fetch, which looks the tables up once and afterwards only reports whether
 * they are still held.
 */
#include "bind/LuaBeatDriver.h"

#include "bind/LuaState.h"
#include "engine/log/Log.h"
#include "engine/loop/Time.h"

namespace gh {

void LuaBeatDriver::Bind(LuaState& state) {
    // Must come before the flags are cleared, since ReleaseBeats sets m_released.
    ReleaseBeats();
    m_state = &state;
    m_generation = state.Generation();
    m_fetched = m_failed = m_released = false;
}

LuaState* LuaBeatDriver::BoundState() const {
    LuaState* s = LuaState::Current();
    // The generation is compared as well as the pointer, so a driver bound to an earlier
    // generation of the same state object gets null.
    return s && s == m_state && s->Generation() == m_generation ? s : nullptr;
}

void LuaBeatDriver::ReleaseBeats() {
    m_update = m_late = m_fixed = Beat{};
    m_released = true;
}

bool LuaBeatDriver::FetchOne(const char* name, Beat& beat) {
    LuaState* s = BoundState();
    beat.table = s ? s->GetTable(name) : nullptr;
    beat.raise = beat.table ? beat.table->GetFunction("Raise") : nullptr;
    if (beat.raise) return true;
    Log::Error(std::string("Lua table ") + name + " not exists");
    return false;
}

bool LuaBeatDriver::Fetch() {
    if (m_fetched) return !m_released;
    // An unbound driver isn't marked as failed, so it tries again on the next callback.
    if (m_failed || m_released || !BoundState()) return false;
    if (!FetchOne("UpdateBeat", m_update) || !FetchOne("LateUpdateBeat", m_late) ||
        !FetchOne("FixedUpdateBeat", m_fixed)) {
        m_failed = true;
        ReleaseBeats();
        Object::Destroy(this);
        return false;
    }
    m_fetched = true;
    return true;
}

void LuaBeatDriver::Start() {
    Fetch();
}

void LuaBeatDriver::Update() {
    if (!Fetch()) return;
    try {
        m_update.raise->Call(m_update.table, Time::deltaTime(), Time::unscaledDeltaTime());
    } catch (...) {
        // Deferred releases are finished even when the script throws. The state is looked up again
        // because the call may have closed it.
        if (LuaState* s = BoundState()) s->Collect();
        throw;
    }
    if (LuaState* s = BoundState()) s->Collect();
}

void LuaBeatDriver::LateUpdate() {
    if (Fetch()) m_late.raise->Call(m_late.table);
}

void LuaBeatDriver::FixedUpdate() {
    if (Fetch()) m_fixed.raise->Call(m_fixed.table, Time::fixedDeltaTime());
}

}  // namespace gh
