/*
 * Runs the cameras' render pass: RenderFrame orders the cameras and calls Render on each, and Draw
 * gathers what one camera sees into a CameraRender. Draw calls user hooks in the middle of its
 * work, and these may destroy objects, so both functions hold cameras through Ref and test them
 * again before use.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>

#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Skybox.h"
#include "engine/render/WillRenderObjectReceiver.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

void RenderPipeline::RenderFrame() {
    if (Renderer::EnabledRenderers().empty()) return;
    std::vector<Camera*> cams = Camera::allCameras();
    // A stable sort keeps cameras of equal depth in the order allCameras gave: depths 1, 0, 0
    // render as the second, the third, then the first.
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Rendering one camera can destroy or disable a later one, so each is tested just before its
    // turn and not when the list is made.
    std::vector<Ref<Camera>> order(cams.begin(), cams.end());
    for (const Ref<Camera>& c : order)
        if (c && c->isActiveAndEnabled()) c->Render();
}

CameraRender RenderPipeline::Draw(Camera& camera) {
    Ref<Camera> self(&camera);
    CameraRender out;
    const auto mask = static_cast<uint32_t>(camera.cullingMask);
    for (Renderer* r : Renderer::EnabledRenderers()) {
        Ref<Renderer> keep(r);
        SceneObject* go = r->gameObject();
        if (!keep || !r->isActiveAndEnabled() || !go) continue;
        const int layer = go->layer();
        // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
        // With mask 0x21, layers 0 and 5 pass and layer 6 is skipped.
        if (layer < 0 || layer > 31 || ((mask >> layer) & 1u) == 0) continue;
        out.drawn.push_back(keep);
        // A copy: a hook may add or destroy components.
        std::vector<Component*> comps = go->Components();
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            if (auto* receiver = dynamic_cast<WillRenderObjectReceiver*>(c))
                World::CallHook([receiver] { receiver->OnWillRenderObject(); });
            // A hook destroyed the camera: return the renderers listed so far, since everything
            // below reads the camera.
            if (!self) return out;
        }
    }

    // Camera and global settings are read after the hooks, so changes the hooks made are included
    // in the record.
    out.frame = Time::frameCount();
    out.worldToCamera = camera.worldToCameraMatrix();
    out.projection = camera.projectionMatrix();
    out.position = camera.transform()->position();
    out.rotation = camera.transform()->rotation();
    out.cullingMask = camera.cullingMask;
    out.depthTextureMode = camera.depthTextureMode;
    out.target = camera.targetTexture;
    out.pixelLightCount = QualitySettings::pixelLightCount();
    out.invertCulling = GL::invertCulling();
    if (camera.clearFlags == Camera::ClearFlags::Skybox) {
        const Skybox* own = camera.GetComponent<Skybox>();
        // A missing, disabled or empty Skybox falls back to the scene's sky, which may itself be
        // null.
        out.skybox = own && own->enabled() && own->material ? own->material.Get() : RenderSettings::skybox();
    }
    if (RenderTexture* target = camera.targetTexture.Get())
        if (camera.clearFlags == Camera::ClearFlags::SolidColor ||
            camera.clearFlags == Camera::ClearFlags::Skybox)
            target->Clear(camera.backgroundColor);
    return out;
}

void RenderPipeline::Reset() {
    LightmapSettings::Reset();
    QualitySettings::Reset();
    RenderSettings::Reset();
    GL::Reset();
}

}  // namespace gh
