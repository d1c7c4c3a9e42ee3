/*
 * Puts sprites on Image components from two caches, one keyed by avatar URL and one by QR text. An
 * avatar that is not cached takes a detour: GetWXHead files the image in a waiting list under its
 * URL and starts DownloadImage, which later caches the sprite, hands it to the waiting images and
 * drops the list. A QR code is rendered, shown and cached within the one call.
 */
#include "assets/WXHeadsMgr.h"

#include <memory>

#include "engine/content/UrlFetch.h"
#include "engine/io/QrEncoder.h"
#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"

namespace gh {

namespace {

// The rectangle spans the full texture, so a 256 x 256 QR picture gives Rect(0, 0, 256, 256).
Sprite* WholeSprite(Texture2D* texture) {
    return Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Vector2{0, 0});
}

}  // namespace

Sprite* WXHeadsMgr::CachedHead(const std::string& url) const {
    auto it = m_cacheHeads.find(url);
    return it == m_cacheHeads.end() ? nullptr : it->second.Get();
}

Sprite* WXHeadsMgr::CachedQR(const std::string& text) const {
    auto it = m_cacheQRTexture.find(text);
    return it == m_cacheQRTexture.end() ? nullptr : it->second.Get();
}

void WXHeadsMgr::GetWXHead(const std::string& url, Image* headImage) {
    if (url.empty()) return;
    // A fetch in progress takes precedence over the cache.
    if (auto it = m_headLoading.find(url); it != m_headLoading.end()) {
        it->second.emplace_back(headImage);
        return;
    }
    if (Sprite* s = CachedHead(url)) {
        if (headImage) headImage->SetSprite(s);
        return;
    }
    // The list must exist before the routine starts, since DownloadImage serves only the images it
    // finds there. A null image still starts the fetch and so fills the cache.
    m_headLoading[url] = {Ref<Image>(headImage)};
    StartRoutine(DownloadImage(url));
}

// Takes the URL by value: the coroutine needs its own copy after co_await, when the caller's
// string may be gone.
Routine WXHeadsMgr::DownloadImage(std::string url) {
    std::shared_ptr<UrlFetch> fetch = UrlFetch::Start(url);
    co_await fetch;
    Texture2D* texture = fetch->error().empty() ? fetch->CreateTexture() : nullptr;
    if (texture) {
        Sprite* sprite = WholeSprite(texture);
        m_cacheHeads[url] = sprite;
        // Looked up after the wait, so images that joined during the fetch are served too.
        if (auto it = m_headLoading.find(url); it != m_headLoading.end()) {
            for (const Ref<Image>& image : it->second)
                if (image) image->SetSprite(sprite);
            it->second.clear();
        }
    }
    // Runs after a failure as well; a leftover entry would make later requests join a fetch that
    // has ended.
    m_headLoading.erase(url);
}

void WXHeadsMgr::SetShareQRTexture(const std::optional<std::string>& url, Image* image) {
    if (!url) return;
    if (Sprite* s = CachedQR(*url)) {
        if (image) image->SetSprite(s);
        return;
    }
    std::string error;
    std::optional<QrEncoder::Picture> picture = QrEncoder::Render(*url, kQRSize, kQRSize, kQRMargin, &error);
    if (!picture) {
        // Nothing to show: the image keeps what it had.
        Log::Warning("SetShareQRTexture: " + error);
        return;
    }
    auto* texture = new Texture2D(picture->width, picture->height);
    texture->SetName("QRCode");
    texture->SetPixels32(std::move(picture->pixels));
    Sprite* sprite = WholeSprite(texture);
    if (image) image->SetSprite(sprite);
    m_cacheQRTexture[*url] = sprite;
}

void WXHeadsMgr::ClearCache() {
    // A fetch still running will add its sprite to the emptied cache when it completes.
    for (auto& [url, sprite] : m_cacheHeads)
        if (sprite) Object::Destroy(sprite.Get());
    m_cacheHeads.clear();
}

}  // namespace gh
