#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ComponentSingletion.h"
#include "engine/loop/Routine.h"
#include "engine/object/Ref.h"
#include "engine/render/Sprite.h"

namespace gh {

class Image;

// Pictures for image components that the scripts ask for: avatars fetched by URL (one fetch per URL
// however many components wait for it) and QR codes of a text (for sharing), each kept in memory so
// that a repeated request costs nothing. A scene component reached through ComponentSingletion; it
// is not kept across scene loads, and a new one starts with empty caches. Main thread only.
class WXHeadsMgr : public ComponentSingletion<WXHeadsMgr> {
    GH_OBJECT(WXHeadsMgr, ComponentSingletion<WXHeadsMgr>)
public:
    // QR pictures are this many pixels a side, with a quiet zone of this many modules.
    static constexpr int kQRSize = 256;
    static constexpr int kQRMargin = 1;

    // Sets the avatar of `url` on `headImage`: joins a fetch in progress, else from the cache, else
    // starts a fetch. An empty URL does nothing. A failed fetch (or one that is no image) is silent
    // and caches nothing, so the next request fetches again.
    void GetWXHead(const std::string& url, Image* headImage);
    // Sets the QR code of `url` (the text to encode) on `image`, rendered once per text. No text
    // (nullopt) does nothing; a text that has no QR code (empty, or too long for one) sets nothing
    // and logs a warning.
    void SetShareQRTexture(const std::optional<std::string>& url, Image* image);
    // Destroys every cached avatar sprite (not its texture) and empties the avatar cache; the QR
    // cache and fetches in progress stay.
    void ClearCache();

    // For tests and tools.
    Sprite* CachedHead(const std::string& url) const;
    Sprite* CachedQR(const std::string& text) const;
    bool IsLoading(const std::string& url) const { return m_headLoading.count(url) != 0; }

private:
    Routine DownloadImage(std::string url);

    std::unordered_map<std::string, Ref<Sprite>> m_cacheHeads;
    std::unordered_map<std::string, std::vector<Ref<Image>>> m_headLoading;
    std::unordered_map<std::string, Ref<Sprite>> m_cacheQRTexture;
};

}  // namespace gh
