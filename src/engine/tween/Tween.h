#pragma once
#include <functional>

#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/tween/Ease.h"

namespace gh {

class Sequence;

// A timed change, stepped by the tween manager in the player's tween step (scaled time unless told
// otherwise). A tween waits its delay, takes its start values when it first runs, then plays its
// loops; on its end it calls onComplete once and is killed. A tween bound to a target (an object it
// changes) is killed without completion once the target is destroyed. Killing is final: the handle
// (Ref<Tween>) then reads as empty.
//
// Setters return the tween, so a tween reads as one expression:
//   Tweens::Scale(t, {1, 1, 1}, 0.3f)->SetEase(Ease::OutBack)->OnComplete([] { ... });
class Tween : public Object {
    GH_OBJECT(Tween, Object)
public:
    enum class LoopType { Restart = 0, Yoyo = 1 };
    friend constexpr auto DescribeEnum(LoopType) {
        return MakeEnumInfo<LoopType>("LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
    }
    using Callback = std::function<void()>;

    Tween* SetEase(Ease e) {
        m_ease = e;
        return this;
    }
    Tween* SetDelay(float seconds) {
        m_delay = seconds > 0 ? seconds : 0;
        return this;
    }
    // -1 loops forever. Loops shorter than kMinLoopDuration count as one loop of no length.
    Tween* SetLoops(int loops, LoopType type = LoopType::Restart);
    static constexpr float kMinLoopDuration = 1e-6f;
    // Steps with unscaled time (ignores the time scale).
    Tween* SetUpdate(bool ignoreTimeScale) {
        m_ignoreTimeScale = ignoreTimeScale;
        return this;
    }
    Tween* SetTarget(Object* target);
    Tween* SetAutoKill(bool v) {
        m_autoKill = v;
        return this;
    }
    Tween* OnStart(Callback fn) {
        m_onStart = std::move(fn);
        return this;
    }
    Tween* OnUpdate(Callback fn) {
        m_onUpdate = std::move(fn);
        return this;
    }
    Tween* OnStepComplete(Callback fn) {
        m_onStepComplete = std::move(fn);
        return this;
    }
    Tween* OnComplete(Callback fn) {
        m_onComplete = std::move(fn);
        return this;
    }
    Tween* OnKill(Callback fn) {
        m_onKill = std::move(fn);
        return this;
    }

    // Ends the tween: with `complete`, it first jumps to its end and calls onComplete.
    void Kill(bool complete = false);
    // Jumps to the end, calls onComplete and (with auto-kill) kills.
    void Complete();
    void Pause() { m_playing = false; }
    void Play() { m_playing = true; }
    bool IsPlaying() const { return m_playing && IsAlive(); }
    bool IsComplete() const { return m_complete; }

    float duration() const { return m_duration; }
    float delay() const { return m_delay; }
    Ease ease() const { return m_ease; }
    int loops() const { return m_loops; }
    float Elapsed() const { return m_position; }
    // Delay plus all loops; infinite for endless loops.
    float TotalDuration() const;
    Object* target() const { return m_target.Get(); }
    bool ignoreTimeScale() const { return m_ignoreTimeScale; }
    bool InSequence() const { return m_inSequence; }

    // Moves the tween by `dt` seconds (the manager, and sequences for their children).
    void Step(float dt);
    // Places the tween at `position` seconds from its start (delay included).
    void Goto(float position);

protected:
    explicit Tween(float duration);
    // Takes the start values (first run after the delay).
    virtual void Startup() {}
    // Shows the eased progress (0..1; back and elastic curves leave that range).
    virtual void Apply(float eased, bool atEnd) = 0;
    // Whatever the tween changes is gone (its target died).
    virtual bool TargetLost() const;

    float m_duration;

private:
    friend class Sequence;
    void Finish();
    Ease m_ease = EaseCurve::kDefault;
    float m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    bool m_ignoreTimeScale = false;
    bool m_autoKill = true;
    bool m_playing = true;
    bool m_started = false;
    bool m_complete = false;
    bool m_hasTarget = false;
    bool m_inSequence = false;
    int m_completedLoops = 0;
    float m_position = 0;
    Ref<Object> m_target;
    Callback m_onStart, m_onUpdate, m_onStepComplete, m_onComplete, m_onKill;
};

}  // namespace gh
