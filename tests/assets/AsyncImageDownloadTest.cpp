/*
 * Checks how AsyncImageDownload finds an image: in its memory cache, in a file named after the
 * hash of the URL, or over the network. A loopback server supplies the pictures and the failures,
 * and its request counts show which way was taken. Downloads advance only while a test steps, so
 * each test starts a request and then waits for a sprite or for all transfers to end. Destroying
 * the loader empties the memory cache but leaves the files, which stands in for a restart of the
 * app. The hash is tested apart from this, against a second implementation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/AsyncImageDownload.h"
#include "devserver/LoopbackHttpServer.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/ImageCodec.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using Reply = LoopbackHttpServer::Reply;

// A small picture with a marked pixel, as PNG or JPEG bytes.
std::string Picture(bool jpeg = false) {
    // One black pixel in the corner (3, 1) of a light grey picture lets a test recognise it after
    // a download or a cache read. The texture is only needed for encoding and is destroyed before
    // the bytes are returned.
    auto* t = new Texture2D(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) t->SetPixel32(x, y, Color32{200, 200, 200, 255});
    t->SetPixel32(3, 1, Color32{0, 0, 0, 255});
    std::string bytes = jpeg ? t->EncodeToJPG(100) : t->EncodeToPNG();
    Object::DestroyImmediate(t);
    return bytes;
}

class AsyncImageDownloadTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Done at both ends of a test, so that requests of one test do not run on into another.
        HttpClient::Reset();
        // Set before a test first asks for the loader, whose ImageCache folder lies under the data
        // path.
        Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
        // Two routes give a real picture, one in each format. The other two fail in different
        // ways: a 404 status, and a body that is no image.
        server.Route("/a.jpg", [](const auto&) { return Reply::Text(Picture(true)); });
        server.Route("/b.png", [](const auto&) { return Reply::Text(Picture()); });
        server.Route("/gone.png", [](const auto&) { return Reply::Text("", 404, "Not Found"); });
        server.Route("/text.png", [](const auto&) { return Reply::Text("<html>not an image</html>"); });
    }
    void TearDown() override {
        HttpClient::Reset();
        test::EngineTest::TearDown();
    }
    Image* NewImage(const std::string& name = "img") {
        return SceneObject::Create(name, true)->AddComponent<Image>();
    }
    // The sprite is null until the loader sets it, so tests assert this result before they use
    // img->sprite().
    bool UntilSprite(Image* img) {
        return LoopbackHttpServer::StepUntil([&] { return img->sprite() != nullptr; });
    }
    // Lets every download of the moment end.
    void Settle() {
        LoopbackHttpServer::StepUntil([] { return HttpClient::ActiveCount() == 0; });
        // The extra frames let the loader act on a transfer that has just ended, before a test
        // looks at what it left behind.
        Frames(2);
    }
    // A fresh run: the loader and its memory cache are gone, the files stay.
    static void NewRun() { Object::DestroyImmediate(AsyncImageDownload::Instance()->gameObject()); }

    test::TempDir dir;
    LoopbackHttpServer server;
};

// The reference walk over UTF-16 code units, to check the text is read as UTF-16.
int32_t HashOfUnits(const std::vector<uint16_t>& units) {
    // Units at even positions go into a, those at odd positions into b, and unsigned arithmetic
    // wraps. For "abc", a takes 'a' and 'c' and ends at 5860903, b takes 'b' and ends at 177607,
    // and the sum wraps to 1099313834. The final cast makes results from 2^31 upwards negative.
    uint32_t a = 5381, b = 5381;
    for (size_t i = 0; i < units.size(); ++i) (i % 2 ? b : a) = ((i % 2 ? b : a) * 33u) ^ units[i];
    return static_cast<int32_t>(a + b * 1566083941u);
}

TEST(AsyncImageDownloadHash, IsTheHashOfTheUtf16CodeUnits) {
    // Fixed numbers pin the hash itself, since cache files are named by it; the cases below only
    // compare two implementations. The empty text leaves both halves at 5381.
    EXPECT_EQ(AsyncImageDownload::ImageHash("abc"), 1099313834);
    EXPECT_EQ(AsyncImageDownload::ImageHash(""), 371857150);
    // Each text is paired with the units it must be read as. The last one ends in the first two
    // bytes of a three-byte character, which count as one 0xFFFD, not two. The literal "a\xff" is
    // split from "b" because b would otherwise be read as another hex digit.
    struct Case {
        std::string utf8;
        std::vector<uint16_t> units;
    } cases[] = {
        {"a", {'a'}},
        {"\xe4\xb8\xad\xe6\x96\x87", {0x4E2D, 0x6587}},  // two characters of the BMP
        {"x\xf0\x9f\x98\x80", {'x', 0xD83D, 0xDE00}},    // a surrogate pair
        {"a\xff"
         "b",
         {'a', 0xFFFD, 'b'}},  // a broken byte
        {"http://h/p?q=\xe4\xb8", {'h', 't', 't', 'p', ':', '/', '/', 'h', '/', 'p', '?', 'q', '=', 0xFFFD}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsyncImageDownload::ImageHash(c.utf8), HashOfUnits(c.units)) << c.utf8;
}

TEST_F(AsyncImageDownloadTest, ACachedImageIsShownWithoutTheNetwork) {
    const std::string url = "http://img.test/1.png";
    EXPECT_EQ(AsyncImageDownload::ImageHash(url), -937643264);
    AsyncImageDownload* loader = AsyncImageDownload::Instance();
    // The name is appended straight to path(), which therefore ends in a slash, and the minus sign
    // is part of the name.
    ASSERT_EQ(loader->CacheFile(-937643264), loader->path() + "-937643264.txt");
    auto* t = new Texture2D(3, 2);
    t->SetPixel32(2, 1, Color32{1, 2, 3, 255});
    // The file holds PNG data in spite of its .txt ending, and it is in place before the request
    // is made.
    ASSERT_TRUE(FileUtil::WriteAll(loader->CacheFile(-937643264), t->EncodeToPNG()));
    Image* img = NewImage();
    loader->SetAsyncImage(url, img);
    // A file is read at once: no request is ever made for that host.
    ASSERT_EQ(HttpClient::ActiveCount(), 0u);
    ASSERT_TRUE(UntilSprite(img));
    EXPECT_EQ(HttpClient::ActiveCount(), 0u);
    Sprite* s = img->sprite();
    EXPECT_EQ(s->texture()->width(), 3);
    EXPECT_EQ(s->texture()->height(), 2);
    EXPECT_EQ(s->rect(), Rect(0, 0, 3, 2));
    EXPECT_EQ(s->pivot(), Vector2(0, 0));
    EXPECT_EQ(s->texture()->GetPixel32(2, 1), (Color32{1, 2, 3, 255}));
    // The memory cache holds the very sprite that the image shows, not a second one.
    EXPECT_EQ(loader->Cached(-937643264), s);
}

TEST_F(AsyncImageDownloadTest, ADownloadIsShownCachedInMemoryAndWrittenAsPng) {
    const std::string url = server.Url("/a.jpg");
    AsyncImageDownload* loader = AsyncImageDownload::Instance();
    EXPECT_EQ(loader->gameObject()->GetName(), "AsyncImageDownload");
    EXPECT_TRUE(loader->gameObject()->IsKeptAcrossLoads());
    EXPECT_EQ(loader->path(), (dir.path() / "data").string() + "/ImageCache/");
    EXPECT_TRUE(std::filesystem::is_directory(loader->path()));

    Image* img = NewImage();
    loader->SetAsyncImage(url, img);
    ASSERT_TRUE(UntilSprite(img));
    Sprite* s = img->sprite();
    EXPECT_EQ(s->texture()->width(), 4);
    EXPECT_EQ(s->texture()->height(), 2);
    EXPECT_EQ(s->rect(), Rect(0, 0, 4, 2));
    EXPECT_EQ(s->pivot(), Vector2(0, 0));

    const int32_t hash = AsyncImageDownload::ImageHash(url);
    const std::string file = loader->path() + std::to_string(hash) + ".txt";
    EXPECT_EQ(loader->CacheFile(hash), file);
    std::optional<std::string> stored = FileUtil::ReadAll(file);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->substr(0, 8), "\x89PNG\r\n\x1a\n");  // re-encoded, not the JPEG as received
    std::optional<ImageCodec::Image> decoded = ImageCodec::Decode(*stored);
    ASSERT_TRUE(decoded);
    // Compared with the sprite's own texture and not with the colours of Picture, because JPEG may
    // change them while PNG keeps pixels exactly.
    EXPECT_EQ(decoded->pixels, s->texture()->pixels());

    // The same URL again: from memory, at once, without the network.
    Image* other = NewImage("other");
    // No frame is stepped before the check, so the sprite must be set within the call itself.
    // Settle then gives a mistaken second request time to reach the server before the count is
    // read.
    loader->SetAsyncImage(url, other);
    EXPECT_EQ(other->sprite(), s);
    Settle();
    EXPECT_EQ(server.CountFor("/a.jpg"), 1u);
}

TEST_F(AsyncImageDownloadTest, ALaterRunLoadsTheCacheFileInsteadOfDownloading) {
    const std::string url = server.Url("/b.png");
    Image* img = NewImage();
    AsyncImageDownload::Instance()->SetAsyncImage(url, img);
    ASSERT_TRUE(UntilSprite(img));
    // Copied by value before NewRun, so the comparison does not depend on the first loader's
    // sprite still being there.
    Color32 marked = img->sprite()->texture()->GetPixel32(3, 1);

    NewRun();
    AsyncImageDownload* loader = AsyncImageDownload::Instance();
    EXPECT_EQ(loader->CachedCount(), 0u);
    Image* again = NewImage("again");
    loader->SetAsyncImage(url, again);
    ASSERT_TRUE(UntilSprite(again));
    EXPECT_EQ(again->sprite()->texture()->GetPixel32(3, 1), marked);
    EXPECT_EQ(loader->CachedCount(), 1u);
    // The one request is that of the first run, so the second picture came from the file.
    EXPECT_EQ(server.CountFor("/b.png"), 1u);
}

TEST_F(AsyncImageDownloadTest, ANegativeHashNamesItsFileWithAMinusSign) {
    // The hash is of the whole URL: find a query whose URL hashes below zero.
    std::string url;
    // Changes the query until the hash is negative; the server still answers with /b.png.
    for (int i = 0; url.empty(); ++i) {
        std::string u = server.Url("/b.png?v=" + std::to_string(i));
        if (AsyncImageDownload::ImageHash(u) < 0) url = u;
    }
    Image* img = NewImage();
    AsyncImageDownload* loader = AsyncImageDownload::Instance();
    loader->SetAsyncImage(url, img);
    ASSERT_TRUE(UntilSprite(img));
    const std::string name = std::to_string(AsyncImageDownload::ImageHash(url)) + ".txt";
    EXPECT_EQ(name[0], '-');
    EXPECT_TRUE(FileUtil::Exists(loader->path() + name));
}

TEST_F(AsyncImageDownloadTest, TwoImmediateRequestsDownloadTwice) {
    const std::string url = server.Url("/b.png");
    Image* a = NewImage("a");
    Image* b = NewImage("b");
    // The second request starts before the first has left anything in memory or on disk, so it
    // downloads as well. Both results have the same hash and share one cache entry.
    AsyncImageDownload::Instance()->SetAsyncImage(url, a);
    AsyncImageDownload::Instance()->SetAsyncImage(url, b);
    ASSERT_TRUE(UntilSprite(a));
    ASSERT_TRUE(UntilSprite(b));
    EXPECT_EQ(server.CountFor("/b.png"), 2u);
    EXPECT_EQ(AsyncImageDownload::Instance()->CachedCount(), 1u);
}

TEST_F(AsyncImageDownloadTest, FailuresAndVanishedImagesLeaveNothingCached) {
    struct Case {
        const char* path;
        bool destroyImage;
    } cases[] = {{"/gone.png", false}, {"/text.png", false}, {"/b.png", true}};
    for (const Case& c : cases) {
        // A new loader for each case, so that CachedCount speaks of this case alone.
        NewRun();
        AsyncImageDownload* loader = AsyncImageDownload::Instance();
        const std::string url = server.Url(c.path);
        Image* img = NewImage();
        loader->SetAsyncImage(url, img);
        // The image goes while its download is still under way. img is dangling from here on,
        // which is why its sprite is checked only in the other cases.
        if (c.destroyImage) Object::DestroyImmediate(img->gameObject());
        Settle();
        if (!c.destroyImage) {
            EXPECT_EQ(img->sprite(), nullptr) << c.path;
        }
        EXPECT_EQ(loader->CachedCount(), 0u) << c.path;
        EXPECT_FALSE(FileUtil::Exists(loader->CacheFile(AsyncImageDownload::ImageHash(url)))) << c.path;
    }
    // The next request for a failed URL downloads again.
    Image* img = NewImage();
    AsyncImageDownload::Instance()->SetAsyncImage(server.Url("/gone.png"), img);
    Settle();
    // One request came from the loop and one from here: the failure was not remembered.
    EXPECT_EQ(server.CountFor("/gone.png"), 2u);
}

TEST_F(AsyncImageDownloadTest, ACacheFileThatHoldsNoImageIsDownloadedAgain) {
    const std::string url = server.Url("/b.png");
    AsyncImageDownload* loader = AsyncImageDownload::Instance();
    const std::string file = loader->CacheFile(AsyncImageDownload::ImageHash(url));
    // Written before the request, so the loader meets a file with the right name that cannot be
    // decoded.
    ASSERT_TRUE(FileUtil::WriteAll(file, "damaged"));
    Image* img = NewImage();
    loader->SetAsyncImage(url, img);
    ASSERT_TRUE(UntilSprite(img));
    EXPECT_EQ(server.CountFor("/b.png"), 1u);
    // The download has also replaced the damaged file, so a later run can read it.
    EXPECT_TRUE(ImageCodec::Decode(*FileUtil::ReadAll(file)));
}

}  // namespace
}  // namespace gh
