// The engine's animation module for scripts: clips, controllers, the animator and the animation
// component. Each member has a one-line comment that docs/scripting.md follows.
#include <memory>
#include <string>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"

namespace gh {

namespace {

void PublishAssets(LuaState& s) {
    s.Class<AnimationClip>("AnimationClip")
        // clip.length (seconds), clip.isLooping
        .Property("length", &AnimationClip::length)
        .Property("isLooping", &AnimationClip::isLooping);
    s.Class<AnimatorController>("AnimatorController")
        // ctrl.layerCount
        .Property("layerCount", &AnimatorController::layerCount);
}

void PublishAnimator(LuaState& s) {
    s.Class<AnimatorStateInfo>("AnimatorStateInfo")
        // info.normalizedTime (0 at the start, 1 at the end; looping states count on), info.length,
        // info.speed, info.loop, info.shortNameHash, info.fullPathHash
        .Property("normalizedTime", [](const AnimatorStateInfo& i) { return i.normalizedTime; })
        .Property("length", [](const AnimatorStateInfo& i) { return i.length; })
        .Property("speed", [](const AnimatorStateInfo& i) { return i.speed; })
        .Property("loop", [](const AnimatorStateInfo& i) { return i.loop; })
        .Property("shortNameHash", [](const AnimatorStateInfo& i) { return i.shortNameHash; })
        .Property("fullPathHash", [](const AnimatorStateInfo& i) { return i.fullPathHash; })
        // info:IsName(name): the state has this name or full path ("Base Layer.Idle")
        .Method("IsName", [](const AnimatorStateInfo& i, const std::string& n) { return i.IsName(n); });

    using A = Animator;
    s.Class<A>("Animator")
        // Animator.StringToHash(name): the id of a state or trigger name
        .Static("StringToHash", [](const std::string& n) { return A::StringToHash(n); })
        // a.runtimeAnimatorController (read/write; another controller starts the default states),
        // a.speed (read/write), a.layerCount
        .Fields()
        .Property("layerCount", &A::layerCount)
        // a:HasState(layer, hash)
        .Method("HasState", &A::HasState)
        // a:Play(name or hash [, layer=-1 [, normalizedTime]]): at once; without a time a state already
        // playing goes on and another starts at 0
        .Method(
            "Play",
            WithDefaults([](A& a, int32_t hash, int layer, float t) { a.Play(hash, layer, t); }, -1,
                         A::kKeepTime),
            WithDefaults([](A& a, const std::string& name, int layer, float t) { a.Play(name, layer, t); },
                         -1, A::kKeepTime))
        // a:CrossFade(name or hash, normalizedDuration [, layer=-1 [, normalizedTimeOffset=0]])
        .Method("CrossFade",
                WithDefaults([](A& a, int32_t hash, float d, int layer,
                                float offset) { a.CrossFade(hash, d, layer, offset); },
                             -1, 0.0f),
                WithDefaults([](A& a, const std::string& name, float d, int layer,
                                float offset) { a.CrossFade(name, d, layer, offset); },
                             -1, 0.0f))
        // a:SetTrigger(name), a:ResetTrigger(name)
        .Method("SetTrigger", [](A& a, const std::string& n) { a.SetTrigger(n); })
        .Method("ResetTrigger", [](A& a, const std::string& n) { a.ResetTrigger(n); })
        // a:GetCurrentAnimatorStateInfo(layer), a:GetNextAnimatorStateInfo(layer), a:IsInTransition(layer)
        .Method("GetCurrentAnimatorStateInfo", &A::GetCurrentAnimatorStateInfo)
        .Method("GetNextAnimatorStateInfo", &A::GetNextAnimatorStateInfo)
        .Method("IsInTransition", &A::IsInTransition);
}

void PublishAnimation(LuaState& s) {
    s.Class<AnimationState>("AnimationState")
        // st.name, st.time, st.normalizedTime, st.length, st.speed, st.weight, st.enabled (playing): a
        // snapshot of the clip's state when it was asked for
        .Property("name", [](const AnimationState& a) { return a.name; })
        .Property("time", [](const AnimationState& a) { return a.time; })
        .Property("normalizedTime", &AnimationState::normalizedTime)
        .Property("length", &AnimationState::length)
        .Property("speed", [](const AnimationState& a) { return a.speed; })
        .Property("weight", [](const AnimationState& a) { return a.weight; })
        .Property("enabled", [](const AnimationState& a) { return a.enabled; });

    s.Class<Animation>("Animation")
        // an.clip (read/write: the default clip), an.playAutomatically, an.isPlaying
        .Fields()
        .Property("isPlaying", &Animation::isPlaying)
        // an:GetClipCount(), an:AddClip(clip)
        .Method("GetClipCount", &Animation::GetClipCount)
        .Method("AddClip", &Animation::AddClip)
        // an:Play([name]): the clip (default: the default clip) alone; false when there is none
        .Method(
            "Play", [](Animation& a) { return a.Play(); },
            [](Animation& a, const std::string& n) { return a.Play(n); })
        // an:CrossFade(name [, fadeLength=0.3])
        .Method(
            "CrossFade",
            WithDefaults([](Animation& a, const std::string& n, float fade) { a.CrossFade(n, fade); }, 0.3f))
        // an:Stop([name]): stops and rewinds
        .Method(
            "Stop", [](Animation& a) { a.Stop(); }, [](Animation& a, const std::string& n) { a.Stop(n); })
        // an:IsPlaying(name)
        .Method("IsPlaying", [](const Animation& a, const std::string& n) { return a.IsPlaying(n); })
        // an:GetState(name): an AnimationState, or nil when there is no such clip
        .Method("GetState", [](const Animation& a, const std::string& n) {
            const AnimationState* st = a.GetState(n);
            return st ? std::make_shared<AnimationState>(*st) : nullptr;
        });
}

}  // namespace

void PublishEngineAnim(LuaState& s) {
    PublishAssets(s);
    PublishAnimator(s);
    PublishAnimation(s);
}

}  // namespace gh
