#pragma once

namespace gh {

// Registers the render component types (renderers, mesh slot, particle systems, terrain, reflection
// probe, skybox, lens-flare layer), how materials, meshes, terrain data and cube maps load from the
// built-in resources and from packed asset archives, and the player's render step. Idempotent.
void RegisterRenderComponents();

}  // namespace gh
