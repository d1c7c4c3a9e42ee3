/*
 * Finds assets by archive name and asset name, looking in the download folder first and in the
 * built-in resources when no archive loads. The typed loaders go through LoadAsset, which lowers
 * the archive name and calls LoadBundle; that loads the manifest when needed, then the
 * dependencies, then the archive itself. The archive cache, the set of names being loaded, the
 * manifest and the stamp of a broken manifest are shared by these steps. Texts take a separate
 * path and use neither the archives nor the manifest.
 */
#include "assets/ResourceMgr.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"

namespace gh {

namespace {

// Both the file name and the last folder of DataPath() are StreamingAssets, so the manifest
// archive lies at ".../StreamingAssets/StreamingAssets".
constexpr const char* kManifestArchive = "StreamingAssets";
constexpr const char* kManifestAsset = "ArchiveManifest";

// The error_code overload turns a failed query into false instead of an exception; a directory
// also gives false.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Names and paths come from scripts and downloaded manifests: none may leave the download folder.
bool Safe(const std::string& rel, const char* what) {
    if (FileUtil::IsSafeRelativePath(rel)) return true;
    Log::Error(std::string("ResourceMgr: refused ") + what + " '" + rel + "': it leaves the download folder");
    return false;
}

}  // namespace

ResourceMgr::ResourceMgr() {
    // {"asset": path, "name": name} references of templates load through the asset manager.
    TemplateIO::SetAssetResolver([](const std::string& path, const std::string& name, const TypeInfo& type) {
        // The resolver looks up the shared manager when a reference is resolved and captures no
        // this. A separate manager can therefore install it again and be destroyed without leaving
        // it a dangling pointer.
        return ResourceMgr::Instance()->LoadAsset(path, name, type);
    });
}

std::string ResourceMgr::DataPath() {
    return Application::persistentDataPath() + "/Downloads/StreamingAssets/";
}

AssetArchive* ResourceMgr::LoadBundle(const std::string& bundleName) {
    // An entry decides even when its archive is null, so a failed load is neither repeated nor
    // logged again until the entry is removed by an unload.
    if (auto it = m_bundlesCache.find(bundleName); it != m_bundlesCache.end()) return it->second.Get();
    if (bundleName.empty() || !Safe(bundleName, "archive name")) return nullptr;
    std::string path = DataPath() + bundleName;
    // A missing file leaves no cache entry, so an archive downloaded later is found by the next
    // call.
    if (!IsFile(path)) return nullptr;
    // Reached again while its own dependencies load: the manifest has a cycle. The outer call loads it.
    if (m_bundlesLoading.count(bundleName)) return nullptr;
    // After a broken manifest, a new attempt waits until the file's size or write time differs
    // from the noted stamp. This spares a failing load, and its log line, for every archive.
    if (!ABManifest && (!m_brokenManifest || ManifestStamp() != m_brokenManifest)) LoadABManifest();

    // The mark must be set before the dependencies load. If a needs b and b needs a, loading a
    // marks it and loads b; b's request for a returns null at the check above, b's archive loads,
    // and then a's does.
    m_bundlesLoading[bundleName] = true;
    LoadDependencies(bundleName);
    m_bundlesLoading.erase(bundleName);

    std::string why;
    AssetArchive* archive = AssetArchive::LoadFromFile(path, &why);
    if (archive)
        archive->SetName(bundleName);
    else
        Log::Error("ResourceMgr: cannot load archive " + bundleName + ": " + why);
    // Stored even when null, which is what makes a failed load stick.
    m_bundlesCache[bundleName] = archive;
    return archive;
}

// Loads what an archive depends on before the archive itself. Failures here do not stop the
// caller: without a manifest it logs and returns, and the results of the LoadBundle calls are
// ignored.
void ResourceMgr::LoadDependencies(const std::string& bundleName) {
    ArchiveManifest* manifest = ABManifest.Get();
    if (!manifest) {
        Log::Error("Please initialize ArchiveManifest by calling ResourceMgr.Initialize()");
        return;
    }
    std::vector<std::string> deps = manifest->GetAllDependencies(bundleName);
    for (std::string& d : deps) d = RemapVariantName(d);
    for (const std::string& d : deps) LoadBundle(d);
}

// Replaces a variant archive name with the available variant of the same base that stands earliest
// in m_Variants. With m_Variants holding hd then sd, and ui.sd and ui.hd available, ui.sd becomes
// ui.hd (rank 0 beats rank 1). A name that is not a listed variant, or has no sibling in
// m_Variants, comes back unchanged.
std::string ResourceMgr::RemapVariantName(const std::string& bundleName) const {
    ArchiveManifest* manifest = ABManifest.Get();
    if (!manifest) return bundleName;
    std::vector<std::string> variants = manifest->GetAllArchivesWithVariant();
    if (std::find(variants.begin(), variants.end(), bundleName) == variants.end()) return bundleName;
    auto part = [](const std::string& name, int index) {
        size_t start = 0;
        for (int i = 0; i < index; ++i) {
            size_t dot = name.find('.', start);
            if (dot == std::string::npos) return std::string();
            start = dot + 1;
        }
        // For the last piece find gives npos, and the oversized count makes substr run to the end:
        // piece 1 of "ui.hd" is "hd".
        return name.substr(start, name.find('.', start) - start);
    };
    std::string base = part(bundleName, 0);
    size_t best = SIZE_MAX;
    const std::string* chosen = nullptr;
    for (const std::string& v : variants) {
        if (part(v, 0) != base) continue;
        auto it = std::find(m_Variants.begin(), m_Variants.end(), part(v, 1));
        size_t rank = static_cast<size_t>(it - m_Variants.begin());
        // The strict comparison keeps the first listed archive when two have the same rank.
        if (it != m_Variants.end() && rank < best) {
            best = rank;
            chosen = &v;
        }
    }
    return chosen ? *chosen : bundleName;
}

Object* ResourceMgr::LoadAsset(const std::string& bundleName, const std::string& assetName,
                               const TypeInfo& type) {
    // Only the archive name is lowered; the asset name keeps its case. LoadBundle called directly
    // does not lower its argument, so mixed case there makes a different cache key.
    std::string name = TextCodec::Lower(bundleName);
    // Once an archive is loaded its answer is final: an asset missing from it is not sought in the
    // built-in resources.
    if (AssetArchive* archive = LoadBundle(name)) return archive->LoadAsset(assetName, type);
    return Resources::Load(name, type);
}

// Describes a lookup for messages without loading anything. A null cache entry counts as no
// archive, so the text then names both places.
std::string ResourceMgr::SearchedPlaces(const std::string& bundleName, const std::string& assetName,
                                        const TypeInfo& type) const {
    std::string name = TextCodec::Lower(bundleName);
    std::string archive = DataPath() + name;
    if (auto it = m_bundlesCache.find(name); it != m_bundlesCache.end() && it->second)
        return "the archive " + archive + " has no asset " + assetName;
    std::vector<std::string> extensions = Resources::ExtensionsOf(type);
    // The extension is shown only when the type has exactly one; with several, the bare path
    // stands for them all.
    std::string builtIn = Resources::Root() + "/" + name + (extensions.size() == 1 ? extensions[0] : "");
    return "looked for " + archive + " and " + builtIn;
}

std::vector<Object*> ResourceMgr::LoadAllAssets(const std::string& bundleName, const TypeInfo& type) {
    std::string name = TextCodec::Lower(bundleName);
    if (AssetArchive* archive = LoadBundle(name)) return archive->LoadAllAssets(type);
    return Resources::LoadAll(name, type);
}

SceneObject* ResourceMgr::LoadSceneObject(const std::string& bundleName, const std::string& assetName) {
    Object* asset = LoadUObject(bundleName, assetName);
    if (!asset) return nullptr;
    auto* original = asset->As<SceneObject>();
    if (!original)
        throw std::runtime_error("ResourceMgr.LoadSceneObject: asset " + assetName + " of " + bundleName +
                                 " is a " + asset->GetTypeName() + ", not a scene object");
    return SceneObject::Instantiate(original);
}

Object* ResourceMgr::LoadUObject(const std::string& bundleName, const std::string& assetName) {
    // Asking for the base type lets LoadSceneObject receive an asset of another kind and name that
    // kind in its exception.
    return LoadAsset(bundleName, assetName, Object::StaticType());
}

Texture2D* ResourceMgr::LoadTexture(const std::string& bundleName, const std::string& assetName) {
    return LoadAsset<Texture2D>(bundleName, assetName);
}

Sprite* ResourceMgr::LoadSprite(const std::string& bundleName, const std::string& assetName) {
    return LoadAsset<Sprite>(bundleName, assetName);
}

std::vector<Sprite*> ResourceMgr::LoadAllSprites(const std::string& bundleName) {
    return LoadAllAssets<Sprite>(bundleName);
}

std::optional<std::string> ResourceMgr::LoadText(const std::string& textPath, const std::string& extension) {
    // The check covers the built-in lookup too, so a refused path yields nothing from either
    // place.
    if (!Safe(textPath + extension, "text path")) return std::nullopt;
    std::string path = DataPath() + textPath + extension;
    if (IsFile(path))
        if (std::optional<std::string> bytes = FileUtil::ReadAll(path))
            return TextCodec::DecodeText(std::move(*bytes));
    // Also reached when the downloaded file exists but cannot be read. The extension is left out
    // here: "a/b" with ".txt" is sought as file "a/b.txt", then as resource "a/b".
    if (TextAsset* text = Resources::Load<TextAsset>(textPath)) return TextCodec::DecodeText(text->text());
    return std::nullopt;
}

void ResourceMgr::SaveTextFile(const std::string&, const std::string&) {}

// Replaces ABManifest only after every step has succeeded, so a failed reload keeps the manifest
// already held. A missing file returns silently and is not noted as broken.
void ResourceMgr::LoadABManifest() {
    std::string path = DataPath() + kManifestArchive;
    if (!IsFile(path)) return;
    std::string why;
    AssetArchive* archive = AssetArchive::LoadFromFile(path, &why);
    if (!archive) {
        Log::Error(std::string("ResourceMgr: cannot load the manifest archive ") + kManifestArchive + ": " +
                   why);
        m_brokenManifest = ManifestStamp();
        return;
    }
    ArchiveManifest* manifest = archive->LoadAsset<ArchiveManifest>(kManifestAsset);
    // Must follow LoadAsset, and passes false so that the manifest object outlives its archive.
    archive->Unload(false);
    if (!manifest) {
        Log::Error(std::string("ResourceMgr: the manifest archive ") + kManifestArchive + " holds no " +
                   kManifestAsset);
        m_brokenManifest = ManifestStamp();
        return;
    }
    ABManifest = manifest;
    m_brokenManifest.reset();
}

// Size and write time together identify one state of the manifest file; the tick count serves only
// for comparison. Empty when either cannot be read.
std::optional<std::pair<uintmax_t, int64_t>> ResourceMgr::ManifestStamp() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path path = DataPath() + kManifestArchive;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return std::make_pair(size, static_cast<int64_t>(time.time_since_epoch().count()));
}

void ResourceMgr::AddWhiteBundle(const std::string& bundleName) {
    // Only the key counts, and adding a name twice changes nothing. Names are compared exactly
    // with the cache keys, which are lower case for archives loaded through LoadAsset.
    m_whiteList.try_emplace(bundleName, true);
}

bool ResourceMgr::HasWhiteBundle(const std::string& bundleName) const {
    return m_whiteList.count(bundleName) > 0;
}

void ResourceMgr::RemoveWhiteBundle(const std::string& bundleName) {
    m_whiteList.erase(bundleName);
}

void ResourceMgr::UnloadBundleCache(bool unloadWhiteList) {
    // Names are collected first because erasing inside the loop would invalidate its iterator.
    // Null entries are dropped as well, so failed archives can be tried again.
    std::vector<std::string> noted;
    for (auto& [name, archive] : m_bundlesCache) {
        if (!unloadWhiteList && m_whiteList.count(name)) continue;
        if (AssetArchive* a = archive.Get()) a->Unload(false);
        noted.push_back(name);
    }
    for (const std::string& name : noted) m_bundlesCache.erase(name);
}

// Unloads one archive regardless of the keep list, and leaves its dependencies cached.
void ResourceMgr::UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects) {
    auto it = m_bundlesCache.find(bundleName);
    if (it == m_bundlesCache.end()) return;
    // The reference is moved out because erasing the entry destroys the one in the map.
    Ref<AssetArchive> archive = std::move(it->second);
    m_bundlesCache.erase(it);
    if (archive) archive->Unload(unloadAllLoadedObjects);
}

}  // namespace gh
