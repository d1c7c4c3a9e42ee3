// The engine's rendering module for scripts: textures, sprites, cameras, materials and renderers.
// Each member has a one-line comment that docs/scripting.md follows.
#include <string>

#include "bind/EnginePublishing.h"
#include "bind/LuaState.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"

namespace gh {

namespace {

void PublishTextures(LuaState& s) {
    s.Class<Texture2D>("Texture2D")
        // tex.width, tex.height: pixels
        .Property("width", &Texture2D::width)
        .Property("height", &Texture2D::height);
    s.Class<Sprite>("Sprite")
        // sp.texture, sp.rect (pixels of the texture), sp.pivot, sp.pixelsPerUnit
        .Property("texture", &Sprite::texture)
        .Property("rect", &Sprite::rect)
        .Property("pivot", &Sprite::pivot)
        .Property("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

void PublishCamera(LuaState& s) {
    s.Class<Camera>("Camera")
        // Camera.ClearFlags.Skybox/SolidColor/Depth/Nothing
        .Enum<Camera::ClearFlags>()
        // Camera.main: the enabled camera tagged "MainCamera", else the deepest one; nil without cameras.
        .StaticProperty("main", [] { return Camera::main(); })
        // Camera.allCameras: an array of the enabled cameras.
        .StaticProperty("allCameras", [] { return Camera::allCameras(); })
        // Projection settings (read/write); cam.rect is the viewport part of the screen (0..1).
        .Fields()
        // cam.pixelRect, cam.pixelWidth, cam.pixelHeight, cam.aspect
        .Property("pixelRect", &Camera::pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Property("aspect", &Camera::aspect)
        // Conversions (Vector3; screen points in pixels from the bottom-left, z the distance in front).
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint);
}

void PublishMaterial(LuaState& s) {
    s.Class<Material>("Material")
        // mat.color (read/write): the "_Color" property; mat.mainTexture (read/write): "_MainTex"
        .Property(
            "color", [](const Material& m) { return m.color(); }, [](Material& m, Color c) { m.SetColor(c); })
        .Property("mainTexture", &Material::mainTexture, &Material::SetMainTexture)
        // mat.mainTextureScale, mat.mainTextureOffset (read/write, Vector2): tiling and offset of "_MainTex"
        .Property("mainTextureScale", &Material::mainTextureScale, &Material::SetMainTextureScale)
        .Property("mainTextureOffset", &Material::mainTextureOffset, &Material::SetMainTextureOffset)
        // mat:HasProperty(name): the property was given a value (of any kind)
        .Method("HasProperty", [](const Material& m, const std::string& name) { return m.HasProperty(name); })
        // mat:GetColor(name), mat:SetColor(name, c); mat:GetFloat(name), mat:SetFloat(name, v); a property
        // never set reads white / 0
        .Method("GetColor", [](const Material& m, const std::string& name) { return m.GetColor(name); })
        .Method("SetColor", [](Material& m, const std::string& name, Color c) { m.SetColor(name, c); })
        .Method("GetFloat", [](const Material& m, const std::string& name) { return m.GetFloat(name); })
        .Method("SetFloat", [](Material& m, const std::string& name, float v) { m.SetFloat(name, v); })
        // mat:GetVector(name), mat:SetVector(name, v) (a Vector4); a property never set reads (0, 0, 0, 0)
        .Method("GetVector", [](const Material& m, const std::string& name) { return m.GetVector(name); })
        .Method("SetVector", [](Material& m, const std::string& name, Vector4 v) { m.SetVector(name, v); })
        // mat:GetTextureScale(name), mat:GetTextureOffset(name) (Vector2)
        .Method("GetTextureScale",
                [](const Material& m, const std::string& name) { return m.GetTextureScale(name); })
        .Method("GetTextureOffset",
                [](const Material& m, const std::string& name) { return m.GetTextureOffset(name); });
}

void PublishRenderers(LuaState& s) {
    s.Class<Renderer>("Renderer")
        // r.material: the renderer's own instance of its first material (made on first use, named
        // "<name> (Instance)"); nil without a material
        .Property("material", [](Renderer& r) { return r.material(); })
        // r.sharedMaterial (read/write): the first material as assigned, shared with other renderers
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial)
        // r.lightmapIndex (read/write): index into the scene's lightmap list, -1 for none; r.sortingOrder
        // (read/write): draw order among renderers, higher on top
        .Fields();
    s.Class<MeshRenderer>("MeshRenderer");
    // Particle systems are not simulated; their renderer makes its own material instance like any other.
    s.Class<ParticleSystem>("ParticleSystem");
    s.Class<ParticleSystemRenderer>("ParticleSystemRenderer");
    s.Class<SkinnedMeshRenderer>("SkinnedMeshRenderer").Fields();
    s.Class<Terrain>("Terrain")
        // terrain:SampleHeight(worldPosition): the ground's height there above the terrain's base
        .Method("SampleHeight", &Terrain::SampleHeight)
        // terrain.lightmapIndex (read/write)
        .Fields();
}

}  // namespace

void PublishEngineRender(LuaState& s) {
    PublishTextures(s);
    PublishCamera(s);
    PublishMaterial(s);
    PublishRenderers(s);
}

}  // namespace gh
