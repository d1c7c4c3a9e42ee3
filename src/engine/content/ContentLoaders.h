#pragma once

namespace gh {

// Registers how the built-in resources load textures, sprites (a whole image each), audio clips and
// text assets (docs/formats.md lists the extensions). Templates register through TemplateIO.
void RegisterContentLoaders();

}  // namespace gh
