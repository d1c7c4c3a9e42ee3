/*
 * Plays the states of a controller, one LayerState for each of its layers under the same index.
 * Play and CrossFade find their target through Resolve and change the LayerState at once; Advance
 * then moves the clocks, completes transitions that have run out and lets TryTransitions start new
 * ones. The triggers belong to the whole animator, so its layers compete for them.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"

namespace gh {

int32_t Animator::StringToHash(std::string_view name) {
    return detail::NameHash(name);
}

void Animator::SetRuntimeAnimatorController(AnimatorController* controller) {
    // Assigning the current controller again is no restart: states, times and triggers stay.
    if (controller == m_controller.Get()) return;
    m_controller = controller;
    m_triggers.clear();
    m_layers.clear();
    if (!controller) return;
    for (const AnimatorController::Layer& l : controller->layers()) {
        LayerState s;
        s.current = l.defaultState;
        m_layers.push_back(s);
    }
}

void Animator::SetSpeed(float value) {
    if (!std::isnan(value)) m_speed = value;
}

int Animator::layerCount() const {
    return Controller() ? Controller()->layerCount() : 0;
}

bool Animator::HasState(int layer, int32_t stateHash) const {
    const AnimatorController* c = Controller();
    return c && c->FindState(layer, stateHash) >= 0;
}

// `layer` is both input and output: any negative value asks for a search, and the first layer that
// has the state wins. After a failed search it holds the layer count, so callers must check the
// return value before using it as an index.
bool Animator::Resolve(int32_t stateHash, int& layer, int& state) const {
    const AnimatorController* c = Controller();
    if (!c) return false;
    if (layer >= 0) {
        state = c->FindState(layer, stateHash);
        return state >= 0;
    }
    for (layer = 0; layer < c->layerCount(); ++layer)
        if ((state = c->FindState(layer, stateHash)) >= 0) return true;
    return false;
}

// The state and time come in by value, so callers can pass s.next and s.nextTime although this
// clears the transition.
void Animator::Switch(LayerState& s, int state, float time) {
    s.current = state;
    s.time = time;
    s.next = -1;
    s.transitionTime = s.transitionDuration = 0;
}

void Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    int state = -1;
    if (!Resolve(stateHash, layer, state)) return;
    LayerState& s = m_layers[static_cast<size_t>(layer)];
    const AnimatorController::State& st = Controller()->layers()[static_cast<size_t>(layer)].states[state];
    float time = 0;
    // kKeepTime is an infinity, so it has to be tested before the finite check. During a
    // transition the current state is still the source: keeping time continues the source, but
    // starts the target from 0. A finite 0.5 in a state of 2 s starts at 1 s; NaN and positive
    // infinity start at 0.
    if (normalizedTime == kKeepTime)
        time = s.current == state ? s.time : 0;
    else if (std::isfinite(normalizedTime))
        time = normalizedTime * st.length;
    Switch(s, state, time);
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::CrossFade(int32_t stateHash, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    int state = -1;
    if (!Resolve(stateHash, layer, state)) return;
    const AnimatorController::Layer& l = Controller()->layers()[static_cast<size_t>(layer)];
    LayerState& s = m_layers[static_cast<size_t>(layer)];
    // Completing the running transition makes its target the current state, so the new duration is
    // measured by that state's length. If A is blending to B, which lasts 2 s, a cross-fade to C
    // with 0.25 starts from B and takes 0.5 s.
    if (s.next >= 0) Switch(s, s.next, s.nextTime);
    float offset = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset * l.states[state].length : 0;
    float duration = std::isfinite(normalizedTransitionDuration)
                         ? normalizedTransitionDuration * l.states[s.current].length
                         : 0;
    if (duration <= 0) {
        Switch(s, state, offset);
        return;
    }
    s.next = state;
    s.nextTime = offset;
    s.transitionTime = 0;
    s.transitionDuration = duration;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    CrossFade(StringToHash(stateName), normalizedTransitionDuration, layer, normalizedTimeOffset);
}

void Animator::SetTrigger(std::string_view name) {
    // The set holds a name once, so setting a trigger twice before it is used still fires one
    // transition.
    m_triggers.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = m_triggers.find(name); it != m_triggers.end()) m_triggers.erase(it);
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return m_triggers.find(name) != m_triggers.end();
}

AnimatorStateInfo Animator::Info(const AnimatorController::State& st, float time) {
    AnimatorStateInfo info;
    info.shortNameHash = st.nameHash;
    info.fullPathHash = st.fullPathHash;
    info.length = st.length;
    info.speed = st.speed;
    info.loop = st.loop;
    info.normalizedTime = time / st.length;
    // The stored time of a state that does not loop keeps growing; only the reported value stops
    // at 1. An exit time above 1 can therefore be met only by a looping state, which reads 2.5
    // after 5 s of a 2 s length.
    if (!st.loop) info.normalizedTime = std::min(info.normalizedTime, 1.0f);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    const AnimatorController* c = Controller();
    if (!c || layer < 0 || layer >= c->layerCount()) return {};
    const LayerState& s = m_layers[static_cast<size_t>(layer)];
    return Info(c->layers()[static_cast<size_t>(layer)].states[s.current], s.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerState& s = m_layers[static_cast<size_t>(layer)];
    return Info(Controller()->layers()[static_cast<size_t>(layer)].states[s.next], s.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    const AnimatorController* c = Controller();
    return c && layer >= 0 && layer < c->layerCount() && m_layers[static_cast<size_t>(layer)].next >= 0;
}

void Animator::TryTransitions(const AnimatorController::Layer& layer, LayerState& s) {
    const AnimatorController::State& current = layer.states[s.current];
    float normalized = Info(current, s.time).normalizedTime;
    // Two passes over the same list let transitions from any state win over the current state's
    // own, wherever they stand in the file.
    for (bool fromAny : {true, false})
        for (const AnimatorController::Transition& t : layer.transitions) {
            if ((t.from < 0) != fromAny || (!fromAny && t.from != s.current)) continue;
            if (t.hasExitTime && normalized < t.exitTime) continue;
            if (!t.trigger.empty()) {
                // The trigger is looked up after the exit time test, so one set early is not used
                // up but waits for the exit time. Once taken it is gone for the layers that come
                // later in the same step.
                auto it = m_triggers.find(t.trigger);
                if (it == m_triggers.end()) continue;
                m_triggers.erase(it);
            }
            // For a transition from any state the source is whatever plays now: a duration of 0.25
            // takes 0.5 s out of a 2 s state and 1 s out of a 4 s one.
            float duration = t.duration * current.length;
            if (duration <= 0) {
                Switch(s, t.to, 0);
            } else {
                s.next = t.to;
                s.nextTime = 0;
                s.transitionTime = 0;
                s.transitionDuration = duration;
            }
            return;
        }
}

void Animator::Advance(float deltaTime) {
    const AnimatorController* c = Controller();
    if (!c || !std::isfinite(deltaTime)) return;
    const float step = deltaTime * m_speed;
    for (size_t i = 0; i < m_layers.size(); ++i) {
        const AnimatorController::Layer& layer = c->layers()[i];
        LayerState& s = m_layers[i];
        // Both states keep running during a transition, each at its own speed, while the
        // transition's clock follows the animator's speed alone.
        s.time += step * layer.states[s.current].speed;
        if (s.next >= 0) {
            s.nextTime += step * layer.states[s.next].speed;
            s.transitionTime += step;
            // The target keeps the time it reached during the blend. Switch also clears s.next, so
            // the new state's transitions are tried below in this same step.
            if (s.transitionTime >= s.transitionDuration) Switch(s, s.next, s.nextTime);
        }
        if (s.next < 0) TryTransitions(layer, s);
    }
}

void Animator::StepAll() {
    if (s_enabled.Empty()) return;
    const float dt = Time::deltaTime();
    for (Animator* a : s_enabled.Active()) a->Advance(dt);
}

void Animator::OnEnable() {
    s_enabled.Add(this);
}

// Layers and triggers are kept, so an animator enabled again goes on where it stood.
void Animator::OnDisable() {
    s_enabled.Remove(this);
}

}  // namespace gh
