#pragma once

namespace gh {

class LuaState;

// Publishes the engine's UI toolkit, camera and tween classes: Canvas, CanvasScaler, CanvasGroup, the
// UI members of RectTransform, Graphic, MaskableGraphic, Image, RawImage, Text, Mask, Selectable,
// Button, Toggle, ToggleGroup, Slider, InputField, ScrollRect, the UI event types, EventSystem,
// RectTransformUtility, Sprite, Texture2D, Camera, Tween, Sequence, Tweens and the Ease and TextAnchor
// enums. Needs the engine classes of RegisterEngineClasses (their bases) published first. Each class
// is published in one function of UIBindings.cpp; docs/scripting.md follows their member comments.
void RegisterUIClasses(LuaState& state);

}  // namespace gh
