#include "assets/AssetsRegistration.h"

#include <memory>
#include <string>

#include "assets/ResourceMgr.h"
#include "bind/LuaState.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"

namespace gh {

namespace {

void PublishResourceMgr(LuaState& lua) {
    // The shared manager is Singletion_ResourceMgr.Instance. The generic LoadAsset and LoadAllAssets
    // stay with host code: scripts name the type through the typed loaders below.
    lua.Class<ResourceMgr>("ResourceMgr")
        // ResourceMgr.New(): a separate manager with empty caches.
        .Constructor([] { return std::make_shared<ResourceMgr>(); })
        // ResourceMgr.DataPath (read only): the download folder, ending in "/".
        .StaticProperty("DataPath", &ResourceMgr::DataPath)
        // mgr.ABManifest: the dependency manifest, or nil until it is first loaded.
        .Field("ABManifest", &ResourceMgr::ABManifest)
        // mgr:LoadBundle(name): the archive of exactly that name in the download folder, or nil.
        .Method("LoadBundle", &ResourceMgr::LoadBundle)
        // mgr:LoadSceneObject(path, assetName): a new instance of the template, or nil; an asset of
        // another kind is a script error.
        .Method("LoadSceneObject", &ResourceMgr::LoadSceneObject)
        // mgr:LoadUObject / LoadTexture / LoadSprite(path, assetName): the asset, or nil.
        .Method("LoadUObject", &ResourceMgr::LoadUObject)
        .Method("LoadTexture", &ResourceMgr::LoadTexture)
        .Method("LoadSprite", &ResourceMgr::LoadSprite)
        // mgr:LoadAllSprites(path): an array of the sprites.
        .Method("LoadAllSprites", &ResourceMgr::LoadAllSprites)
        // mgr:LoadText(path, extension): DataPath .. path .. extension when that file exists, else the
        // built-in text asset at path; nil when neither exists.
        .Method("LoadText",
                [](ResourceMgr& m, const std::string& path, const std::string& extension) {
                    std::optional<std::string> text = m.LoadText(path, extension);
                    return text ? LuaValue(std::move(*text)) : LuaValue();
                })
        // mgr:SaveTextFile(text, path): writes nothing.
        .Method("SaveTextFile", &ResourceMgr::SaveTextFile)
        // mgr:LoadABManifest(), mgr:ReInit(): (re)load the manifest from the manifest archive.
        .Method("LoadABManifest", &ResourceMgr::LoadABManifest)
        .Method("ReInit", &ResourceMgr::ReInit)
        // mgr:AddWhiteBundle(name), mgr:HasWhiteBundle(name), mgr:RemoveWhiteBundle(name): the keep list.
        .Method("AddWhiteBundle", &ResourceMgr::AddWhiteBundle)
        .Method("HasWhiteBundle", &ResourceMgr::HasWhiteBundle)
        .Method("RemoveWhiteBundle", &ResourceMgr::RemoveWhiteBundle)
        // mgr:UnloadBundleCache(unloadWhiteList), mgr:UnloadBundle(name, unloadAllLoadedObjects)
        .Method("UnloadBundleCache", &ResourceMgr::UnloadBundleCache)
        .Method("UnloadBundle", &ResourceMgr::UnloadBundle);
}

}  // namespace

void PublishAssets(LuaState& lua) {
    PublishResourceMgr(lua);
}

}  // namespace gh
