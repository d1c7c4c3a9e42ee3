#pragma once
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/EnabledList.h"

namespace gh {

// Runs an AnimatorController: every layer plays one state at a time (or blends from one state to
// another during a transition), advanced by the frame's scaled time times `speed` at the animation
// step of the frame (after the routines, before LateUpdate). Nothing is posed headless; the states,
// their times and the transitions can be read at any time.
//
// Rules:
// - Assigning a controller (another one than the current) starts every layer at its default state
//   from time 0 and clears the triggers. Without a controller (or once it is destroyed) there are no
//   layers: queries give false or zeros and the operations do nothing.
// - Play and CrossFade take effect at once; a name or hash that names no state does nothing.
// - A trigger stays set until a transition that needs it fires (which clears it) or ResetTrigger.
// - Transitions are tried at each step after time advanced, when the layer is not already in one:
//   those from any state first, then those of the current state, each in file order; one fires per
//   step. A transition's duration is a fraction of its source state's length.
// - While a transition runs, the current state is its source and the next state its target.
class Animator : public Behaviour {
    GH_OBJECT(Animator, Behaviour)
public:
    // The "start or go on" time of Play: a state already playing goes on, another starts at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    template <class B>
    static void Reflect(B& t) {
        t.Property("runtimeAnimatorController", &Animator::controllerRef, &Animator::SetControllerRef)
            .Property("speed", &Animator::speed, &Animator::SetSpeed);
    }

    // The id of a state or trigger name (the same in every run).
    static int32_t StringToHash(std::string_view name);

    AnimatorController* runtimeAnimatorController() const { return m_controller.Get(); }
    void SetRuntimeAnimatorController(AnimatorController* controller);
    // 1 for a new animator; NaN is ignored.
    float speed() const { return m_speed; }
    void SetSpeed(float value);

    int layerCount() const;
    // Whether the layer has a state of that name hash or full-path hash.
    bool HasState(int layer, int32_t stateHash) const;

    // Switches a layer (-1: the first layer with such a state) to the state at once, from the
    // normalized time given (kKeepTime: see there); a running transition of that layer ends.
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Blends from the current state to this one over `normalizedTransitionDuration` times the current
    // state's length (0 or less: at once), the target starting at `normalizedTimeOffset`. A transition
    // already running is completed first.
    void CrossFade(int32_t stateHash, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The target of the running transition; zeros when there is none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    // Moves every layer on by `deltaTime` seconds (times speed) and tries the transitions.
    void Advance(float deltaTime);
    // The animation step: advances every enabled animator of an active object by the frame's scaled
    // time, in the order they were enabled.
    static void StepAll();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        int current = 0;
        float time = 0;  // seconds into the current state
        int next = -1;   // transition target, -1: none
        float nextTime = 0;
        float transitionTime = 0, transitionDuration = 0;  // seconds
    };

    Ref<AnimatorController> controllerRef() const { return m_controller; }
    void SetControllerRef(Ref<AnimatorController> c) { SetRuntimeAnimatorController(c.Get()); }
    // The controller; null without one or once it is destroyed.
    const AnimatorController* Controller() const { return m_controller.Get(); }
    // The layer and state index a hash names (layer -1: the first layer with it); false when none.
    bool Resolve(int32_t stateHash, int& layer, int& state) const;
    void Switch(LayerState& s, int state, float time);
    void TryTransitions(const AnimatorController::Layer& layer, LayerState& s);
    static AnimatorStateInfo Info(const AnimatorController::State& st, float time);

    Ref<AnimatorController> m_controller;
    float m_speed = 1;
    std::vector<LayerState> m_layers;
    std::set<std::string, std::less<>> m_triggers;
    static inline EnabledList<Animator> s_enabled;
};

}  // namespace gh
