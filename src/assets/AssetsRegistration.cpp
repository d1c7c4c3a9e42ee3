#include "assets/AssetsRegistration.h"

#include <memory>
#include <string>

#include "assets/AsyncImageDownload.h"
#include "assets/HttpRequestMgr.h"
#include "assets/ResourceMgr.h"
#include "assets/WXHeadsMgr.h"
#include "bind/LuaState.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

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
        .Method("LoadText", &ResourceMgr::LoadText)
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

void PublishHttpRequestMgr(LuaState& lua) {
    using M = HttpRequestMgr;
    // The shared manager is Singletion_HttpRequestMgr.Instance. Ids are int64 objects. A URL the
    // client does not take is a script error ("Invalid URI: ...").
    lua.Class<M>("HttpRequestMgr")
        // HttpRequestMgr.New(): a separate manager with its own ids and callbacks.
        .Constructor([] { return std::make_shared<M>(); })
        // HttpRequestMgr.DelegateProgress(func [, self]) -> func(requestID, received, total)
        .Callback<M::DelegateProgress>("DelegateProgress")
        // HttpRequestMgr.DelegateFileFinish(func [, self]) -> func(requestID)
        .Callback<M::DelegateFileFinish>("DelegateFileFinish")
        // HttpRequestMgr.DelegateTextFinish(func [, self]) -> func(requestID, txt)
        .Callback<M::DelegateTextFinish>("DelegateTextFinish")
        // HttpRequestMgr.DelegateBytesFinish(func [, self]) -> func(requestID, bytes): a byte array
        .Callback<M::DelegateBytesFinish>("DelegateBytesFinish")
        // HttpRequestMgr.DelegateError(func [, self]) -> func(requestID, msg, code)
        .Callback<M::DelegateError>("DelegateError")
        // mgr.OnDownloadProgress, OnDownLoadFileFinish, OnDownLoadTextFinish, OnDownLoadBytesFinish,
        // OnDownloadError: read/write; a function, a callback object of the type, or nil.
        .Field("OnDownloadProgress", &M::OnDownloadProgress)
        .Field("OnDownLoadFileFinish", &M::OnDownLoadFileFinish)
        .Field("OnDownLoadTextFinish", &M::OnDownLoadTextFinish)
        .Field("OnDownLoadBytesFinish", &M::OnDownLoadBytesFinish)
        .Field("OnDownloadError", &M::OnDownloadError)
        // mgr:CreateTextRequest(url), mgr:CreateBytesRequest(url) -> id
        .Method("CreateTextRequest", &M::CreateTextRequest)
        .Method("CreateBytesRequest", &M::CreateBytesRequest)
        // mgr:CreateFileRequest(url, savePath) -> id: appended to savePath in 1 MiB fragments
        .Method("CreateFileRequest", &M::CreateFileRequest)
        // mgr:CreateGetRequest(url): a POST without a body, its reply dropped; no id
        .Method("CreateGetRequest", &M::CreateGetRequest)
        // mgr:StopRequest(id), mgr:StopAllRequest()
        .Method("StopRequest", &M::StopRequest)
        .Method("StopAllRequest", &M::StopAllRequest);
}

void PublishWXHeadsMgr(LuaState& lua) {
    // The manager is ComponentSingletion_WXHeadsMgr.Instance.
    lua.Class<WXHeadsMgr>("WXHeadsMgr")
        // heads:GetWXHead(url, headImage): the avatar at url on the image (one fetch per url)
        .Method("GetWXHead", &WXHeadsMgr::GetWXHead)
        // heads:SetShareQRTexture(text, image): the QR code of text (256 x 256) on the image; nil does
        // nothing; a text without a QR code (empty, too long) sets nothing (a warning in the log)
        .Method("SetShareQRTexture", &WXHeadsMgr::SetShareQRTexture)
        // heads:ClearCache(): forgets (and destroys) the cached avatar sprites
        .Method("ClearCache", &WXHeadsMgr::ClearCache);
}

}  // namespace

void RegisterAssetsComponents() {
    ComponentRegistry::Register<WXHeadsMgr>();
    ComponentRegistry::Register<AsyncImageDownload>();
}

void PublishAssets(LuaState& lua) {
    PublishResourceMgr(lua);
    PublishHttpRequestMgr(lua);
    PublishWXHeadsMgr(lua);
}

}  // namespace gh
