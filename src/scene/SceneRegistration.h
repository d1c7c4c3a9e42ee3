#pragma once

namespace gh {

class LuaState;

// Registers the scene presentation and audio component types: the audio manager, the camera rig,
// the character and entity animation components, the lightning bolt and the colour flash, the terrain
// and wall data and the two baked-lighting restores, and the small effects (self-rotation, water
// reflection, camera depth, vertex colours from soft normals).
void RegisterSceneComponents();

// Publishes the scene presentation and audio classes to a new Lua state: AudioManager, EntityCamera,
// MJPlayer, AnimatedEntity, LightningAnim, TweenMaterialColor, SceneData.
void PublishScene(LuaState& lua);

}  // namespace gh
