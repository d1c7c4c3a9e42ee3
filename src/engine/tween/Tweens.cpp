/*
 * Builds tweens for common properties of transforms, graphics, canvas groups, images and
 * materials. Each property function hands a getter and a setter to Bound, which wraps them around
 * a Ref to the object and makes that object the tween's target. The getter runs once, when the
 * tween starts, and the setter on each applied step. The target is also what Kill matches on, so
 * it finds a tween only through the very object it was made for.
 */
#include "engine/tween/Tweens.h"

#include "engine/render/Material.h"
#include "engine/scene/RectTransform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace gh {

namespace {
// Binds a getter/setter pair to a weakly held object; once the object dies the tween stops.
template <class T, class O, class G, class S>
Tweener<T>* Bound(O* obj, G get, S set, T to, float duration) {
    // Both lambdas hold this Ref rather than the raw pointer, so a dead object yields a default
    // value or a skipped write instead of a dangling access.
    Ref<O> ref(obj);
    auto* tw = Tweener<T>::Create([ref, get]() { return ref ? get(*ref.Get()) : T{}; },
                                  [ref, set](T v) {
                                      if (ref) set(*ref.Get(), v);
                                  },
                                  to, duration);
    tw->SetTarget(obj);
    // A null target counts as no target at all, so the lost-target check in Goto would not stop
    // this tween; it is killed here instead.
    if (!obj) tw->Kill(false);
    return tw;
}
}  // namespace

Tweener<Vector3>* Tweens::Scale(Transform* t, Vector3 to, float d) {
    return Bound<Vector3>(
        t, [](Transform& x) { return x.localScale(); }, [](Transform& x, Vector3 v) { x.SetLocalScale(v); },
        to, d);
}
// Works on position(), while LocalMove works on localPosition().
Tweener<Vector3>* Tweens::Move(Transform* t, Vector3 to, float d) {
    return Bound<Vector3>(
        t, [](Transform& x) { return x.position(); }, [](Transform& x, Vector3 v) { x.SetPosition(v); }, to,
        d);
}
Tweener<float>* Tweens::MoveX(Transform* t, float to, float d) {
    return Bound<float>(
        t, [](Transform& x) { return x.position().x; },
        [](Transform& x, float v) {
            // The whole position is read again on every step and only x replaced, so a MoveY or
            // other change to y and z can run at the same time.
            Vector3 p = x.position();
            p.x = v;
            x.SetPosition(p);
        },
        to, d);
}
Tweener<float>* Tweens::MoveY(Transform* t, float to, float d) {
    return Bound<float>(
        t, [](Transform& x) { return x.position().y; },
        [](Transform& x, float v) {
            Vector3 p = x.position();
            p.y = v;
            x.SetPosition(p);
        },
        to, d);
}
Tweener<Vector3>* Tweens::LocalMove(Transform* t, Vector3 to, float d) {
    return Bound<Vector3>(
        t, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, Vector3 v) { x.SetLocalPosition(v); }, to, d);
}
Tweener<float>* Tweens::LocalMoveX(Transform* t, float to, float d) {
    return Bound<float>(
        t, [](Transform& x) { return x.localPosition().x; },
        [](Transform& x, float v) {
            // As in MoveX, the other axes keep whatever value they have at this step.
            Vector3 p = x.localPosition();
            p.x = v;
            x.SetLocalPosition(p);
        },
        to, d);
}
Tweener<float>* Tweens::LocalMoveY(Transform* t, float to, float d) {
    return Bound<float>(
        t, [](Transform& x) { return x.localPosition().y; },
        [](Transform& x, float v) {
            Vector3 p = x.localPosition();
            p.y = v;
            x.SetLocalPosition(p);
        },
        to, d);
}
Tweener<float>* Tweens::LocalMoveZ(Transform* t, float to, float d) {
    return Bound<float>(
        t, [](Transform& x) { return x.localPosition().z; },
        [](Transform& x, float v) {
            Vector3 p = x.localPosition();
            p.z = v;
            x.SetLocalPosition(p);
        },
        to, d);
}
// Each axis runs straight from start to end with no shortest way round: from 350 to 10 the halfway
// value is 180, not 0.
Tweener<Vector3>* Tweens::LocalRotate(Transform* t, Vector3 euler, float d) {
    return Bound<Vector3>(
        t, [](Transform& x) { return x.localEulerAngles(); },
        [](Transform& x, Vector3 v) { x.SetLocalEulerAngles(v); }, euler, d);
}
Tweener<Vector2>* Tweens::AnchorPos(RectTransform* t, Vector2 to, float d) {
    return Bound<Vector2>(
        t, [](RectTransform& x) { return x.anchoredPosition(); },
        [](RectTransform& x, Vector2 v) { x.SetAnchoredPosition(v); }, to, d);
}
Tweener<float>* Tweens::AnchorPosX(RectTransform* t, float to, float d) {
    return Bound<float>(
        t, [](RectTransform& x) { return x.anchoredPosition().x; },
        [](RectTransform& x, float v) {
            // Only x is new; y is taken from the current position, so AnchorPosX and AnchorPosY
            // can overlap.
            x.SetAnchoredPosition({v, x.anchoredPosition().y});
        },
        to, d);
}
Tweener<float>* Tweens::AnchorPosY(RectTransform* t, float to, float d) {
    return Bound<float>(
        t, [](RectTransform& x) { return x.anchoredPosition().y; },
        [](RectTransform& x, float v) {
            x.SetAnchoredPosition({x.anchoredPosition().x, v});
        },
        to, d);
}
Tweener<Vector2>* Tweens::SizeDelta(RectTransform* t, Vector2 to, float d) {
    return Bound<Vector2>(
        t, [](RectTransform& x) { return x.sizeDelta(); },
        [](RectTransform& x, Vector2 v) { x.SetSizeDelta(v); }, to, d);
}
// Writes all four channels, so running it together with Fade on the same graphic makes both set
// alpha, and the later write in a frame wins.
Tweener<Color>* Tweens::ColorTo(Graphic* g, Color to, float d) {
    return Bound<Color>(
        g, [](Graphic& x) { return x.color(); }, [](Graphic& x, Color c) { x.SetColor(c); }, to, d);
}
Tweener<float>* Tweens::Fade(Graphic* g, float alpha, float d) {
    return Bound<float>(
        g, [](Graphic& x) { return x.color().a; },
        [](Graphic& x, float a) {
            // Red, green and blue come from the current colour, so a change made to them during
            // the fade survives.
            Color c = x.color();
            c.a = a;
            x.SetColor(c);
        },
        alpha, d);
}
// Writes the alpha field directly, so an overshooting ease such as OutBack can put it above 1 for
// a fade to 1.
Tweener<float>* Tweens::Fade(CanvasGroup* g, float alpha, float d) {
    return Bound<float>(
        g, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float a) { x.alpha = a; }, alpha, d);
}
Tweener<float>* Tweens::FillAmount(Image* image, float to, float d) {
    return Bound<float>(
        image, [](Image& x) { return x.fillAmount(); }, [](Image& x, float v) { x.SetFillAmount(v); }, to, d);
}

// The property name arrives as a view that may not outlive this call, so each lambda owns a string
// copy.
Tweener<Color>* Tweens::MaterialColor(Material* m, std::string_view property, Color to, float d) {
    return Bound<Color>(
        m, [name = std::string(property)](Material& x) { return x.GetColor(name); },
        [name = std::string(property)](Material& x, Color c) { x.SetColor(name, c); }, to, d);
}

// The getter returns the fixed start, so no object is read. No target is set either: unless the
// caller adds one with SetTarget, Kill won't find this tween, and whatever the setter captures
// must outlive it.
Tweener<float>* Tweens::Number(float from, float to, float duration, std::function<void(float)> setter) {
    return Tweener<float>::Create([from] { return from; }, std::move(setter), to, duration);
}

int Tweens::Kill(const Object* target, bool complete) {
    return TweenManager::KillTweensOf(target, complete);
}
int Tweens::KillAll(bool complete) {
    return TweenManager::KillAll(complete);
}

}  // namespace gh
