#pragma once

namespace gh {

// Registers the animation component types (Animator, Animation), how controllers and clips load from
// the built-in resources (".controller", ".anim") and from packed asset archives ("AnimatorController",
// "AnimationClip"), and the player's animation step. Idempotent.
void RegisterAnimationComponents();

}  // namespace gh
