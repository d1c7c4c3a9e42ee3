#pragma once

namespace gh {

class LuaState;

// Publishes the engine's audio classes: AudioClip and AudioSource. Needs the engine classes of
// RegisterEngineClasses (their bases) published first. docs/scripting.md follows the member comments
// of AudioBindings.cpp.
void RegisterAudioClasses(LuaState& state);

}  // namespace gh
