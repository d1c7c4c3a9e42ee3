#pragma once

namespace gh {

class LuaState;

// Registers the scene presentation and audio component types (the audio manager).
void RegisterSceneComponents();

// Publishes the scene presentation and audio classes to a new Lua state: AudioManager.
void PublishScene(LuaState& lua);

}  // namespace gh
