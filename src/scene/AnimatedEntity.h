#pragma once
#include <string>
#include <vector>

#include "bind/LuaCallback.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/physics/TriggerReceiver.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "scene/detail/AnimControl.h"

namespace gh {

// The animation API of the 3D entities of the game scenes, as MJPlayer's, with two additions: without
// an animator (none, or destroyed) the clip animation EntityAnim2 stands in for the operations that
// play, query or pause (an entity with both uses only the animator), and trigger contacts of the
// entity's object are told to the script function TriggerCb with the other object's name. Named
// attach points are for the scripts. The template fills every reference.
class AnimatedEntity : public Behaviour, public TriggerReceiver {
    GH_OBJECT(AnimatedEntity, Behaviour)
public:
    using TriggerCallback = LuaCallback<void(std::string), struct AnimatedEntityTriggerTag>;

    std::vector<Ref<AnimatorController>> animatorControllers;
    Ref<Animator> EntityAnim;
    Ref<Animation> EntityAnim2;
    Ref<Transform> BackTrans;
    std::vector<Ref<Transform>> FireTrans;
    std::vector<Ref<Transform>> HandTrans;
    Ref<Transform> MiddleTrans;
    Ref<Transform> BottomTrans;
    Ref<Transform> ChestTrans;
    Ref<Transform> TopTrans;
    // Told the name of the other object when a trigger contact starts; nothing while unset.
    TriggerCallback TriggerCb;
    float m_AnimSpeed = 1;
    // The name last passed to PlayAnim; the clip path's NowAnimTime reads it.
    std::string m_NowAnim;
    // State-name hashes of every AnimatedEntity (apart from MJPlayer's), computed once per name.
    static inline detail::AnimControl::HashCache m_animNameHash;

    template <class B>
    static void Reflect(B& t) {
        t.Field("animatorControllers", &AnimatedEntity::animatorControllers)
            .Field("EntityAnim", &AnimatedEntity::EntityAnim)
            .Field("EntityAnim2", &AnimatedEntity::EntityAnim2)
            .Field("BackTrans", &AnimatedEntity::BackTrans)
            .Field("FireTrans", &AnimatedEntity::FireTrans)
            .Field("HandTrans", &AnimatedEntity::HandTrans)
            .Field("MiddleTrans", &AnimatedEntity::MiddleTrans)
            .Field("BottomTrans", &AnimatedEntity::BottomTrans)
            .Field("ChestTrans", &AnimatedEntity::ChestTrans)
            .Field("TopTrans", &AnimatedEntity::TopTrans);
    }

    void SetAnimSpeed(float animSpeed) { m_AnimSpeed = animSpeed; }
    // Animator: a state of layer 0; clip animation: a clip of that name.
    bool HasAnim(const std::string& animName);
    // Records the name, then switches to the state or clip at once when it exists.
    void PlayAnim(const std::string& animName);
    bool NowAnimIs(const std::string& animName) const;
    // Animator: the current state's normalized time; clip animation: that of the clip last played
    // (0 when it names no clip).
    float NowAnimTime() const;
    // Animator: speed 0 or the kept speed. Clip animation: pausing stops it, un-pausing starts its
    // default clip from the beginning.
    void PauseAnim(bool pause);
    void ChangeAnimator(int index);
    // Animator only.
    void SetAnimTrigger(const std::string& triggerName, bool triggerOn);
    void CrossFadeAnim(const std::string& animName, float transitionTime);
    void SetPosition(Vector2 pos);

    void OnTriggerEnter(Collider& other) override;

private:
    // The clip animation when it stands in: no live animator, a live clip animation.
    Animation* Clips() const { return EntityAnim ? nullptr : EntityAnim2.Get(); }
};

}  // namespace gh
