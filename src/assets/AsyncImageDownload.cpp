#include "assets/AsyncImageDownload.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/content/UrlFetch.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace gh {

int32_t AsyncImageDownload::ImageHash(std::string_view url) {
    // The code units of the text, as the platform decodes it (malformed bytes as U+FFFD).
    const std::u16string units = TextCodec::Utf8ToUtf16(url);
    uint32_t first = 5381, second = 5381;
    for (size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        uint32_t& acc = i % 2 == 0 ? first : second;
        acc = (acc * 33u) ^ units[i];
    }
    return static_cast<int32_t>(first + second * 1566083941u);
}

AsyncImageDownload* AsyncImageDownload::Instance() {
    if (!_instance) {
        SceneObject* go = SceneObject::Create("AsyncImageDownload");
        _instance = go->AddComponent<AsyncImageDownload>();
        SceneObject::DontDestroyOnLoad(go);
        _instance->Init();
    }
    return _instance.Get();
}

bool AsyncImageDownload::Init() {
    std::error_code ec;
    std::filesystem::create_directories(path(), ec);
    return true;
}

std::string AsyncImageDownload::path() const {
    return Application::persistentDataPath() + "/ImageCache/";
}

std::string AsyncImageDownload::CacheFile(int32_t hash) const {
    return path() + std::to_string(hash) + ".txt";
}

Sprite* AsyncImageDownload::Cached(int32_t hash) const {
    auto it = m_dicHeadSpr.find(hash);
    return it == m_dicHeadSpr.end() ? nullptr : it->second.Get();
}

Sprite* AsyncImageDownload::MakeSprite(Texture2D* texture) {
    return Sprite::Create(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        Vector2{0, 0});
}

void AsyncImageDownload::SetAsyncImage(const std::string& url, Image* image) {
    if (!image) return;
    const int32_t hash = ImageHash(url);
    // A cached sprite that something destroyed counts as not cached.
    if (Sprite* s = Cached(hash)) {
        image->SetSprite(s);
        return;
    }
    if (FileUtil::Exists(CacheFile(hash)))
        StartRoutine(LoadLocalImage(url, image, hash));
    else
        StartRoutine(DownloadImage(url, image, hash));
}

Routine AsyncImageDownload::DownloadImage(std::string url, Ref<Image> image, int32_t hash) {
    std::shared_ptr<UrlFetch> fetch = UrlFetch::Start(url);
    co_await fetch;
    if (!image || !fetch->error().empty()) co_return;
    // Bytes that are no image are a failed download: nothing set, and above all no cache file that
    // would stand for this URL in every later run.
    Texture2D* texture = fetch->CreateTexture();
    if (!texture) co_return;
    Sprite* sprite = MakeSprite(texture);
    image->SetSprite(sprite);
    const std::string file = CacheFile(hash);
    if (!FileUtil::WriteAll(file, texture->EncodeToPNG())) Log::Warning("Image cache: cannot write " + file);
    m_dicHeadSpr[hash] = sprite;
}

Routine AsyncImageDownload::LoadLocalImage(std::string url, Ref<Image> image, int32_t hash) {
    std::shared_ptr<UrlFetch> fetch = UrlFetch::Start("file:///" + CacheFile(hash));
    co_await fetch;
    if (!image) co_return;
    Texture2D* texture = fetch->CreateTexture();
    if (!texture) {
        // A cache file that is gone or holds no image: download the image again (which rewrites it).
        co_await DownloadImage(std::move(url), image, hash);
        co_return;
    }
    Sprite* sprite = MakeSprite(texture);
    image->SetSprite(sprite);
    m_dicHeadSpr[hash] = sprite;
}

}  // namespace gh
