#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/EnabledList.h"

namespace gh {

// Plays named clips directly, without a state machine: one state per clip of `clips` (and of the
// default `clip`), named after the clip. Advanced by the frame's scaled time at the animation step.
//
// Rules:
// - Play and CrossFade of a state that is not playing start it from its beginning; a playing state
//   goes on from where it is. Play stops every other state at once; CrossFade fades them out over
//   the fade length and then stops them.
// - Stop rewinds: a stopped state's time is 0.
// - A clip that does not loop stops by itself at its end and keeps its time there (normalized 1)
//   until it is played again; a looping clip's time keeps counting.
// - With `playAutomatically`, enabling the component plays the default clip.
class Animation : public Behaviour {
    GH_OBJECT(Animation, Behaviour)
public:
    bool playAutomatically = true;

    template <class B>
    static void Reflect(B& t) {
        t.Property("clip", &Animation::clipRef, &Animation::SetClipRef)
            // Scripts add clips one by one (AddClip) and count them (GetClipCount).
            .Property("clips", &Animation::clipRefs, &Animation::SetClipRefs, FieldAccess::TemplatesOnly)
            .Field("playAutomatically", &Animation::playAutomatically);
    }

    // The default clip (also a state of its own).
    AnimationClip* clip() const { return m_clip.Get(); }
    void SetClip(AnimationClip* clip);
    // The clips with a state (the default clip among them once set), in the order they were added.
    std::vector<AnimationClip*> clips() const;
    // Adds a state for the clip under its name (a state of that name already there is kept).
    void AddClip(AnimationClip* clip);
    int GetClipCount() const;

    // False when there is no such state (no default clip): nothing changes then.
    bool Play();
    bool Play(std::string_view name);
    // Fades to the state over `fadeLength` seconds (0 or less: as Play).
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    // Some state plays.
    bool isPlaying() const;
    // The state of that name, or null; valid until the clips change.
    const AnimationState* GetState(std::string_view name) const;

    // Moves the playing states on by `deltaTime` seconds and ends fades and clips that are done.
    void Advance(float deltaTime);
    // The animation step for every enabled Animation of an active object, in the order they were
    // enabled.
    static void StepAll();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Slot {
        AnimationState state;
        float fadeFrom = 0, fadeTarget = 0, fadeTime = 0, fadeLength = 0;  // a running fade
    };
    Ref<AnimationClip> clipRef() const { return m_clip; }
    void SetClipRef(Ref<AnimationClip> c) { SetClip(c.Get()); }
    std::vector<Ref<AnimationClip>> clipRefs() const;
    void SetClipRefs(std::vector<Ref<AnimationClip>> clips);
    Slot* Find(std::string_view name);
    const Slot* Find(std::string_view name) const;
    static void Begin(Slot& s);
    static void Halt(Slot& s);

    Ref<AnimationClip> m_clip;
    std::vector<Slot> m_slots;
    static inline EnabledList<Animation> s_enabled;
};

}  // namespace gh
