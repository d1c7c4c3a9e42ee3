#pragma once
#include <vector>

#include "bind/LuaCallback.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"

namespace gh {

class Canvas;

// The tutorial mask of a view: a full-screen image whose material darkens everything but a rectangular
// hole. SetTarget names the element to highlight; half a second later the hole opens at least as wide
// as the canvas's corner distances around the target's centre, then shrinks onto the target with a
// critically damped smoothing each frame; 0.7 s after that the border frame takes the target's size
// plus 55 and shows, and animationOnComplete runs.
//
// The mask material carries the hole in the window manager's canvas's local units: "_Center" (x, y, 0,
// 0), "_SliderX" and "_SliderY" (half width and half height; both 0: no hole).
//
// While the mask is up it takes every click. One inside the target (as the window manager's UI camera
// sees it) runs clickOnComplete and reaches the target: in button mode (isButton) its button, else its
// toggle; otherwise the submit and the click go to every object under the pointer but the mask.
class RectGuidanceController : public Behaviour, public PointerClickHandler {
    GH_OBJECT(RectGuidanceController, Behaviour)
public:
    using Callback = LuaCallback<void(), struct RectGuidanceCallbackTag>;

    bool isButton = false;
    // Run on every click inside the hole, and when the border is shown.
    Callback clickOnComplete;
    Callback animationOnComplete;
    Ref<RectTransform> target;
    Ref<RectTransform> boder;

    template <class B>
    static void Reflect(B& t) {
        t.Field("isButton", &RectGuidanceController::isButton)
            .Field("target", &RectGuidanceController::target)
            .Field("boder", &RectGuidanceController::boder);
    }

    // Starts highlighting `t` (none when it is no rect transform): the hole closes at once, and a refresh
    // is scheduled 0.5 s of game time later (each call schedules its own). Throws std::runtime_error,
    // changing nothing, when the controller's object has no Image for the mask material.
    void SetTarget(Transform* t);
    // Sizes and shows the border and runs animationOnComplete; the refresh schedules it.
    void AnimationComplete();
    // Whether the screen point lies inside the target's rectangle seen through the UI camera.
    bool IsRect(Vector2 sp) const;

    void OnPointerClick(PointerEventData& eventData) override;
    // Hand a pointer-down or pointer-up to the objects under the pointer (scripts call these; the mask
    // itself takes no presses).
    void OnPointerDown(PointerEventData& eventData);
    void OnPointerUp(PointerEventData& eventData);

    // Executes `fn` on every raycast hit under the event's pointer, front to back, but the object of its
    // current raycast (the mask): only each hit object's own handlers of kind H.
    template <class H, class D>
    static void PassEvent(PointerEventData& data, void (H::*fn)(D&));

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void RefreshMask();
    // (world.x, world.y) as a screen point of the camera on the canvas's own object (as a rule none: cast
    // straight along the forward axis), in the local coordinates of the canvas's rect transform.
    static Vector2 WorldToCanvasPos(Canvas* canvas, Vector3 world);
    // The material of the Image on this object; an image without a material of its own gets a copy of the
    // default UI material first, so the mask never writes into the one every graphic shares.
    Material* MaskMaterial();

    Ref<Canvas> canvas;
    Vector3 _corners[4];
    Vector4 _center;
    Vector3 centerWorld;
    float _targetOffsetX = 0, _targetOffsetY = 0;
    Ref<Material> _material;
    float _currentOffsetX = 0, _currentOffsetY = 0;
    float _shrinkTime = 0.2f;
    float _shrinkVelocityX = 0, _shrinkVelocityY = 0;
    // The default-material copy MaskMaterial made, destroyed with the controller.
    Ref<Material> m_ownMaterial;
};

template <class H, class D>
void RectGuidanceController::PassEvent(PointerEventData& data, void (H::*fn)(D&)) {
    std::vector<RaycastResult> hits;
    EventSystem::current().RaycastAll(data, hits);
    Ref<SceneObject> self = data.pointerCurrentRaycast.gameObject;
    D& d = data;
    for (const RaycastResult& hit : hits) {
        SceneObject* go = hit.gameObject.Get();
        if (!go || go == self.Get()) continue;
        ExecuteEvents::Execute<H>(go, d, fn);
    }
}

}  // namespace gh
