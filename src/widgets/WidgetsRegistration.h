#pragma once

namespace gh {

class LuaState;

// Registers the widget component types: the radar chart, letter and line spacing, rich text with
// emoji and links, the pointer-event listener, the raycast target and the capped size fitter.
void RegisterWidgetsComponents();

// Publishes the widget classes scripts use to a new Lua state: PointerEventListener (with its two
// callback types) and EmptyRaycast.
void PublishWidgets(LuaState& lua);

}  // namespace gh
