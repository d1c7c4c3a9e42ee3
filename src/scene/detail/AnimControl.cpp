/*
 * Guards calls to an Animator that may be none or destroyed, so callers need no check of their
 * own. HasAnim turns a state name into a hash through the caller's cache and PlayAnim builds on
 * it, while the other calls hand the name straight to the animator. ChangeAnimator goes through
 * CheckIndex, which throws where the rest stay silent.
 */
#include "scene/detail/AnimControl.h"

#include <stdexcept>

#include "engine/scene/Transform.h"

namespace gh::detail {

bool AnimControl::HasAnim(const Ref<Animator>& animator, HashCache& cache, const std::string& name) {
    Animator* a = animator.Get();
    if (!a) return false;
    auto it = cache.find(name);
    // The hash depends on the name alone, so it is cached even when layer 0 lacks the state.
    if (it == cache.end()) it = cache.emplace(name, Animator::StringToHash(name)).first;
    return a->HasState(0, it->second);
}

void AnimControl::PlayAnim(const Ref<Animator>& animator, HashCache& cache, const std::string& name) {
    // HasAnim has to run first: it leaves the name in the cache, so at() finds it.
    if (HasAnim(animator, cache, name)) animator->Play(cache.at(name), 0, 0);
}

bool AnimControl::NowAnimIs(const Ref<Animator>& animator, const std::string& name) {
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(name);
}

float AnimControl::NowAnimTime(const Ref<Animator>& animator) {
    return animator ? animator->GetCurrentAnimatorStateInfo(0).normalizedTime : 0.0f;
}

void AnimControl::PauseAnim(const Ref<Animator>& animator, bool pause, float speed) {
    // The speed before the pause is not remembered; the caller passes the one to resume with.
    if (animator) animator->SetSpeed(pause ? 0.0f : speed);
}

void AnimControl::SetAnimTrigger(const Ref<Animator>& animator, const std::string& name, bool on) {
    if (!animator) return;
    if (on)
        animator->SetTrigger(name);
    else
        animator->ResetTrigger(name);
}

void AnimControl::CrossFadeAnim(const Ref<Animator>& animator, const std::string& name,
                                float transitionTime) {
    if (animator) animator->CrossFade(name, transitionTime, 0);
}

void AnimControl::ChangeAnimator(const Ref<Animator>& animator,
                                 const std::vector<Ref<AnimatorController>>& controllers, int index,
                                 const char* member) {
    CheckIndex(index, controllers.size(), member, "animator controllers");
    AnimatorController* c = controllers[static_cast<size_t>(index)].Get();
    if (animator && c) animator->SetRuntimeAnimatorController(c);
}

void AnimControl::SetPosition(Transform& transform, Vector2 pos) {
    transform.SetPosition({pos.x, 0, pos.y});
}

void AnimControl::CheckIndex(int index, size_t count, const char* member, const char* what) {
    // With 3 entries 0 to 2 pass and 3 throws; with none, every index throws.
    if (index < 0 || static_cast<size_t>(index) >= count)
        throw std::out_of_range(std::string(member) + ": index " + std::to_string(index) +
                                " is outside the " + std::to_string(count) + " " + what);
}

}  // namespace gh::detail
