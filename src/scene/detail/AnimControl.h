#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"

namespace gh {

class Transform;

namespace detail {

// The animator path that MJPlayer and AnimatedEntity share: everything runs on layer 0 of the
// animator given, and does nothing (false, 0) when it is none or destroyed.
class AnimControl {
public:
    // State-name hashes by name, one cache per component class.
    using HashCache = std::unordered_map<std::string, int32_t>;

    // Whether layer 0 has the state; the name's hash comes from the cache (computed once per name).
    static bool HasAnim(const Ref<Animator>& animator, HashCache& cache, const std::string& name);
    // Restarts the state from its beginning when layer 0 has it; nothing otherwise.
    static void PlayAnim(const Ref<Animator>& animator, HashCache& cache, const std::string& name);
    static bool NowAnimIs(const Ref<Animator>& animator, const std::string& name);
    static float NowAnimTime(const Ref<Animator>& animator);
    // Speed 0 while paused, `speed` otherwise.
    static void PauseAnim(const Ref<Animator>& animator, bool pause, float speed);
    static void SetAnimTrigger(const Ref<Animator>& animator, const std::string& name, bool on);
    static void CrossFadeAnim(const Ref<Animator>& animator, const std::string& name, float transitionTime);
    // The controller at `index` for the animator (when there is one). An index outside the list is
    // refused with std::out_of_range before anything changes; a destroyed entry changes nothing.
    static void ChangeAnimator(const Ref<Animator>& animator,
                               const std::vector<Ref<AnimatorController>>& controllers, int index,
                               const char* member);
    // Board coordinates onto the ground plane: world position (pos.x, 0, pos.y).
    static void SetPosition(Transform& transform, Vector2 pos);
    // Refuses an index outside 0..count-1 with std::out_of_range ("<member>: ...").
    static void CheckIndex(int index, size_t count, const char* member, const char* what);
};

}  // namespace detail
}  // namespace gh
