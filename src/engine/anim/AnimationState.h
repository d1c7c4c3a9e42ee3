#pragma once
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/object/Ref.h"

namespace gh {

// One clip of an Animation component, as it stands: its time and whether it plays.
struct AnimationState {
    std::string name;
    Ref<AnimationClip> clip;
    float time = 0;  // seconds into the clip
    float speed = 1;
    float weight = 0;      // 1 while it plays alone; fades during a cross-fade
    bool enabled = false;  // playing (also while fading out)

    float length() const { return clip ? clip->length() : 0.0f; }
    // 0 at the start, 1 at the end; a looping clip keeps counting past 1.
    float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
};

}  // namespace gh
