#pragma once

namespace gh {

class LuaState;

// Registers the component types of the guidance mask, the long-press and click-sound buttons and the
// small widgets: state images, frame animations, toggle-driven visibility, sorting orders, particle
// clipping and world-following elements.
void RegisterWidgetsIIComponents();

// Publishes those of them that scripts drive: RectGuidanceController, UIButtonExtend, StateImage (with
// StateImage.State) and UIFollowWorldTransform. The others are set up in templates only.
void PublishWidgetsII(LuaState& lua);

}  // namespace gh
