#pragma once

namespace gh {

class LuaState;

// Registers the scene presentation and audio component types (the audio manager, the camera rig,
// the character and entity animation components).
void RegisterSceneComponents();

// Publishes the scene presentation and audio classes to a new Lua state: AudioManager, EntityCamera,
// MJPlayer and AnimatedEntity.
void PublishScene(LuaState& lua);

}  // namespace gh
