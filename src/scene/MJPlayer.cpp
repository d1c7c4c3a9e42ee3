/*
 * Forwards the animation calls to AnimControl, handing over the template's animator and whatever
 * state the call needs: the hash cache shared by all instances for state lookups, the stored speed
 * for pausing, the controller list for swaps. SetBg alone switches objects itself.
 */
#include "scene/MJPlayer.h"

#include "engine/scene/SceneObject.h"

namespace gh {

using detail::AnimControl;

bool MJPlayer::HasAnim(const std::string& animName) {
    return AnimControl::HasAnim(EntityAnim, m_animNameHash, animName);
}

void MJPlayer::PlayAnim(const std::string& animName) {
    // Stored even when the state does not exist, so it can differ from what the animator plays;
    // NowAnimIs does not read it.
    m_NowAnim = animName;
    AnimControl::PlayAnim(EntityAnim, m_animNameHash, animName);
}

bool MJPlayer::NowAnimIs(const std::string& animName) const {
    return AnimControl::NowAnimIs(EntityAnim, animName);
}

float MJPlayer::NowAnimTime() const {
    return AnimControl::NowAnimTime(EntityAnim);
}

void MJPlayer::PauseAnim(bool pause) {
    AnimControl::PauseAnim(EntityAnim, pause, m_AnimSpeed);
}

void MJPlayer::ChangeAnimator(int index) {
    AnimControl::ChangeAnimator(EntityAnim, animatorControllers, index, "MJPlayer.ChangeAnimator");
}

void MJPlayer::SetAnimTrigger(const std::string& triggerName, bool triggerOn) {
    AnimControl::SetAnimTrigger(EntityAnim, triggerName, triggerOn);
}

void MJPlayer::CrossFadeAnim(const std::string& animName, float transitionTime) {
    AnimControl::CrossFadeAnim(EntityAnim, animName, transitionTime);
}

void MJPlayer::SetPosition(Vector2 pos) {
    AnimControl::SetPosition(*transform(), pos);
}

void MJPlayer::SetBg(int index) {
    AnimControl::CheckIndex(index, BgTrans.size(), "MJPlayer.SetBg", "backgrounds");
    // The chosen background goes off with the rest, so one already showing is deactivated and
    // activated again.
    for (const Ref<Transform>& bg : BgTrans)
        if (bg) bg->gameObject()->SetActive(false);
    if (Transform* shown = BgTrans[static_cast<size_t>(index)].Get()) shown->gameObject()->SetActive(true);
}

}  // namespace gh
