/*
 * Connects the render types to the engine's registries: component types go to ComponentRegistry,
 * and loaders for materials, meshes, terrain data and cube maps go to both Resources and
 * AssetArchive. The two loader families share the same parsing functions but differ in how they
 * report failure. A Resources loader receives the file's bytes and logs the reason itself through
 * Logged, while an archive loader first fetches the bytes through EntryOf and passes the reason
 * back in the caller's error string. Either way a failed load gives null.
 */
#include "engine/render/RenderComponents.h"

#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "engine/log/Log.h"
#include "engine/render/Cubemap.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {

namespace {

// Passes the object through unchanged, so a loader can parse, log a failure and return in one
// expression. Null is the sign of failure; `why` is ignored when an object was made.
Object* Logged(Object* made, const char* what, const std::string& name, const std::string& why) {
    if (!made) Log::Error(std::string("Resources: cannot load ") + what + " " + name + ": " + why);
    return made;
}

// The cube map has to exist before the image can be decoded into it, so a failed decode must
// destroy it here; no caller ever receives the pointer.
Cubemap* CubemapFromImage(std::string_view bytes, const std::string& name, std::string* error) {
    auto* c = new Cubemap();
    if (!c->LoadImage(bytes, error)) {
        Object::DestroyImmediate(c);
        return nullptr;
    }
    c->SetName(name);
    return c;
}

// Null means the archive has no bytes for the asset's entry. The reason is written only if the
// caller gave an error string, and callers must stop before dereferencing the result.
const std::string* EntryOf(AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) {
    const std::string* bytes = a.EntryBytes(asset.entry);
    if (!bytes && error) *error = "the entry " + asset.entry + " is missing";
    return bytes;
}

// Each loader is keyed by the type it makes together with its file extensions. The cube map loader
// therefore lists plain image extensions: the type requested, not the extension alone, says that a
// cube map is wanted.
void RegisterLoaders() {
    Resources::RegisterLoader(
        Material::StaticType(), {".mat"}, [](const std::string& bytes, const std::string& name) {
            std::string why;
            auto find = [](const std::string& path) { return Resources::Load<Texture2D>(path); };
            // `why` is passed to Logged by reference, so Logged sees the text that FromJson wrote
            // whatever order the arguments are evaluated in. Taking it by value there could copy
            // the string while it is still empty.
            return Logged(Material::FromJson(bytes, name, find, &why), "material", name, why);
        });
    Resources::RegisterLoader(Mesh::StaticType(), {".mesh"},
                              [](const std::string& bytes, const std::string& name) {
                                  std::string why;
                                  return Logged(Mesh::FromJson(bytes, name, &why), "mesh", name, why);
                              });
    Resources::RegisterLoader(
        TerrainData::StaticType(), {".terrain"}, [](const std::string& bytes, const std::string& name) {
            std::string why;
            return Logged(TerrainData::FromJson(bytes, name, &why), "terrain", name, why);
        });
    Resources::RegisterLoader(Cubemap::StaticType(), {".png", ".jpg", ".jpeg"},
                              [](const std::string& bytes, const std::string& name) {
                                  std::string why;
                                  return Logged(CubemapFromImage(bytes, name, &why), "cube map", name, why);
                              });

    AssetArchive::RegisterAssetType(
        "Material", Material::StaticType(),
        [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
            // EntryOf has already set the error when it returns null. The lambda spells out its
            // return type because nullptr and Material* would not deduce to one type.
            const std::string* bytes = EntryOf(a, asset, error);
            if (!bytes) return nullptr;
            // Textures are assets of the same archive, else built-in resources.
            auto find = [&a](const std::string& path) -> Texture2D* {
                // The archive is asked first, so a texture packed with the material wins over a
                // built-in one of the same path.
                if (auto* t = a.LoadAsset<Texture2D>(path)) return t;
                return Resources::Load<Texture2D>(path);
            };
            return Material::FromJson(*bytes, asset.name, find, error);
        });
    AssetArchive::RegisterAssetType(
        "Mesh", Mesh::StaticType(),
        [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
            const std::string* bytes = EntryOf(a, asset, error);
            return bytes ? Mesh::FromJson(*bytes, asset.name, error) : nullptr;
        });
    AssetArchive::RegisterAssetType(
        "TerrainData", TerrainData::StaticType(),
        [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
            const std::string* bytes = EntryOf(a, asset, error);
            return bytes ? TerrainData::FromJson(*bytes, asset.name, error) : nullptr;
        });
    AssetArchive::RegisterAssetType(
        "Cubemap", Cubemap::StaticType(),
        [](AssetArchive& a, const ArchiveIndex::Asset& asset, std::string* error) -> Object* {
            const std::string* bytes = EntryOf(a, asset, error);
            return bytes ? CubemapFromImage(*bytes, asset.name, error) : nullptr;
        });
}

}  // namespace

void RegisterRenderComponents() {
    ComponentRegistry::Register<Renderer>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<SkinnedMeshRenderer>();
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<ParticleSystemRenderer>();
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<Terrain>();
    ComponentRegistry::Register<ReflectionProbe>();
    ComponentRegistry::Register<Skybox>();
    ComponentRegistry::Register<FlareLayer>();
    // The static's initializer runs on the first call only, so repeated calls do not register the
    // loaders again. The component registrations above do run on every call.
    static const bool once = [] {
        RegisterLoaders();
        return true;
    }();
    (void)once;
}

}  // namespace gh
