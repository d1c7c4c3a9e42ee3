/*
 * Keeps one slot per named clip and moves the playing slots' clocks at the animation step. Play,
 * CrossFade and Stop change slot fields at once, while Advance turns them into new times and
 * weights and ends fades and finished clips. StepAll calls Advance on the components that OnEnable
 * put into the shared list, until OnDisable takes them out. A slot whose clip has been destroyed
 * stays in the list, but name lookups and Advance pass over it.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Time.h"

namespace gh {

void Animation::SetClip(AnimationClip* clip) {
    m_clip = clip;
    AddClip(clip);
}

std::vector<AnimationClip*> Animation::clips() const {
    std::vector<AnimationClip*> out;
    for (const Slot& s : m_slots)
        if (AnimationClip* c = s.state.clip.Get()) out.push_back(c);
    return out;
}

std::vector<Ref<AnimationClip>> Animation::clipRefs() const {
    std::vector<Ref<AnimationClip>> out;
    for (AnimationClip* c : clips()) out.emplace_back(c);
    return out;
}

// Rebuilding the slots drops their times, weights and fades, so nothing plays afterwards until it
// is started again. The default clip goes in last, unless the list already holds a clip of its
// name.
void Animation::SetClipRefs(std::vector<Ref<AnimationClip>> list) {
    m_slots.clear();
    for (const Ref<AnimationClip>& c : list) AddClip(c.Get());
    AddClip(m_clip.Get());
}

void Animation::AddClip(AnimationClip* clip) {
    // Find passes over slots whose clip is gone, so a new clip can take the name of a destroyed
    // one.
    if (!Object::IsLive(clip) || Find(clip->GetName())) return;
    Slot s;
    s.state.name = clip->GetName();
    s.state.clip = clip;
    m_slots.push_back(std::move(s));
}

int Animation::GetClipCount() const {
    return static_cast<int>(clips().size());
}

Animation::Slot* Animation::Find(std::string_view name) {
    for (Slot& s : m_slots)
        if (s.state.name == name && s.state.clip) return &s;
    return nullptr;
}

const Animation::Slot* Animation::Find(std::string_view name) const {
    return const_cast<Animation*>(this)->Find(name);
}

void Animation::Begin(Slot& s) {
    // A clip that ended by itself is disabled with its time at the end, and this reset is what
    // rewinds it when it is played again.
    if (!s.state.enabled) s.state.time = 0;
    s.state.enabled = true;
}

void Animation::Halt(Slot& s) {
    s.state.enabled = false;
    s.state.time = 0;
    s.state.weight = 0;
    s.fadeLength = 0;
}

bool Animation::Play() {
    AnimationClip* c = m_clip.Get();
    return c && Play(c->GetName());
}

bool Animation::Play(std::string_view name) {
    Slot* target = Find(name);
    if (!target) return false;
    for (Slot& s : m_slots)
        if (&s != target) Halt(s);
    Begin(*target);
    target->state.weight = 1;
    target->fadeLength = 0;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    Slot* target = Find(name);
    if (!target) return;
    // Written as a negated test so that NaN also ends up in Play.
    if (!(fadeLength > 0)) {
        Play(name);
        return;
    }
    // The target must be enabled before the loop, which skips disabled slots and would otherwise
    // give it no fade.
    Begin(*target);
    for (Slot& s : m_slots) {
        if (!s.state.enabled) continue;
        // Fading from the present weight avoids a jump when one cross-fade cuts into another: a
        // slot at 0.4 that fades out over 0.3 s stands at 0.2 after 0.15 s.
        s.fadeFrom = s.state.weight;
        s.fadeTarget = &s == target ? 1.0f : 0.0f;
        s.fadeTime = 0;
        s.fadeLength = fadeLength;
    }
}

void Animation::Stop() {
    for (Slot& s : m_slots) Halt(s);
}

void Animation::Stop(std::string_view name) {
    if (Slot* s = Find(name)) Halt(*s);
}

bool Animation::IsPlaying(std::string_view name) const {
    const Slot* s = Find(name);
    return s && s->state.enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const Slot& s) { return s.state.enabled && s.state.clip; });
}

const AnimationState* Animation::GetState(std::string_view name) const {
    const Slot* s = Find(name);
    return s ? &s->state : nullptr;
}

void Animation::Advance(float deltaTime) {
    if (!std::isfinite(deltaTime)) return;
    for (Slot& s : m_slots) {
        AnimationState& st = s.state;
        AnimationClip* clip = st.clip.Get();
        if (!st.enabled || !clip) continue;
        st.time += deltaTime * st.speed;
        if (!clip->isLooping() && st.time >= clip->length()) {
            // Done: it holds its last frame.
            st.enabled = false;
            st.time = clip->length();
            s.fadeLength = 0;
            continue;
        }
        if (s.fadeLength > 0) {
            // Fades count plain seconds, not multiplied by the state's speed, so slots of
            // different speeds finish together.
            s.fadeTime += deltaTime;
            float k = std::min(1.0f, s.fadeTime / s.fadeLength);
            st.weight = s.fadeFrom + (s.fadeTarget - s.fadeFrom) * k;
            if (k >= 1) {
                s.fadeLength = 0;
                // Halting the faded-out slot rewinds it and stops it counting as playing; the
                // target, at weight 1, plays on.
                if (s.fadeTarget <= 0) Halt(s);
            }
        }
    }
}

void Animation::StepAll() {
    if (s_enabled.Empty()) return;
    const float dt = Time::deltaTime();
    for (Animation* a : s_enabled.Active()) a->Advance(dt);
}

void Animation::OnEnable() {
    s_enabled.Add(this);
    if (playAutomatically) Play();
}

// The slots are left as they are, so a default clip that was playing goes on from its time when
// the component is enabled again.
void Animation::OnDisable() {
    s_enabled.Remove(this);
}

}  // namespace gh
