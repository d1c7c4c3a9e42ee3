#pragma once
#include <vector>

#include "engine/object/Ref.h"

namespace gh {

class Object;
class Tween;

// Steps every playing tween once per frame in the player's tween step (Update, a row of the engine's
// service list), in the order they were made. Tweens made during that step start in the next frame.
class TweenManager {
public:
    static void Update();
    // Kills the tweens bound to `target` (optionally completing them); returns how many.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();

    static void Add(Tween* t);

private:
    static inline std::vector<Ref<Tween>> s_tweens;
};

}  // namespace gh
