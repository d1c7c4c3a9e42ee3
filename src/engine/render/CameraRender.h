#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"

namespace gh {

// What one render of a camera did, as the headless renderer records it in place of pixels: the
// matrices, place and target it rendered with, the render state of that moment and the renderers it
// drew. Taken after the renderers' "about to render" hooks ran, which may still change the camera.
struct CameraRender {
    int64_t frame = -1;  // Time::frameCount during the render
    Matrix4x4 worldToCamera, projection;
    Vector3 position;
    Quaternion rotation;
    int cullingMask = -1;
    int depthTextureMode = 0;
    Ref<RenderTexture> target;   // none: the screen
    Ref<Material> skybox;        // the sky it cleared to, when it clears to the skybox
    int pixelLightCount = 0;     // QualitySettings at the time
    bool invertCulling = false;  // GL at the time
    std::vector<Ref<Renderer>> drawn;
};

}  // namespace gh
