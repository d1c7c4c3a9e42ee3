#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Singletion.h"
#include "engine/content/ArchiveManifest.h"
#include "engine/content/AssetArchive.h"
#include "engine/object/Ref.h"

namespace gh {

class SceneObject;
class Sprite;
class Texture2D;

// The asset manager: loads packed asset archives from the download folder together with the
// archives they depend on (from the manifest archive "StreamingAssets"), caches them by the exact
// name asked for, hands out their assets and falls back to the built-in resources when an archive
// file is absent. Everything is synchronous: an archive file is read whole and loaded in the calling
// frame, dependencies first. Main thread only.
class ResourceMgr : public Singletion<ResourceMgr> {
public:
    ResourceMgr();

    // The download folder: the persistent data folder + "/Downloads/StreamingAssets/". Computed on
    // every call; neither creates nor checks the folder.
    static std::string DataPath();

    // The dependency manifest; none until the first load of it.
    Ref<ArchiveManifest> ABManifest;

    // The archive of exactly this name in the download folder, or none. A load that failed is cached
    // as none and not retried; a missing file is not cached, so a later call looks again.
    AssetArchive* LoadBundle(const std::string& bundleName);

    // The asset of the lower-cased archive name, or without that archive the built-in resource at the
    // lower-cased name (the asset name then unused).
    Object* LoadAsset(const std::string& bundleName, const std::string& assetName, const TypeInfo& type);
    template <class T>
    T* LoadAsset(const std::string& bundleName, const std::string& assetName) {
        return static_cast<T*>(LoadAsset(bundleName, assetName, T::StaticType()));
    }
    // Where LoadAsset looked for an asset it did not find, for error texts: "the archive <file> has no
    // asset <name>" when the download folder's archive is loaded, else "looked for <archive file> and
    // <built-in resource file>".
    std::string SearchedPlaces(const std::string& bundleName, const std::string& assetName,
                               const TypeInfo& type) const;
    std::vector<Object*> LoadAllAssets(const std::string& bundleName, const TypeInfo& type);
    template <class T>
    std::vector<T*> LoadAllAssets(const std::string& bundleName) {
        std::vector<T*> out;
        for (Object* o : LoadAllAssets(bundleName, T::StaticType())) out.push_back(static_cast<T*>(o));
        return out;
    }

    // A new instance of the asset (LoadUObject), or none when there is no such asset. Throws
    // std::runtime_error when the asset is not a scene object.
    SceneObject* LoadSceneObject(const std::string& bundleName, const std::string& assetName);
    // The first asset of that name, of any type.
    Object* LoadUObject(const std::string& bundleName, const std::string& assetName);
    Texture2D* LoadTexture(const std::string& bundleName, const std::string& assetName);
    Sprite* LoadSprite(const std::string& bundleName, const std::string& assetName);
    std::vector<Sprite*> LoadAllSprites(const std::string& bundleName);

    // Download folder + textPath + extension when that file exists, else the built-in text asset at
    // textPath; none when neither exists. Decoded as UTF-8 (a byte-order mark dropped, invalid bytes
    // replaced by U+FFFD).
    std::optional<std::string> LoadText(const std::string& textPath, const std::string& extension);
    // Kept for scripts that call it; writes nothing.
    void SaveTextFile(const std::string& text, const std::string& filePath);

    // (Re)loads the manifest from the manifest archive; without that file the manifest stays as is.
    // A manifest archive that cannot be used is logged once: the loads of archives that need the
    // manifest try it again only once the file has changed (or through an explicit call).
    void LoadABManifest();
    void ReInit() { LoadABManifest(); }

    // The keep list: archives that UnloadBundleCache(false) spares. Names must equal cache keys.
    void AddWhiteBundle(const std::string& bundleName);
    bool HasWhiteBundle(const std::string& bundleName) const;
    void RemoveWhiteBundle(const std::string& bundleName);

    // Unloads every cached archive (those on the keep list only with `unloadWhiteList`), keeping the
    // objects already loaded from them, and forgets them. The keep list stays.
    void UnloadBundleCache(bool unloadWhiteList);
    // Unloads one cached archive (with the flag also destroying the objects loaded from it) and forgets
    // it; nothing when the name is not cached.
    void UnloadBundle(const std::string& bundleName, bool unloadAllLoadedObjects);

private:
    friend struct ResourceMgrTestAccess;
    void LoadDependencies(const std::string& bundleName);
    std::string RemapVariantName(const std::string& bundleName) const;
    std::optional<std::pair<uintmax_t, int64_t>> ManifestStamp() const;

    // Active variant suffixes in order of preference.
    std::vector<std::string> m_Variants;
    // Loaded archives by the name asked for; an empty Ref records a load that failed.
    std::unordered_map<std::string, Ref<AssetArchive>> m_bundlesCache;
    std::unordered_map<std::string, bool> m_whiteList;
    // Archives whose dependencies are loading: a dependency cycle that comes back to one of them ends.
    std::unordered_map<std::string, bool> m_bundlesLoading;
    // The size and modification time of the manifest archive that last failed to load.
    std::optional<std::pair<uintmax_t, int64_t>> m_brokenManifest;
};

}  // namespace gh
