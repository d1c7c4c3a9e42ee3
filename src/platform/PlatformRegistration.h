#pragma once

namespace gh {

class LuaState;

// The platform bridge's component types (the callback receiver NativeMsgListener), and the hooks of the
// Java bridge (the activity's callbacks reach the scene) and of the TapTap SDK (its answers) into the frame.
void RegisterPlatformComponents();

// Publishes the table GamePaySDK and the device, channel, network and host members of GameUtils.
void PublishPlatform(LuaState& lua);

}  // namespace gh
