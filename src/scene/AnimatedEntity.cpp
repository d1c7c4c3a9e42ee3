/*
 * Runs an entity's animation on one of two back ends, chosen anew at each call: Clips() returns
 * the clip animation only while no animator is live, and otherwise the work goes to AnimControl.
 * Changing the controller, setting triggers and timed cross-fades have no clip branch.
 */
#include "scene/AnimatedEntity.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"

namespace gh {

using detail::AnimControl;

bool AnimatedEntity::HasAnim(const std::string& animName) {
    if (Animation* clips = Clips()) return clips->GetState(animName) != nullptr;
    return AnimControl::HasAnim(EntityAnim, m_animNameHash, animName);
}

void AnimatedEntity::PlayAnim(const std::string& animName) {
    // Recorded before the branch and even if no such clip exists; NowAnimTime then finds no state
    // and returns 0.
    m_NowAnim = animName;
    if (Animation* clips = Clips())
        clips->CrossFade(animName, 0);
    else
        AnimControl::PlayAnim(EntityAnim, m_animNameHash, animName);
}

bool AnimatedEntity::NowAnimIs(const std::string& animName) const {
    if (Animation* clips = Clips()) return clips->IsPlaying(animName);
    return AnimControl::NowAnimIs(EntityAnim, animName);
}

float AnimatedEntity::NowAnimTime() const {
    if (Animation* clips = Clips()) {
        const AnimationState* state = clips->GetState(m_NowAnim);
        return state ? state->normalizedTime() : 0.0f;
    }
    return AnimControl::NowAnimTime(EntityAnim);
}

void AnimatedEntity::PauseAnim(bool pause) {
    if (Animation* clips = Clips()) {
        if (pause)
            clips->Stop();
        else
            clips->Play();
        return;
    }
    // Passes the kept speed along, so un-pausing restores what SetAnimSpeed last stored instead of
    // a fixed 1.
    AnimControl::PauseAnim(EntityAnim, pause, m_AnimSpeed);
}

void AnimatedEntity::ChangeAnimator(int index) {
    AnimControl::ChangeAnimator(EntityAnim, animatorControllers, index, "AnimatedEntity.ChangeAnimator");
}

void AnimatedEntity::SetAnimTrigger(const std::string& triggerName, bool triggerOn) {
    AnimControl::SetAnimTrigger(EntityAnim, triggerName, triggerOn);
}

void AnimatedEntity::CrossFadeAnim(const std::string& animName, float transitionTime) {
    AnimControl::CrossFadeAnim(EntityAnim, animName, transitionTime);
}

void AnimatedEntity::SetPosition(Vector2 pos) {
    AnimControl::SetPosition(*transform(), pos);
}

void AnimatedEntity::OnTriggerEnter(Collider& other) {
    // Scripts may leave the callback unset, so contacts are ignored until it is callable. The
    // script gets a name, not the object.
    if (TriggerCb.IsCallable()) TriggerCb(other.gameObject()->GetName());
}

}  // namespace gh
