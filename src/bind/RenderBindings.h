#pragma once

namespace gh {

class LuaState;

// Publishes the engine's render classes that scene effects hand to scripts: Material, Renderer,
// MeshRenderer, SkinnedMeshRenderer and Terrain. Needs the engine classes of RegisterEngineClasses and
// Texture2D (RegisterUIClasses) published first. docs/scripting.md follows the member comments of
// RenderBindings.cpp.
void RegisterRenderClasses(LuaState& state);

}  // namespace gh
