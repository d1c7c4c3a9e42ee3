#pragma once
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "scene/detail/AnimControl.h"

namespace gh {

// The animation API of character templates over their animator's layer 0: play a state if it exists,
// cross-fade, set or reset triggers, pause by speed, query the current state, swap the controller,
// put the character on the ground plane, and show one of several backgrounds. Without an animator
// (none, or destroyed) the animation operations do nothing and the queries give false or 0. The
// template fills every reference; the component does nothing of its own.
class MJPlayer : public Behaviour {
    GH_OBJECT(MJPlayer, Behaviour)
public:
    std::vector<Ref<AnimatorController>> animatorControllers;
    Ref<Animator> EntityAnim;
    std::vector<Ref<Transform>> FireTrans;
    std::vector<Ref<Transform>> FireCenterTrans;
    std::vector<Ref<Transform>> HandTrans;
    std::vector<Ref<Transform>> BgTrans;
    // The animator speed that un-pausing restores.
    float m_AnimSpeed = 1;
    // The name last passed to PlayAnim.
    std::string m_NowAnim;
    // State-name hashes of every MJPlayer, computed once per name.
    static inline detail::AnimControl::HashCache m_animNameHash;

    template <class B>
    static void Reflect(B& t) {
        t.Field("animatorControllers", &MJPlayer::animatorControllers)
            .Field("EntityAnim", &MJPlayer::EntityAnim)
            .Field("FireTrans", &MJPlayer::FireTrans)
            .Field("FireCenterTrans", &MJPlayer::FireCenterTrans)
            .Field("HandTrans", &MJPlayer::HandTrans)
            .Field("BgTrans", &MJPlayer::BgTrans);
    }

    // Kept for the next un-pause; the animator's speed is not touched now.
    void SetAnimSpeed(float animSpeed) { m_AnimSpeed = animSpeed; }
    bool HasAnim(const std::string& animName);
    // Records the name, then restarts that state when layer 0 has it.
    void PlayAnim(const std::string& animName);
    bool NowAnimIs(const std::string& animName) const;
    // The normalized time of layer 0's current state.
    float NowAnimTime() const;
    void PauseAnim(bool pause);
    // The controller animatorControllers[index]; an index outside the list is a std::out_of_range.
    void ChangeAnimator(int index);
    void SetAnimTrigger(const std::string& triggerName, bool triggerOn);
    // Blends to the state over transitionTime times the current state's length (no existence check).
    void CrossFadeAnim(const std::string& animName, float transitionTime);
    // World position (pos.x, 0, pos.y).
    void SetPosition(Vector2 pos);
    // Hides every background, then shows BgTrans[index] (destroyed entries are skipped); an index
    // outside the list is a std::out_of_range and changes nothing.
    void SetBg(int index);
};

}  // namespace gh
