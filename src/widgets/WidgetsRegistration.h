#pragma once

namespace gh {

class LuaState;

// Registers the widget component types: the radar chart, letter and line spacing, rich text with
// emoji and links, the pointer-event listener, the raycast target and the capped size fitter, the
// guidance mask, the long-press and click-sound buttons and the small widgets (state images, frame
// animations, toggle-driven visibility, sorting orders, particle clipping, world-following elements).
void RegisterWidgetsComponents();

// Publishes the widget classes scripts use to a new Lua state: PointerEventListener (with its two
// callback types), EmptyRaycast, RectGuidanceController, UIButtonExtend, StateImage (with
// StateImage.State) and UIFollowWorldTransform. The others are set up in templates only.
void PublishWidgets(LuaState& lua);

}  // namespace gh
