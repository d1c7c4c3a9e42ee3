// The engine's UI toolkit for scripts: events, canvases, graphics and controls. Each member has a
// one-line comment that docs/scripting.md follows.
//
// Runtime listeners made from script functions are callbacks of the binding's bridge held inside the
// engine objects: removing them, or the end of their component, releases their script references.
#include <stdexcept>
#include <string>
#include <utility>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "bind/engine/UIEventHandle.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace gh {

namespace {

// ---- UI events

// The runtime listener made from a script callback; RemoveListener(func) finds it by its function.
template <class CB, class... A>
struct ScriptListener {
    CB cb;
    void operator()(A... a) const { cb(a...); }
};

template <class... A>
void PublishEvent(LuaState& s, const std::string& name) {
    using E = UIEvent<A...>;
    using H = EventHandle<E>;
    using CB = LuaCallback<void(A...), E>;
    using Listener = ScriptListener<CB, A...>;
    const std::string add = name + ".AddListener", remove = name + ".RemoveListener",
                      removeAll = name + ".RemoveAllListeners", invoke = name + ".Invoke",
                      count = name + ".GetListenerCount", persistent = name + ".GetPersistentEventCount";
    s.Class<H>(name)
        // Event.Listener(func [, self]): a listener that calls func(self, ...).
        .template Callback<CB>("Listener")
        // ev:AddListener(func or Event.Listener): adds a runtime listener after the others; returns its id.
        .Method("AddListener",
                [add](const H& h, CB cb) {
                    if (!cb) ThrowInvalidArguments(add);
                    return EventOf(h, add).AddListener(Listener{std::move(cb)});
                })
        // ev:RemoveListener(id, func or listener): removes that runtime listener (every one of that
        // function).
        .Method("RemoveListener",
                [remove](const H& h, const LuaValue& v) {
                    E& e = EventOf(h, remove);
                    if (v.GetType() == LuaValue::Type::Number) {
                        e.RemoveListener(LuaToInteger<int>(v.AsNumber()));
                    } else if (LuaPtr<LuaFunction> f = v.AsFunction()) {
                        e.RemoveListenersWhere([&](const typename E::Listener& l) {
                            const Listener* sl = l.template target<Listener>();
                            return sl && sl->cb.Function() == f.get();
                        });
                    } else if (const CB* cb = v.template AsHost<CB>()) {
                        e.RemoveListenersWhere([&](const typename E::Listener& l) {
                            const Listener* sl = l.template target<Listener>();
                            return sl && sl->cb == *cb;
                        });
                    } else {
                        ThrowInvalidArguments(remove);
                    }
                })
        // ev:RemoveAllListeners(): removes the runtime listeners (those of the template stay).
        .Method("RemoveAllListeners", [removeAll](const H& h) { EventOf(h, removeAll).RemoveAllListeners(); })
        // ev:Invoke(...): calls the template's listeners, then the runtime ones.
        .Method("Invoke", [invoke](const H& h, A... a) { EventOf(h, invoke).Invoke(a...); })
        // ev:GetListenerCount(), ev:GetPersistentEventCount(): runtime and template listeners.
        .Method("GetListenerCount", [count](const H& h) { return EventOf(h, count).GetListenerCount(); })
        .Method("GetPersistentEventCount",
                [persistent](const H& h) { return EventOf(h, persistent).GetPersistentEventCount(); });
}

void PublishEvents(LuaState& s) {
    PublishEvent<>(s, "ButtonClickedEvent");
    PublishEvent<bool>(s, "ToggleEvent");
    PublishEvent<float>(s, "SliderEvent");
    PublishEvent<std::string>(s, "StringEvent");
    PublishEvent<Vector2>(s, "ScrollRectEvent");
}

// ---- event data: what pointer and selection callbacks receive (copies, made for the call)

void PublishEventData(LuaState& s) {
    s.Class<BaseEventData>("BaseEventData")
        // e.selectedObject, e.used; e:Use() marks this copy used
        .Field("selectedObject", &BaseEventData::selectedObject)
        .Property("used", &BaseEventData::used)
        .Method("Use", &BaseEventData::Use);
    s.Class<RaycastResult>("RaycastResult")
        // r.gameObject, r.distance, r.worldPosition, r.worldNormal, r.screenPosition, r.isValid
        .Field("gameObject", &RaycastResult::gameObject)
        .Field("distance", &RaycastResult::distance)
        .Field("worldPosition", &RaycastResult::worldPosition)
        .Field("worldNormal", &RaycastResult::worldNormal)
        .Field("screenPosition", &RaycastResult::screenPosition)
        .Property("isValid", &RaycastResult::isValid);
    s.Class<PointerEventData>("PointerEventData")
        .Base<BaseEventData>()
        // PointerEventData.InputButton.Left/Right/Middle
        .Enum<PointerEventData::InputButton>()
        // Screen points in pixels from the bottom-left corner; e.clickCount, e.clickTime (unscaled)
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("button", &PointerEventData::button)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("clickTime", &PointerEventData::clickTime)
        .Field("eligibleForClick", &PointerEventData::eligibleForClick)
        .Field("dragging", &PointerEventData::dragging)
        .Field("useDragThreshold", &PointerEventData::useDragThreshold)
        // The objects under the pointer, pressed, last pressed, hit at the press, dragged
        .Field("pointerEnter", &PointerEventData::pointerEnter)
        .Field("pointerPress", &PointerEventData::pointerPress)
        .Field("lastPress", &PointerEventData::lastPress)
        .Field("rawPointerPress", &PointerEventData::rawPointerPress)
        .Field("pointerDrag", &PointerEventData::pointerDrag)
        .Field("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast)
        .Field("pointerPressRaycast", &PointerEventData::pointerPressRaycast)
        // e.enterEventCamera, e.pressEventCamera (nil for overlay canvases); e:IsPointerMoving()
        .Property("enterEventCamera", &PointerEventData::enterEventCamera)
        .Property("pressEventCamera", &PointerEventData::pressEventCamera)
        .Method("IsPointerMoving", &PointerEventData::IsPointerMoving);
}

// ---- canvas, layout

void PublishCanvas(LuaState& s) {
    s.Class<Canvas>("Canvas")
        // Canvas.RenderMode.ScreenSpaceOverlay/ScreenSpaceCamera/WorldSpace
        .Enum<Canvas::RenderMode>()
        // c.renderMode, c.worldCamera, c.planeDistance, c.sortingOrder, c.overrideSorting, c.pixelPerfect
        .Fields()
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        // c.scaleFactor (read/write): screen pixels per canvas unit.
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
        // c.isRootCanvas, c.rootCanvas
        .Property("isRootCanvas", &Canvas::isRootCanvas)
        .Property("rootCanvas", [](Canvas& c) { return c.rootCanvas(); })
        // Canvas.ForceUpdateCanvases(): places the root canvases over the screen and rebuilds dirty meshes
        // now.
        .Static("ForceUpdateCanvases", &Canvas::ForceUpdateCanvases);

    s.Class<CanvasScaler>("CanvasScaler")
        // CanvasScaler.ScaleMode, .ScreenMatchMode, .Unit: the enums of its settings.
        .Enum<CanvasScaler::ScaleMode>()
        .Enum<CanvasScaler::ScreenMatchMode>()
        .Enum<CanvasScaler::Unit>()
        // The settings (read/write); the canvas follows them at its next update.
        .Fields();

    s.Class<CanvasGroup>("CanvasGroup")
        // g.alpha, g.interactable, g.blocksRaycasts, g.ignoreParentGroups (read/write)
        .Fields();

    s.Class<Mask>("Mask")
        // m.showMaskGraphic (read/write)
        .Fields();
    s.Class<RectMask2D>("RectMask2D");
}

void PublishRectTransformUtility(LuaState& s) {
    s.Class<RectTransformUtility>("RectTransformUtility")
        // RectTransformUtility.ScreenPointToLocalPointInRectangle(rt, screenPoint, cam): hit, localPoint
        .Static("ScreenPointToLocalPointInRectangle",
                [](RectTransform* rt, Vector2 p, Camera* cam, LuaOut<Vector2>& local) {
                    return rt &&
                           RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, p, cam, local.value);
                })
        // RectTransformUtility.ScreenPointToWorldPointInRectangle(rt, screenPoint, cam): hit, worldPoint
        .Static("ScreenPointToWorldPointInRectangle",
                [](RectTransform* rt, Vector2 p, Camera* cam, LuaOut<Vector3>& world) {
                    return rt &&
                           RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, p, cam, world.value);
                })
        // RectTransformUtility.RectangleContainsScreenPoint(rt, screenPoint [, cam])
        .Static("RectangleContainsScreenPoint",
                WithDefaults(
                    [](RectTransform* rt, Vector2 p, Camera* cam) {
                        return rt && RectTransformUtility::RectangleContainsScreenPoint(rt, p, cam);
                    },
                    static_cast<Camera*>(nullptr)))
        // RectTransformUtility.WorldToScreenPoint(cam, worldPoint): a Vector2 (cam nil: overlay units)
        .Static("WorldToScreenPoint",
                [](Camera* cam, Vector3 w) { return RectTransformUtility::WorldToScreenPoint(cam, w); });
}

// ---- graphics

void PublishGraphics(LuaState& s) {
    s.Class<Graphic>("Graphic")
        // g.color (read/write), g.raycastTarget (read/write)
        .Fields()
        // g.material (read/write): the material drawn with, the default UI material when none is assigned
        // (shared by every such graphic: assign one before changing its properties)
        .Property("material", &Graphic::material, [](Graphic& g, Material* m) { g.SetMaterial(m); })
        // g.rectTransform, g.canvas, g.mainTexture
        .Property("rectTransform", &Graphic::rectTransform)
        .Property("canvas", &Graphic::canvas)
        .Property("mainTexture", &Graphic::mainTexture)
        // g:SetNativeSize(): sizes the rectangle to its sprite or texture.
        .Method("SetNativeSize", &Graphic::SetNativeSize)
        // g:SetAllDirty(), g:SetVerticesDirty(): rebuild the mesh at the next canvas update.
        .Method("SetAllDirty", &Graphic::SetAllDirty)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        // g:CrossFadeColor(color, duration, ignoreTimeScale, useAlpha [, useRGB=true]),
        // g:CrossFadeAlpha(alpha, duration, ignoreTimeScale): the tint applies at once.
        .Method("CrossFadeColor", WithDefaults(&Graphic::CrossFadeColor, true))
        .Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);
    s.Class<MaskableGraphic>("MaskableGraphic")
        // g.maskable (read/write)
        .Fields();

    s.Class<Image>("Image")
        // Image.Type, .FillMethod, .OriginHorizontal, .OriginVertical, .Origin90, .Origin180, .Origin360
        .Enum<Image::Type>()
        .Enum<Image::FillMethod>()
        .Enum<Image::OriginHorizontal>()
        .Enum<Image::OriginVertical>()
        .Enum<Image::Origin90>()
        .Enum<Image::Origin180>()
        .Enum<Image::Origin360>()
        // img.sprite (read/write; nil: plain colour), img.type, img.preserveAspect, img.fillCenter,
        // img.fillMethod, img.fillAmount (clamped to 0..1), img.fillClockwise, img.fillOrigin (read/write)
        .Fields()
        // img.pixelsPerUnit, img.hasBorder
        .Property("pixelsPerUnit", &Image::pixelsPerUnit)
        .Property("hasBorder", &Image::hasBorder);

    s.Class<RawImage>("RawImage")
        // raw.texture (read/write), raw.uvRect (a Rect, read/write)
        .Fields();

    s.Enum<TextAnchor>();
    s.Class<Text>("Text")
        // Text.FontStyle, .HorizontalWrapMode, .VerticalWrapMode
        .Enum<Text::FontStyle>()
        .Enum<Text::HorizontalWrapMode>()
        .Enum<Text::VerticalWrapMode>()
        // t.text, t.fontSize, t.fontStyle, t.lineSpacing, t.alignment (TextAnchor), t.horizontalOverflow,
        // t.verticalOverflow, t.supportRichText, t.resizeTextForBestFit, t.resizeTextMinSize,
        // t.resizeTextMaxSize (read/write)
        .Fields()
        // t.preferredWidth: the widest line unwrapped; t.preferredHeight: all lines wrapped at the width.
        .Property("preferredWidth", &Text::preferredWidth)
        .Property("preferredHeight", &Text::preferredHeight);
}

// ---- controls

void PublishSelectable(LuaState& s) {
    s.Class<Selectable>("Selectable")
        // Selectable.Transition.None/ColorTint/SpriteSwap/Animation
        .Enum<Selectable::Transition>()
        // sel.interactable (read/write): its own flag; sel:IsInteractable() also asks the canvas groups
        // above. sel.transition, sel.targetGraphic, the tint colours and sel.colorMultiplier (read/write)
        .Fields()
        .Method("IsInteractable", &Selectable::IsInteractable)
        // sel:Select(): makes it the event system's selected object.
        .Method("Select", &Selectable::Select);

    s.Class<Button>("Button")
        .Fields()
        // btn.onClick: a ButtonClickedEvent, raised by a click or a submit while interactable.
        .Property("onClick", &HandleOf<Button, Button::ButtonClickedEvent, &Button::onClick>);

    s.Class<Toggle>("Toggle")
        // tog.graphic (the check mark), tog.group (a ToggleGroup or nil; read/write)
        .Fields()
        // tog.isOn (read/write; setting tells onValueChanged when it changes), tog:SetIsOnWithoutNotify(v)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        // tog.onValueChanged: a ToggleEvent(isOn)
        .Property("onValueChanged", &HandleOf<Toggle, Toggle::ToggleEvent, &Toggle::onValueChanged>);

    s.Class<ToggleGroup>("ToggleGroup")
        // grp.allowSwitchOff (read/write), grp:AnyTogglesOn(), grp:ActiveToggles() (an array)
        .Fields()
        .Method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
        .Method("ActiveToggles", &ToggleGroup::ActiveToggles)
        // grp:SetAllTogglesOff([sendCallback=true]), grp:NotifyToggleOn(toggle [, sendCallback=true])
        .Method("SetAllTogglesOff", WithDefaults(&ToggleGroup::SetAllTogglesOff, true))
        .Method("NotifyToggleOn", WithDefaults(
                                      [](ToggleGroup& g, Toggle* t, bool send) {
                                          if (t) g.NotifyToggleOn(t, send);
                                      },
                                      true))
        // grp:EnsureValidState(): with switching off refused and none on, turns the first one on.
        .Method("EnsureValidState", &ToggleGroup::EnsureValidState);

    s.Class<Slider>("Slider")
        // Slider.Direction.LeftToRight/RightToLeft/BottomToTop/TopToBottom
        .Enum<Slider::Direction>()
        // sl.fillRect, sl.handleRect (RectTransforms), sl.minValue, sl.maxValue, sl.wholeNumbers,
        // sl.direction (read/write)
        .Fields()
        // sl.value (read/write; setting tells onValueChanged when it changes), sl:SetValueWithoutNotify(v)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        // sl.normalizedValue (read/write)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        // sl.onValueChanged: a SliderEvent(value)
        .Property("onValueChanged", &HandleOf<Slider, Slider::SliderEvent, &Slider::onValueChanged>);

    s.Class<InputField>("InputField")
        // InputField.ContentType, InputField.LineType
        .Enum<InputField::ContentType>()
        .Enum<InputField::LineType>()
        // inp.textComponent (a Text), inp.placeholder (a Graphic), inp.characterLimit (code points, 0: none),
        // inp.contentType, inp.lineType, inp.keyboardType, inp.readOnly (read/write)
        .Fields()
        // inp.text (read/write; setting tells onValueChanged when it changes), inp:SetTextWithoutNotify(t)
        .Property("text", &InputField::text, &InputField::SetText)
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        // inp.isFocused; inp:ActivateInputField() opens the keyboard, inp:DeactivateInputField() ends
        // editing.
        .Property("isFocused", &InputField::isFocused)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        // inp.onValueChanged, inp.onEndEdit: StringEvents(text)
        .Property("onValueChanged",
                  &HandleOf<InputField, InputField::StringEvent, &InputField::onValueChanged>)
        .Property("onEndEdit", &HandleOf<InputField, InputField::StringEvent, &InputField::onEndEdit>);

    s.Class<ScrollRect>("ScrollRect")
        // ScrollRect.MovementType.Unrestricted/Elastic/Clamped
        .Enum<ScrollRect::MovementType>()
        // sr.content, sr.viewport (RectTransforms), sr.horizontal, sr.vertical, sr.movementType,
        // sr.elasticity, sr.inertia, sr.decelerationRate, sr.scrollSensitivity (read/write)
        .Fields()
        // sr.normalizedPosition (Vector2), sr.horizontalNormalizedPosition, sr.verticalNormalizedPosition:
        // 0..1 per axis, 0 = left / bottom (read/write)
        .Property("normalizedPosition", &ScrollRect::normalizedPosition,
                  [](ScrollRect& r, Vector2 v) { r.SetNormalizedPosition(v); })
        .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                  &ScrollRect::SetHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                  &ScrollRect::SetVerticalNormalizedPosition)
        // sr.velocity (read/write), sr:StopMovement()
        .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
        .Method("StopMovement", &ScrollRect::StopMovement)
        // sr.onValueChanged: a ScrollRectEvent(normalizedPosition), at most once per frame
        .Property("onValueChanged",
                  &HandleOf<ScrollRect, ScrollRect::ScrollRectEvent, &ScrollRect::onValueChanged>);

    s.Class<EventSystem>("EventSystem")
        // EventSystem.current: the one event system
        .StaticProperty("current", [] { return &EventSystem::current(); })
        // es.currentSelectedGameObject (read/write), es:IsPointerOverGameObject(), es.pixelDragThreshold
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject,
                  [](EventSystem& e, SceneObject* go) { e.SetSelectedGameObject(go); })
        .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject)
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

}  // namespace

void PublishEngineUI(LuaState& s) {
    // Bases before the classes that derive from them.
    PublishEvents(s);
    PublishEventData(s);
    PublishCanvas(s);
    PublishRectTransformUtility(s);
    PublishGraphics(s);
    PublishSelectable(s);
}

}  // namespace gh
