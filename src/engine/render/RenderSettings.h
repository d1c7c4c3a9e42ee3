#pragma once
#include "engine/object/Ref.h"
#include "engine/render/Material.h"

namespace gh {

// The scene's render settings: the sky material that cameras clearing to the skybox use when they
// carry no enabled Skybox of their own (none by default).
class RenderSettings {
public:
    static Material* skybox() { return s_skybox.Get(); }
    static void SetSkybox(Material* m) { s_skybox = m; }
    static void Reset() { s_skybox = nullptr; }

private:
    static inline Ref<Material> s_skybox;
};

}  // namespace gh
