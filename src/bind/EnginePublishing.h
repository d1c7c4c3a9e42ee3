#pragma once

namespace gh {

class LuaState;

// The engine's classes for scripts, one publishing function per engine module (src/bind/engine/,
// split as src/engine is). docs/scripting.md follows the member comments there.

// The modules every state has from the start, in this order: object (Object), content (TextAsset),
// scene (SceneObject, Component, Behaviour, Transform, RectTransform), math (Vector2, Vector3, Vector4,
// Color, Quaternion, Rect), loop (Time, the wait descriptions, RoutineHandle), device (Application,
// Screen, Input), log (Log). A LuaState publishes them when it opens (unless its options say not to).
void PublishEngineBase(LuaState& state);

// The modules the system publishes first of its own list, in this order: render (Texture2D, Sprite,
// Camera, Material, Renderer, MeshRenderer, ParticleSystem, ParticleSystemRenderer,
// SkinnedMeshRenderer, Terrain), ui (the UI event types, the event data, Canvas, CanvasScaler,
// CanvasGroup, Mask, RectMask2D, RectTransformUtility, Graphic, MaskableGraphic, Image, RawImage, Text,
// TextAnchor, Selectable, Button, Toggle, ToggleGroup, Slider, InputField, ScrollRect, EventSystem),
// tween (Ease, Tween, Sequence, Tweens), audio (AudioClip, AudioSource), anim (AnimationClip,
// AnimatorController, AnimatorStateInfo, Animator, AnimationState, Animation), physics (LayerMask,
// Collider, BoxCollider, SphereCollider). Needs the base modules (their classes are the bases).
void PublishEngineModules(LuaState& state);

// One module each.
void PublishEngineObject(LuaState& state);
void PublishEngineContent(LuaState& state);
void PublishEngineScene(LuaState& state);
void PublishEngineMath(LuaState& state);
void PublishEngineLoop(LuaState& state);
void PublishEngineDevice(LuaState& state);
void PublishEngineLog(LuaState& state);
void PublishEngineRender(LuaState& state);
void PublishEngineUI(LuaState& state);
void PublishEngineTween(LuaState& state);
void PublishEngineAudio(LuaState& state);
void PublishEngineAnim(LuaState& state);
void PublishEnginePhysics(LuaState& state);

}  // namespace gh
