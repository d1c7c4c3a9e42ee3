// The UI toolkit, camera and tween classes scripts see. One function per class; each member has a
// one-line comment that docs/scripting.md follows.
//
// Runtime listeners and tween callbacks made from script functions are callbacks of the binding's
// bridge held inside the engine objects: removing them, or the end of their component or tween,
// releases their script references.
#include "bind/UIBindings.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "bind/LuaState.h"
#include "bind/UIEventHandle.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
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

[[noreturn]] void InvalidArguments(const std::string& member) {
    throw std::invalid_argument("invalid arguments to method: " + member);
}

// A table of named integers kept on the class being published (Image.Type.Filled == 3).
LuaPtr<LuaTable> EnumTable(LuaState& s, std::initializer_list<std::pair<const char*, int>> values) {
    lua_State* L = s.L();
    if (!L) return nullptr;
    lua_newtable(L);
    for (const auto& [name, value] : values) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, name);
    }
    LuaPtr<LuaTable> t(detail::ToTable(L, -1));
    lua_pop(L, 1);
    return t;
}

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
                    if (!cb) InvalidArguments(add);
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
                        InvalidArguments(remove);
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
        .Constant("InputButton", EnumTable(s, {{"Left", 0}, {"Right", 1}, {"Middle", 2}}))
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

// ---- canvas, layout and rendering data

void PublishRectTransformUI(LuaState& s) {
    s.Class<RectTransform>("RectTransform")
        // RectTransform.Axis.Horizontal/Vertical, RectTransform.Edge.Left/Right/Top/Bottom
        .Constant("Axis", EnumTable(s, {{"Horizontal", 0}, {"Vertical", 1}}))
        .Constant("Edge", EnumTable(s, {{"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3}}))
        // rt:SetInsetAndSizeFromParentEdge(edge, inset, size): anchors to one edge of the parent.
        .Method("SetInsetAndSizeFromParentEdge",
                [](RectTransform& rt, int edge, float inset, float size) {
                    if (edge < 0 || edge > 3)
                        throw std::invalid_argument("RectTransform.SetInsetAndSizeFromParentEdge: no edge " +
                                                    std::to_string(edge));
                    rt.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(edge), inset, size);
                })
        // rt:SetLayout(anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition): all layout values at once.
        .Method("SetLayout", &RectTransform::SetLayout)
        // rt:GetParentSize(): the parent's rectangle size (zero without a rect parent).
        .Method("GetParentSize", &RectTransform::ParentSize);
}

void PublishCanvas(LuaState& s) {
    s.Class<Canvas>("Canvas")
        // Canvas.RenderMode.ScreenSpaceOverlay/ScreenSpaceCamera/WorldSpace
        .Constant("RenderMode",
                  EnumTable(s, {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}}))
        // c.renderMode, c.worldCamera, c.planeDistance, c.sortingOrder, c.overrideSorting, c.pixelPerfect
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("pixelPerfect", &Canvas::pixelPerfect)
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
        .Constant(
            "ScaleMode",
            EnumTable(s, {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}}))
        .Constant("ScreenMatchMode", EnumTable(s, {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}}))
        .Constant(
            "Unit",
            EnumTable(s,
                      {{"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3}, {"Picas", 4}}))
        // The settings (read/write); the canvas follows them at its next update.
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("physicalUnit", &CanvasScaler::physicalUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI);

    s.Class<CanvasGroup>("CanvasGroup")
        // g.alpha, g.interactable, g.blocksRaycasts, g.ignoreParentGroups (read/write)
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    s.Class<Mask>("Mask")
        // m.showMaskGraphic (read/write)
        .Field("showMaskGraphic", &Mask::showMaskGraphic);
    s.Class<RectMask2D>("RectMask2D");
}

void PublishTextures(LuaState& s) {
    s.Class<Texture2D>("Texture2D")
        // tex.width, tex.height: pixels
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height);
    s.Class<Sprite>("Sprite")
        // sp.texture, sp.rect (pixels of the texture), sp.pivot, sp.pixelsPerUnit
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

void PublishCamera(LuaState& s) {
    s.Class<Camera>("Camera")
        // Camera.ClearFlags.Skybox/SolidColor/Depth/Nothing
        .Constant("ClearFlags",
                  EnumTable(s, {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}}))
        // Camera.main: the enabled camera tagged "MainCamera", else the deepest one; nil without cameras.
        .StaticProperty("main", [] { return Camera::main(); })
        // Camera.allCameras: an array of the enabled cameras.
        .StaticProperty("allCameras", [] { return Camera::allCameras(); })
        // Projection settings (read/write); cam.rect is the viewport part of the screen (0..1).
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect)
        // cam.pixelRect, cam.pixelWidth, cam.pixelHeight, cam.aspect
        .Property("pixelRect", &Camera::pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Property("aspect", &Camera::aspect)
        // Conversions (Vector3; screen points in pixels from the bottom-left, z the distance in front).
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint);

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
        .Property("color", &Graphic::color, &Graphic::SetColor)
        .Field("raycastTarget", &Graphic::raycastTarget)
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
        .Field("maskable", &MaskableGraphic::maskable);

    s.Class<Image>("Image")
        // Image.Type, .FillMethod, .OriginHorizontal, .OriginVertical, .Origin90, .Origin180, .Origin360
        .Constant("Type", EnumTable(s, {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}}))
        .Constant(
            "FillMethod",
            EnumTable(
                s, {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}}))
        .Constant("OriginHorizontal", EnumTable(s, {{"Left", 0}, {"Right", 1}}))
        .Constant("OriginVertical", EnumTable(s, {{"Bottom", 0}, {"Top", 1}}))
        .Constant("Origin90",
                  EnumTable(s, {{"BottomLeft", 0}, {"TopLeft", 1}, {"TopRight", 2}, {"BottomRight", 3}}))
        .Constant("Origin180", EnumTable(s, {{"Bottom", 0}, {"Left", 1}, {"Top", 2}, {"Right", 3}}))
        .Constant("Origin360", EnumTable(s, {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}}))
        // img.sprite (read/write; nil: plain colour)
        .Property("sprite", &Image::sprite, [](Image& i, Sprite* sp) { i.SetSprite(sp); })
        // img.type, img.preserveAspect, img.fillCenter, img.fillMethod, img.fillAmount (clamped to 0..1),
        // img.fillClockwise, img.fillOrigin (read/write)
        .Property("type", &Image::type, &Image::SetType)
        .Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect)
        .Property("fillCenter", &Image::fillCenter, &Image::SetFillCenter)
        .Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise)
        .Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin)
        // img.pixelsPerUnit, img.hasBorder
        .Property("pixelsPerUnit", &Image::pixelsPerUnit)
        .Property("hasBorder", &Image::hasBorder);

    s.Class<RawImage>("RawImage")
        // raw.texture (read/write), raw.uvRect (a Rect, read/write)
        .Property("texture", &RawImage::texture, [](RawImage& r, Texture2D* t) { r.SetTexture(t); })
        .Property("uvRect", &RawImage::uvRect, &RawImage::SetUVRect);

    s.Enum("TextAnchor")
        .Value("UpperLeft", 0)
        .Value("UpperCenter", 1)
        .Value("UpperRight", 2)
        .Value("MiddleLeft", 3)
        .Value("MiddleCenter", 4)
        .Value("MiddleRight", 5)
        .Value("LowerLeft", 6)
        .Value("LowerCenter", 7)
        .Value("LowerRight", 8);
    s.Class<Text>("Text")
        // Text.FontStyle, .HorizontalWrapMode, .VerticalWrapMode
        .Constant("FontStyle",
                  EnumTable(s, {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}}))
        .Constant("HorizontalWrapMode", EnumTable(s, {{"Wrap", 0}, {"Overflow", 1}}))
        .Constant("VerticalWrapMode", EnumTable(s, {{"Truncate", 0}, {"Overflow", 1}}))
        // t.text, t.fontSize, t.fontStyle, t.lineSpacing, t.alignment (TextAnchor), t.horizontalOverflow,
        // t.verticalOverflow, t.supportRichText, t.resizeTextForBestFit, t.resizeTextMinSize,
        // t.resizeTextMaxSize (read/write)
        .Property("text", &Text::text, &Text::SetText)
        .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::fontStyle, &Text::SetFontStyle)
        .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
        .Property("alignment", &Text::alignment, &Text::SetAlignment)
        .Property("horizontalOverflow", &Text::horizontalOverflow, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::verticalOverflow, &Text::SetVerticalOverflow)
        .Property("supportRichText", &Text::supportRichText, &Text::SetSupportRichText)
        .Property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
        // t.preferredWidth: the widest line unwrapped; t.preferredHeight: all lines wrapped at the width.
        .Property("preferredWidth", &Text::preferredWidth)
        .Property("preferredHeight", &Text::preferredHeight);
}

// ---- controls

void PublishSelectable(LuaState& s) {
    s.Class<Selectable>("Selectable")
        // Selectable.Transition.None/ColorTint/SpriteSwap/Animation
        .Constant("Transition",
                  EnumTable(s, {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}}))
        // sel.interactable (read/write): its own flag; sel:IsInteractable() also asks the canvas groups
        // above.
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Method("IsInteractable", &Selectable::IsInteractable)
        // sel.transition, sel.targetGraphic, the tint colours and sel.colorMultiplier (read/write)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("highlightedColor", &Selectable::highlightedColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("selectedColor", &Selectable::selectedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("colorMultiplier", &Selectable::colorMultiplier)
        // sel:Select(): makes it the event system's selected object.
        .Method("Select", &Selectable::Select);

    s.Class<Button>("Button")
        // btn.onClick: a ButtonClickedEvent, raised by a click or a submit while interactable.
        .Property("onClick", &HandleOf<Button, Button::ButtonClickedEvent, &Button::onClick>);

    s.Class<Toggle>("Toggle")
        // tog.isOn (read/write; setting tells onValueChanged when it changes), tog:SetIsOnWithoutNotify(v)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify)
        // tog.graphic (the check mark), tog.group (a ToggleGroup or nil; read/write)
        .Field("graphic", &Toggle::graphic)
        .Property("group", &Toggle::group, [](Toggle& t, ToggleGroup* g) { t.SetGroup(g); })
        // tog.onValueChanged: a ToggleEvent(isOn)
        .Property("onValueChanged", &HandleOf<Toggle, Toggle::ToggleEvent, &Toggle::onValueChanged>);

    s.Class<ToggleGroup>("ToggleGroup")
        // grp.allowSwitchOff (read/write), grp:AnyTogglesOn(), grp:ActiveToggles() (an array)
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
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
        .Constant(
            "Direction",
            EnumTable(s, {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}}))
        // sl.value (read/write; setting tells onValueChanged when it changes), sl:SetValueWithoutNotify(v)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        // sl.normalizedValue, sl.minValue, sl.maxValue, sl.wholeNumbers, sl.direction (read/write)
        .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("direction", &Slider::direction, &Slider::SetDirection)
        // sl.fillRect, sl.handleRect (RectTransforms; read/write)
        .Property("fillRect", &Slider::GetFillRect, &Slider::SetFillRect)
        .Property("handleRect", &Slider::GetHandleRect, &Slider::SetHandleRect)
        // sl.onValueChanged: a SliderEvent(value)
        .Property("onValueChanged", &HandleOf<Slider, Slider::SliderEvent, &Slider::onValueChanged>);

    s.Class<InputField>("InputField")
        // InputField.ContentType, InputField.LineType
        .Constant("ContentType", EnumTable(s, {{"Standard", 0},
                                               {"Autocorrected", 1},
                                               {"IntegerNumber", 2},
                                               {"DecimalNumber", 3},
                                               {"Alphanumeric", 4},
                                               {"Name", 5},
                                               {"EmailAddress", 6},
                                               {"Password", 7},
                                               {"Pin", 8},
                                               {"Custom", 9}}))
        .Constant("LineType",
                  EnumTable(s, {{"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2}}))
        // inp.text (read/write; setting tells onValueChanged when it changes), inp:SetTextWithoutNotify(t)
        .Property("text", &InputField::text, &InputField::SetText)
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        // inp.textComponent (a Text), inp.placeholder (a Graphic), inp.characterLimit (code points, 0: none),
        // inp.contentType, inp.lineType, inp.keyboardType, inp.readOnly (read/write)
        .Property("textComponent", &InputField::GetTextComponent, &InputField::SetTextComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("keyboardType", &InputField::keyboardType)
        .Field("readOnly", &InputField::readOnly)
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
        .Constant("MovementType", EnumTable(s, {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}}))
        // sr.content, sr.viewport (RectTransforms), sr.horizontal, sr.vertical, sr.movementType,
        // sr.elasticity, sr.inertia, sr.decelerationRate, sr.scrollSensitivity (read/write)
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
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

// ---- tweens

using TweenCallback = LuaCallback<void(), struct TweenCallbackTag>;
using TweenSetter = LuaCallback<void(float), struct TweenSetterTag>;
using TweenGetter = LuaCallback<float(), struct TweenGetterTag>;

// Tween hooks run through the engine's hook guard, which logs a script error and goes on.
Tween::Callback HostCallback(TweenCallback cb) {
    if (!cb) return nullptr;
    return [cb = std::move(cb)] { cb(); };
}

// Setters and getters run inside the tween step itself: a script error is logged here, so the other
// tweens of the frame still run.
std::function<void(float)> HostSetter(TweenSetter set) {
    return [set = std::move(set)](float v) {
        try {
            set(v);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    };
}
std::function<float()> HostGetter(TweenGetter get) {
    return [get = std::move(get)]() -> float {
        try {
            return get();
        } catch (const std::exception& e) {
            Log::Error(e.what());
            return 0;
        }
    };
}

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

void PublishTweens(LuaState& s) {
    LuaEnum ease = s.Enum("Ease");
    static const char* const kEaseNames[] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
        "InBounce",  "OutBounce",  "InOutBounce"};
    int value = static_cast<int>(Ease::Linear);
    for (const char* name : kEaseNames) ease.Value(name, value++);

    s.Class<Tween>("Tween")
        // Tween.LoopType.Restart/Yoyo; Tween.Callback(func [, self]): a callback calling func(self)
        .Constant("LoopType", EnumTable(s, {{"Restart", 0}, {"Yoyo", 1}}))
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
        .Method("OnStart", [](Tween& t, TweenCallback cb) { return t.OnStart(HostCallback(std::move(cb))); })
        .Method("OnUpdate",
                [](Tween& t, TweenCallback cb) { return t.OnUpdate(HostCallback(std::move(cb))); })
        .Method("OnStepComplete",
                [](Tween& t, TweenCallback cb) { return t.OnStepComplete(HostCallback(std::move(cb))); })
        .Method("OnComplete",
                [](Tween& t, TweenCallback cb) { return t.OnComplete(HostCallback(std::move(cb))); })
        .Method("OnKill", [](Tween& t, TweenCallback cb) { return t.OnKill(HostCallback(std::move(cb))); })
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
                    if (!cb) InvalidArguments("Sequence.AppendCallback");
                    return q.AppendCallback(HostCallback(std::move(cb)));
                })
        .Method("InsertCallback", [](Sequence& q, float at, TweenCallback cb) {
            if (!cb) InvalidArguments("Sequence.InsertCallback");
            return q.InsertCallback(at, HostCallback(std::move(cb)));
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
                    if (!set) InvalidArguments("Tweens.Number");
                    return Tweens::Number(from, to, d, HostSetter(std::move(set)));
                })
        // Tweens.To(getter, setter, to, duration): a number read with getter() when it starts
        .Static("To",
                [](TweenGetter get, TweenSetter set, float to, float d) {
                    if (!get || !set) InvalidArguments("Tweens.To");
                    return Tweens::To<float>(HostGetter(std::move(get)), HostSetter(std::move(set)), to, d);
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

void RegisterUIClasses(LuaState& s) {
    // Bases before the classes that derive from them.
    PublishEvents(s);
    PublishEventData(s);
    PublishRectTransformUI(s);
    PublishCanvas(s);
    PublishTextures(s);
    PublishCamera(s);
    PublishGraphics(s);
    PublishSelectable(s);
    PublishTweens(s);
}

}  // namespace gh
