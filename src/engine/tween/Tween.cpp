/*
 * Turns a position in seconds into loop, direction and eased progress, and runs a tween's
 * callbacks and its end. Step advances the position and Goto does the work; Complete is a Goto to
 * the end, and Finish follows the last loop. Callbacks may kill the tween, so a Ref to itself is
 * checked after them before members are touched again.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace gh {

Tween::Tween(float duration) : m_duration(duration > 0 ? duration : 0) {
    TweenManager::Add(this);
}

Tween* Tween::SetLoops(int loops, LoopType type) {
    m_loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    m_loopType = type;
    return this;
}

Tween* Tween::SetTarget(Object* target) {
    m_target = target;
    m_hasTarget = target != nullptr;
    return this;
}

// An empty Ref alone can't tell a tween that never had a target from one whose target died; the
// flag does.
bool Tween::TargetLost() const {
    return m_hasTarget && !m_target;
}

// A delay of 0.5 s with three loops of 2 s gives 6.5 s.
float Tween::TotalDuration() const {
    if (!(m_duration > kMinLoopDuration)) return m_delay;
    if (m_loops < 0) return std::numeric_limits<float>::infinity();
    return m_delay + m_duration * static_cast<float>(m_loops);
}

void Tween::Step(float dt) {
    if (!IsAlive() || !m_playing || m_complete) return;
    Goto(m_position + (dt > 0 ? dt : 0));
}

void Tween::Goto(float position) {
    if (!IsAlive() || m_complete) return;
    Ref<Tween> self(this);
    if (TargetLost()) {
        Kill(false);
        return;
    }
    m_position = position;
    float local = position - m_delay;
    // Still in the delay: the position is kept, but no start value is read and no callback runs.
    if (local < 0) return;
    if (!m_started) {
        m_started = true;
        Startup();
        if (m_onStart) World::CallHook(m_onStart);
        if (!self) return;
    }
    // A loop of no length ends as it begins: the tween completes at once, whatever its loop count,
    // with one step completed (so a huge or endless loop count never spins through its loops).
    const bool zeroLength = !(m_duration > kMinLoopDuration);
    const int loops = zeroLength ? 1 : m_loops;
    int loop = 0;
    float within = local;
    if (!zeroLength) {
        // With a duration of 2 s, a local time of 5 s gives loop 2 and 1 s within it. The count is
        // capped because casting a larger double to int is undefined.
        const double passed = std::floor(static_cast<double>(local) / m_duration);
        loop = passed >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                         : static_cast<int>(passed);
        within = local - static_cast<float>(passed * m_duration);
    }
    // Frame times summed in single precision fall a hair short of the end; that still counts as it.
    float total = zeroLength ? 0 : m_duration * static_cast<float>(loops);
    bool finished = loops >= 0 && (loop >= loops || local >= total - 1e-5f * std::max(1.0f, total));
    if (finished) {
        loop = loops - 1;
        within = m_duration;
    }
    // Odd loops run backwards, so a yoyo of two loops ends at its start value: the fraction is 0
    // and atEnd stays false.
    bool backwards = m_loopType == LoopType::Yoyo && (loop % 2) == 1;
    float frac = m_duration > 0 ? within / m_duration : 1.0f;
    if (backwards) frac = 1 - frac;
    bool atEnd = finished && !backwards;
    Apply(atEnd ? 1.0f : EaseCurve::Evaluate(m_ease, frac), atEnd);
    if (m_onUpdate) World::CallHook(m_onUpdate);
    if (!self) return;
    int done = finished ? loops : loop;
    // A long frame can pass several loops; each still gets its own call.
    while (m_completedLoops < done) {
        ++m_completedLoops;
        if (m_onStepComplete) World::CallHook(m_onStepComplete);
        if (!self) return;
    }
    if (finished) Finish();
}

void Tween::Finish() {
    // Set before the callback, so a Goto or Complete made from it returns at once.
    m_complete = true;
    Ref<Tween> self(this);
    if (m_onComplete) World::CallHook(m_onComplete);
    if (self && m_autoKill && !m_inSequence) Kill(false);
}

void Tween::Complete() {
    if (!IsAlive() || m_complete) return;
    if (m_loops < 0 && m_duration > kMinLoopDuration) {
        Kill(false);
        return;
    }
    Goto(TotalDuration());
}

void Tween::Kill(bool complete) {
    if (!IsAlive()) return;
    Ref<Tween> self(this);
    if (complete && !m_complete) {
        bool autoKill = m_autoKill;
        // Keeps Finish from killing the tween here, since the code below does it.
        m_autoKill = false;
        Complete();
        m_autoKill = autoKill;
        if (!self) return;
    }
    // Moved out because the member can't be used once the tween is destroyed; the callback runs
    // after that.
    Callback onKill = std::move(m_onKill);
    m_onKill = nullptr;
    Object::DestroyImmediate(this);
    if (onKill) World::CallHook(onKill);
}

}  // namespace gh
