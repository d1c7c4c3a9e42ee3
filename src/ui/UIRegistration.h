#pragma once

namespace gh {

class LuaState;

// Registers the UI framework's component types (screen fitting, views, the window and camera managers;
// the dialogs join here).
void RegisterUIFrameworkComponents();

// Publishes the UI framework's classes to a new Lua state: ScreenRatioInfo, UIType, UIViewBehaviour,
// WindowMgr, CameraMgr.
void PublishUIFramework(LuaState& lua);

}  // namespace gh
