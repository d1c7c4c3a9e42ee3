#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/loop/Routine.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class Image;

// Shows an image given by its URL in an image component, downloading it once per device: decoded
// images stay in memory for the run (by the image hash of the URL), and every download is also
// written, re-encoded as PNG, to the image cache folder (persistent data + "/ImageCache/", one file
// "<hash>.txt" per image), from which later runs load it instead. Lives on its own scene object
// "AsyncImageDownload", kept across scene loads. Main thread only; the loads are routines of it.
class AsyncImageDownload : public Behaviour {
    GH_OBJECT(AsyncImageDownload, Behaviour)
public:
    // The loader; created (with its object, and Init) when there is none or the engine destroyed it.
    static AsyncImageDownload* Instance();
    static AsyncImageDownload* GetInstance() { return Instance(); }

    // Creates the cache folder when missing.
    bool Init();
    // The cache folder, ending in "/".
    std::string path() const;

    // Sets the image of `url` on `image`: at once from memory, else from the cache file, else
    // downloaded. A failed download, or one that is no image, sets and caches nothing.
    void SetAsyncImage(const std::string& url, Image* image);

    // The image hash: a signed 32-bit hash of the URL's UTF-16 code units (two interleaved
    // multiply-by-33-and-xor accumulators from 5381, combined as first + second * 1566083941).
    static int32_t ImageHash(std::string_view url);
    // The cache file of a hash: path() + hash in decimal + ".txt".
    std::string CacheFile(int32_t hash) const;

    // The memory cache (tests, tools).
    size_t CachedCount() const { return m_dicHeadSpr.size(); }
    Sprite* Cached(int32_t hash) const;

private:
    Routine DownloadImage(std::string url, Ref<Image> image, int32_t hash);
    Routine LoadLocalImage(std::string url, Ref<Image> image, int32_t hash);
    // A sprite over the whole texture, its pivot at the bottom-left corner.
    static Sprite* MakeSprite(Texture2D* texture);

    static inline Ref<AsyncImageDownload> _instance;
    std::unordered_map<int32_t, Ref<Sprite>> m_dicHeadSpr;
};

}  // namespace gh
