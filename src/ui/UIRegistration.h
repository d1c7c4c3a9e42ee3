#pragma once

namespace gh {

class LuaState;

// Registers the UI framework's component types (screen fitting, views, the window and camera managers,
// the message boxes, toast and banner, the scroll list and its cells, the cool-down button, the soft
// keyboard).
void RegisterUIFrameworkComponents();

// Publishes the UI framework's classes to a new Lua state: ScreenRatioInfo, UIType, UIViewBehaviour,
// WindowMgr, CameraMgr, UIMessageBox, UIMessageBoxSystem, UISimpleMsg, UIWorldBannerMsg, UIGroup,
// NetSoftKeyboard.
void PublishUIFramework(LuaState& lua);

}  // namespace gh
