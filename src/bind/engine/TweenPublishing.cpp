// The engine's tweens for scripts: Ease, Tween, Sequence and the Tweens factory. Each member has a
// one-line comment that docs/scripting.md follows.
//
// Tween callbacks made from script functions are held inside the tweens: the end of a tween releases
// their script references.
#include <stdexcept>
#include <string>
#include <utility>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace gh {

namespace {

// ---- tweens

using TweenCallback = LuaCallback<void(), struct TweenCallbackTag>;
using TweenSetter = LuaCallback<void(float), struct TweenSetterTag>;
using TweenGetter = LuaCallback<float(), struct TweenGetterTag>;

// Tween hooks run through the engine's hook guard, which logs a script error and goes on. Setters and
// getters run inside the tween step itself: a script error is logged there (OnScriptError::Log), so
// the other tweens of the frame still run.

Tween* TweenFrom(Tween& t, const LuaValue& v) {
    if (auto* f = dynamic_cast<Tweener<float>*>(&t); f && v.GetType() == LuaValue::Type::Number) {
        f->From(static_cast<float>(v.AsNumber()));
        return &t;
    }
    const Vector3* v3 = v.AsHost<Vector3>();
    const Vector2* v2 = v.AsHost<Vector2>();
    if (auto* f = dynamic_cast<Tweener<Vector3>*>(&t); f && (v3 || v2)) {
        f->From(v3 ? *v3 : Vector3(*v2));
        return &t;
    }
    if (auto* f = dynamic_cast<Tweener<Vector2>*>(&t); f && (v3 || v2)) {
        f->From(v2 ? *v2 : Vector2(*v3));
        return &t;
    }
    if (auto* f = dynamic_cast<Tweener<Color>*>(&t); f && v.AsHost<Color>()) {
        f->From(*v.AsHost<Color>());
        return &t;
    }
    throw std::invalid_argument("Tween.From: the value is not of the kind this tween changes");
}

Tween* TweenSetRelative(Tween& t, bool relative) {
    if (auto* f = dynamic_cast<Tweener<float>*>(&t))
        f->SetRelative(relative);
    else if (auto* f3 = dynamic_cast<Tweener<Vector3>*>(&t))
        f3->SetRelative(relative);
    else if (auto* f2 = dynamic_cast<Tweener<Vector2>*>(&t))
        f2->SetRelative(relative);
    else if (auto* fc = dynamic_cast<Tweener<Color>*>(&t))
        fc->SetRelative(relative);
    else
        throw std::invalid_argument("Tween.SetRelative: a sequence has no end value");
    return &t;
}

void PublishTweenClasses(LuaState& s) {
    s.Enum<Ease>();

    s.Class<Tween>("Tween")
        // Tween.LoopType.Restart/Yoyo; Tween.Callback(func [, self]): a callback calling func(self)
        .Enum<Tween::LoopType>()
        .Callback<TweenCallback>("Callback")
        // Settings, each returning the tween: tw:SetEase(Ease.X), tw:SetDelay(s), tw:SetLoops(n [, loopType])
        // (-1 forever), tw:SetUpdate(ignoreTimeScale), tw:SetAutoKill([v=true]), tw:SetTarget(obj),
        // tw:SetRelative([v=true]) (the end value adds to the start), tw:From(value) (plays from value to
        // now)
        .Method("SetEase", &Tween::SetEase)
        .Method("SetDelay", &Tween::SetDelay)
        .Method("SetLoops", WithDefaults(&Tween::SetLoops, Tween::LoopType::Restart))
        .Method("SetUpdate", &Tween::SetUpdate)
        .Method("SetAutoKill", WithDefaults(&Tween::SetAutoKill, true))
        .Method("SetTarget", &Tween::SetTarget)
        .Method("SetRelative", WithDefaults(&TweenSetRelative, true))
        .Method("From", &TweenFrom)
        // Hooks, each taking a function or Tween.Callback (nil clears) and returning the tween:
        // tw:OnStart(f), tw:OnUpdate(f), tw:OnStepComplete(f), tw:OnComplete(f) (once, at the end),
        // tw:OnKill(f)
        .Method("OnStart", [](Tween& t, TweenCallback cb) { return t.OnStart(HostFunction(std::move(cb))); })
        .Method("OnUpdate",
                [](Tween& t, TweenCallback cb) { return t.OnUpdate(HostFunction(std::move(cb))); })
        .Method("OnStepComplete",
                [](Tween& t, TweenCallback cb) { return t.OnStepComplete(HostFunction(std::move(cb))); })
        .Method("OnComplete",
                [](Tween& t, TweenCallback cb) { return t.OnComplete(HostFunction(std::move(cb))); })
        .Method("OnKill", [](Tween& t, TweenCallback cb) { return t.OnKill(HostFunction(std::move(cb))); })
        // tw:Kill([complete=false]): ends it (first jumping to the end with complete); the tween is then
        // gone.
        .Method("Kill", WithDefaults(&Tween::Kill, false))
        // tw:Complete(): jumps to the end and calls OnComplete.
        .Method("Complete", &Tween::Complete)
        // tw:Pause(), tw:Play(): return the tween; tw:IsPlaying(), tw:IsComplete()
        .Method("Pause",
                [](Tween& t) {
                    t.Pause();
                    return &t;
                })
        .Method("Play",
                [](Tween& t) {
                    t.Play();
                    return &t;
                })
        .Method("IsPlaying", &Tween::IsPlaying)
        .Method("IsComplete", &Tween::IsComplete)
        // tw:Elapsed() (seconds, delay included), tw:TotalDuration() (delay and all loops; math.huge forever)
        .Method("Elapsed", &Tween::Elapsed)
        .Method("TotalDuration", &Tween::TotalDuration)
        // tw.duration, tw.delay, tw.loops, tw.target
        .Property("duration", &Tween::duration)
        .Property("delay", &Tween::delay)
        .Property("loops", &Tween::loops)
        .Property("target", &Tween::target);

    s.Class<Sequence>("Sequence")
        // seq:Append(tw), seq:Join(tw) (with the last appended), seq:Insert(time, tw), seq:AppendInterval(s),
        // seq:AppendCallback(f), seq:InsertCallback(time, f); each returns the sequence.
        .Method("Append", &Sequence::Append)
        .Method("Join", &Sequence::Join)
        .Method("Insert", &Sequence::Insert)
        .Method("AppendInterval", &Sequence::AppendInterval)
        .Method("AppendCallback",
                [](Sequence& q, TweenCallback cb) {
                    if (!cb) ThrowInvalidArguments("Sequence.AppendCallback");
                    return q.AppendCallback(HostFunction(std::move(cb)));
                })
        .Method("InsertCallback", [](Sequence& q, float at, TweenCallback cb) {
            if (!cb) ThrowInvalidArguments("Sequence.InsertCallback");
            return q.InsertCallback(at, HostFunction(std::move(cb)));
        });

    s.Class<Tweens>("Tweens")
        // Tweens of an object's property, bound to it (they stop, without OnComplete, when it is destroyed);
        // each starts from the property's value when it first runs. A nil object gives nil.
        // Tweens.Scale(transform, Vector3 or number, duration): localScale
        .Static(
            "Scale", [](Transform* t, Vector3 to, float d) { return Tweens::Scale(t, to, d); },
            [](Transform* t, float to, float d) { return Tweens::Scale(t, to, d); })
        // Tweens.Move/LocalMove(transform, Vector3, duration);
        // .MoveX/.MoveY/.LocalMoveX/.LocalMoveY/.LocalMoveZ (transform, number, duration);
        // .LocalRotate(transform, euler degrees, duration)
        .Static("Move", &Tweens::Move)
        .Static("MoveX", &Tweens::MoveX)
        .Static("MoveY", &Tweens::MoveY)
        .Static("LocalMove", &Tweens::LocalMove)
        .Static("LocalMoveX", &Tweens::LocalMoveX)
        .Static("LocalMoveY", &Tweens::LocalMoveY)
        .Static("LocalMoveZ", &Tweens::LocalMoveZ)
        .Static("LocalRotate", &Tweens::LocalRotate)
        // Tweens.AnchorPos/.SizeDelta(rectTransform, Vector2, duration); .AnchorPosX/.AnchorPosY(rt, number,
        // duration)
        .Static("AnchorPos", &Tweens::AnchorPos)
        .Static("AnchorPosX", &Tweens::AnchorPosX)
        .Static("AnchorPosY", &Tweens::AnchorPosY)
        .Static("SizeDelta", &Tweens::SizeDelta)
        // Tweens.ColorTo(graphic, Color, duration); Tweens.Fade(graphic or canvasGroup, alpha, duration);
        // Tweens.FillAmount(image, amount, duration)
        .Static("ColorTo", &Tweens::ColorTo)
        .Static(
            "Fade", [](Graphic* g, float a, float d) { return Tweens::Fade(g, a, d); },
            [](CanvasGroup* g, float a, float d) { return Tweens::Fade(g, a, d); })
        .Static("FillAmount", &Tweens::FillAmount)
        // Tweens.Number(from, to, duration, setter): setter(value) on every step
        .Static("Number",
                [](float from, float to, float d, TweenSetter set) {
                    if (!set) ThrowInvalidArguments("Tweens.Number");
                    return Tweens::Number(from, to, d, HostFunction(std::move(set), OnScriptError::Log));
                })
        // Tweens.To(getter, setter, to, duration): a number read with getter() when it starts
        .Static("To",
                [](TweenGetter get, TweenSetter set, float to, float d) {
                    if (!get || !set) ThrowInvalidArguments("Tweens.To");
                    return Tweens::To<float>(HostFunction(std::move(get), OnScriptError::Log),
                                             HostFunction(std::move(set), OnScriptError::Log), to, d);
                })
        // Tweens.NewSequence(): an empty Sequence
        .Static("NewSequence", &Tweens::NewSequence)
        // Tweens.Kill(target [, complete=false]), Tweens.KillAll([complete=false]): how many were killed
        .Static(
            "Kill",
            WithDefaults([](Object* target, bool complete) { return Tweens::Kill(target, complete); }, false))
        .Static("KillAll", WithDefaults(&Tweens::KillAll, false));
}

}  // namespace

void PublishEngineTween(LuaState& s) {
    PublishTweenClasses(s);
}

}  // namespace gh
