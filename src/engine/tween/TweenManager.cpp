/*
 * Keeps a Ref to each tween from its construction on and steps those that no sequence drives.
 * Killed tweens leave empty Refs, which Update removes.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/tween/Tween.h"

namespace gh {

void TweenManager::Update() {
    std::erase_if(s_tweens, [](const Ref<Tween>& t) { return !t; });
    // Callbacks may create tweens, which grows the list; looping over a copy keeps the iteration
    // valid and leaves new tweens for the next frame.
    std::vector<Ref<Tween>> batch = s_tweens;
    for (const Ref<Tween>& r : batch) {
        Tween* t = r.Get();
        if (!t || t->InSequence()) continue;
        t->Step(t->ignoreTimeScale() ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    std::erase_if(s_tweens, [](const Ref<Tween>& t) { return !t; });
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    // Tweens without a target report null, so a null argument would otherwise match them.
    if (!target) return 0;
    std::vector<Ref<Tween>> batch = s_tweens;
    int n = 0;
    for (const Ref<Tween>& r : batch)
        if (r && r->target() == target) {
            r->Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::KillAll(bool complete) {
    std::vector<Ref<Tween>> batch = s_tweens;
    int n = 0;
    for (const Ref<Tween>& r : batch)
        if (r && !r->InSequence()) {
            r->Kill(complete);
            ++n;
        }
    return n;
}

void TweenManager::Add(Tween* t) {
    s_tweens.emplace_back(t);
}

int TweenManager::ActiveCount() {
    int n = 0;
    for (const Ref<Tween>& r : s_tweens) n += r ? 1 : 0;
    return n;
}

}  // namespace gh
