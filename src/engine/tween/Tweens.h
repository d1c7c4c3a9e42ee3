#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"

namespace gh {

class CanvasGroup;
class Graphic;
class Image;
class Material;
class RectTransform;
class Transform;

// Ready-made tweens of the usual properties. Each is bound to the object it changes (it stops without
// completion when that object is destroyed) and starts from the value the property has when it first
// runs. A null object gives a tween that is already killed (its handle reads as empty).
class Tweens {
public:
    static Tweener<Vector3>* Scale(Transform* t, Vector3 to, float duration);
    static Tweener<Vector3>* Scale(Transform* t, float to, float duration) {
        return Scale(t, {to, to, to}, duration);
    }
    static Tweener<Vector3>* Move(Transform* t, Vector3 to, float duration);
    static Tweener<float>* MoveX(Transform* t, float to, float duration);
    static Tweener<float>* MoveY(Transform* t, float to, float duration);
    static Tweener<Vector3>* LocalMove(Transform* t, Vector3 to, float duration);
    static Tweener<float>* LocalMoveX(Transform* t, float to, float duration);
    static Tweener<float>* LocalMoveY(Transform* t, float to, float duration);
    static Tweener<float>* LocalMoveZ(Transform* t, float to, float duration);
    // Euler angles in degrees, interpolated per axis.
    static Tweener<Vector3>* LocalRotate(Transform* t, Vector3 euler, float duration);
    static Tweener<Vector2>* AnchorPos(RectTransform* t, Vector2 to, float duration);
    static Tweener<float>* AnchorPosX(RectTransform* t, float to, float duration);
    static Tweener<float>* AnchorPosY(RectTransform* t, float to, float duration);
    static Tweener<Vector2>* SizeDelta(RectTransform* t, Vector2 to, float duration);
    static Tweener<Color>* ColorTo(Graphic* g, Color to, float duration);
    static Tweener<float>* Fade(Graphic* g, float alpha, float duration);
    static Tweener<float>* Fade(CanvasGroup* g, float alpha, float duration);
    static Tweener<float>* FillAmount(Image* image, float to, float duration);
    // A colour property of a material ("_Color", "_TintColor", ...).
    static Tweener<Color>* MaterialColor(Material* m, std::string_view property, Color to, float duration);

    // A number from `from` to `to`, handed to `setter` on every step.
    static Tweener<float>* Number(float from, float to, float duration, std::function<void(float)> setter);
    // Any value through a getter and a setter.
    template <class T>
    static Tweener<T>* To(std::function<T()> getter, std::function<void(T)> setter, T to, float duration) {
        return Tweener<T>::Create(std::move(getter), std::move(setter), to, duration);
    }
    static Sequence* NewSequence() { return Sequence::Create(); }

    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
};

}  // namespace gh
