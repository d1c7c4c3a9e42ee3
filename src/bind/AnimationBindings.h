#pragma once

namespace gh {

class LuaState;

// Publishes the engine's animation classes: AnimationClip, AnimatorController, AnimatorStateInfo,
// Animator, AnimationState and Animation. Needs the engine classes of RegisterEngineClasses (their
// bases) published first. docs/scripting.md follows the member comments of AnimationBindings.cpp.
void RegisterAnimationClasses(LuaState& state);

}  // namespace gh
