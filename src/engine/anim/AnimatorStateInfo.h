#pragma once
#include <cstdint>
#include <string_view>

#include "engine/anim/detail/NameHash.h"

namespace gh {

// What an Animator reports about the state a layer plays (or blends to): zeros for no state.
struct AnimatorStateInfo {
    int32_t shortNameHash = 0;
    int32_t fullPathHash = 0;  // of "<layer name>.<state name>"
    // 0 at the start, 1 at the end; a looping state keeps counting past 1, another stays at 1.
    float normalizedTime = 0;
    float length = 0;  // seconds; above 0 for every real state
    float speed = 0;   // the state's own speed
    bool loop = false;

    // Whether the state is the one of this name or full path ("Base Layer.Idle").
    bool IsName(std::string_view name) const {
        int32_t h = detail::NameHash(name);
        return length > 0 && (h == shortNameHash || h == fullPathHash);
    }
};

}  // namespace gh
