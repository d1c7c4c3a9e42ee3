/*
 * Checks how WXHeadsMgr fills Image components with avatar sprites fetched over HTTP and with QR
 * codes drawn from text. The avatar tests run against a loopback server: a request is issued,
 * Settle steps until the client has no active request and runs two more frames, and then sprites,
 * cached entries and the server's request count are compared. The failing flag is shared with the
 * route's handler, so a test can switch the reply between requests. The QR tests wait for nothing,
 * since the sprite is there as soon as the call returns; they read its pixels back and decode
 * them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "assets/WXHeadsMgr.h"
#include "devserver/LoopbackHttpServer.h"
#include "engine/io/QrEncoder.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "support/QrDecoder.h"

namespace gh {
namespace {

using Reply = LoopbackHttpServer::Reply;

// The picture is encoded by the engine itself, so the reply body is a PNG it can decode again; the
// source texture is destroyed at once and the returned bytes do not depend on it.
std::string Avatar() {
    auto* t = new Texture2D(3, 3);
    std::string png = t->EncodeToPNG();
    Object::DestroyImmediate(t);
    return png;
}

class WXHeadsMgrTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        HttpClient::Reset();
        // The flag is captured by reference and read when a request is served, so a change affects
        // later requests without registering the route again.
        server.Route("/head.png", [&](const auto&) {
            return failing ? Reply::Text("", 503, "Service Unavailable") : Reply::Text(Avatar());
        });
    }
    void TearDown() override {
        HttpClient::Reset();
        test::EngineTest::TearDown();
    }
    Image* NewImage(const std::string& name = "img") {
        return SceneObject::Create(name, true)->AddComponent<Image>();
    }
    // The two frames after the last request ends give the engine time to act on the reply before a
    // test looks at the images.
    void Settle() {
        LoopbackHttpServer::StepUntil([] { return HttpClient::ActiveCount() == 0; });
        Frames(2);
    }

    LoopbackHttpServer server;
    bool failing = false;
};

TEST_F(WXHeadsMgrTest, IsASceneSingletonNamedAfterItself) {
    WXHeadsMgr* m = WXHeadsMgr::Instance();
    EXPECT_EQ(m->gameObject()->GetName(), "WXHeadsMgr");
    EXPECT_EQ(WXHeadsMgr::Instance(), m);
    EXPECT_FALSE(m->gameObject()->IsKeptAcrossLoads());
}

TEST_F(WXHeadsMgrTest, RequestsForOneUrlShareOneFetchAndOneSprite) {
    const std::string url = server.Url("/head.png");
    WXHeadsMgr* m = WXHeadsMgr::Instance();
    Image* a = NewImage("a");
    Image* b = NewImage("b");
    Image* gone = NewImage("gone");
    m->GetWXHead(url, a);
    m->GetWXHead(url, b);
    m->GetWXHead(url, gone);
    EXPECT_TRUE(m->IsLoading(url));
    // One of the three waiting images dies while the fetch is in flight; the reply must still
    // reach the other two.
    Object::DestroyImmediate(gone->gameObject());
    Settle();
    EXPECT_EQ(server.CountFor("/head.png"), 1u);
    ASSERT_NE(a->sprite(), nullptr);
    EXPECT_EQ(a->sprite(), b->sprite());
    EXPECT_EQ(a->sprite()->pivot(), Vector2(0, 0));
    EXPECT_EQ(a->sprite()->rect(), Rect(0, 0, 3, 3));
    EXPECT_FALSE(m->IsLoading(url));

    // Cached now: set at once.
    Image* c = NewImage("c");
    m->GetWXHead(url, c);
    EXPECT_EQ(c->sprite(), a->sprite());
    m->GetWXHead("", c);
    Settle();
    EXPECT_EQ(server.CountFor("/head.png"), 1u);
}

TEST_F(WXHeadsMgrTest, AFailedFetchLeavesTheImagesAsTheyWereAndTheNextRequestFetchesAgain) {
    server.Route("/missing.png", [](const auto&) { return Reply::Text("", 404, "Not Found"); });
    server.Route("/page.png", [](const auto&) { return Reply::Text("<html>no image</html>"); });
    WXHeadsMgr* m = WXHeadsMgr::Instance();
    Image* shown = NewImage("shown");
    // A QR code gives the image a sprite without any HTTP, so the loop can tell a picture left
    // alone from one that was cleared.
    m->SetShareQRTexture(std::string("earlier picture"), shown);
    Sprite* earlier = shown->sprite();
    // Two ways to fail: an error status, and a successful reply whose body is not an image.
    for (const char* path : {"/missing.png", "/page.png"}) {
        SCOPED_TRACE(path);
        const std::string url = server.Url(path);
        Image* empty = NewImage("empty");
        m->GetWXHead(url, shown);
        m->GetWXHead(url, empty);
        Settle();
        EXPECT_EQ(server.CountFor(path), 1u);
        EXPECT_EQ(shown->sprite(), earlier);
        EXPECT_EQ(empty->sprite(), nullptr);
        EXPECT_EQ(m->CachedHead(url), nullptr);
        EXPECT_FALSE(m->IsLoading(url)) << "the waiting images are let go";
        // Asking again must raise the count from 1 to 2, which shows that the failure itself was
        // not remembered.
        m->GetWXHead(url, empty);
        Settle();
        EXPECT_EQ(server.CountFor(path), 2u);
    }
    // A server that answers again: the next request shows the avatar.
    const std::string url = server.Url("/head.png");
    failing = true;
    m->GetWXHead(url, shown);
    // The failing request has to finish before the flag flips, or it could be answered with the
    // avatar.
    Settle();
    failing = false;
    m->GetWXHead(url, shown);
    Settle();
    EXPECT_NE(shown->sprite(), earlier);
    EXPECT_EQ(server.CountFor("/head.png"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(WXHeadsMgrTest, ClearCacheDestroysTheSpritesAndTheNextRequestFetchesAgain) {
    const std::string url = server.Url("/head.png");
    WXHeadsMgr* m = WXHeadsMgr::Instance();
    Image* img = NewImage();
    m->GetWXHead(url, img);
    Settle();
    Sprite* first = img->sprite();
    ASSERT_NE(first, nullptr);
    // The texture pointer is read now because the sprite is gone after ClearCache; the texture is
    // expected to outlive it, and the cached QR code to stay.
    Texture2D* texture = first->texture();
    m->SetShareQRTexture(std::string("qr"), NewImage("qr"));
    m->ClearCache();
    Frames(1);
    EXPECT_EQ(img->sprite(), nullptr);
    EXPECT_TRUE(texture->IsAlive());
    EXPECT_NE(m->CachedQR("qr"), nullptr);
    Image* again = NewImage("again");
    m->GetWXHead(url, again);
    Settle();
    EXPECT_NE(again->sprite(), nullptr);
    EXPECT_EQ(server.CountFor("/head.png"), 2u);
}

TEST_F(WXHeadsMgrTest, AManagerDestroyedWhileFetchingSetsNothingAndANewOneStartsEmpty) {
    const std::string url = server.Url("/head.png");
    WXHeadsMgr* m = WXHeadsMgr::Instance();
    Image* img = NewImage();
    m->GetWXHead(url, img);
    m->SetShareQRTexture(std::string("qr"), nullptr);
    // Destroyed with the request still open, so the reply arrives when there is no manager left to
    // hand it on.
    Object::DestroyImmediate(m->gameObject());
    Settle();
    EXPECT_EQ(img->sprite(), nullptr);
    WXHeadsMgr* fresh = WXHeadsMgr::Instance();
    EXPECT_EQ(fresh->CachedHead(url), nullptr);
    EXPECT_EQ(fresh->CachedQR("qr"), nullptr);
    EXPECT_FALSE(fresh->IsLoading(url));
}

TEST_F(WXHeadsMgrTest, AQRCodeIsDrawnUprightWithAOneModuleQuietZone) {
    // 34 bytes: version 3 at level L, 29 modules; with the margin 31 modules of 8 pixels, centred in
    // 256 pixels (4 pixels either side).
    const std::string text = "https://example.com/share?id=12345";
    std::optional<QrEncoder::Matrix> matrix = QrEncoder::Encode(text);
    ASSERT_TRUE(matrix);
    // A QR code of version v has 17 + 4v modules a side: version 3 gives 29, and the short text
    // below fits version 1 with 21.
    EXPECT_EQ(matrix->size, 29);
    EXPECT_EQ(QrEncoder::Encode("hello")->size, 21);

    Image* img = NewImage();
    WXHeadsMgr::Instance()->SetShareQRTexture(text, img);
    ASSERT_NE(img->sprite(), nullptr);
    Texture2D* t = img->sprite()->texture();
    ASSERT_EQ(t->width(), 256);
    ASSERT_EQ(t->height(), 256);
    EXPECT_EQ(img->sprite()->pivot(), Vector2(0, 0));
    // Texture rows count from the bottom: the top row of the code is row 255 - 12.
    auto dark = [&](int x, int yFromTop) {
        return t->GetPixel32(x, 255 - yFromTop) == Color32{0, 0, 0, 255};
    };
    auto white = [&](int x, int yFromTop) {
        return t->GetPixel32(x, 255 - yFromTop) == Color32{255, 255, 255, 255};
    };
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(white(i, 12)) << i;        // padding and quiet zone left of the code
        EXPECT_TRUE(white(12, i)) << i;        // and above it
        EXPECT_TRUE(white(255 - i, 12)) << i;  // right of it: 4 + 8 pixels
    }
    // Every module is 8 pixels; the code spans 29 modules from pixel 12.
    for (int x = 12; x < 12 + 7 * 8; ++x) EXPECT_TRUE(dark(x, 12)) << x;            // top-left finder
    EXPECT_TRUE(white(12 + 7 * 8, 12));                                             // its separator
    for (int x = 12 + 22 * 8; x < 12 + 29 * 8; ++x) EXPECT_TRUE(dark(x, 12)) << x;  // top-right finder
    for (int y = 12 + 22 * 8; y < 12 + 29 * 8; ++y) EXPECT_TRUE(dark(12, y)) << y;  // bottom-left finder
    // The code is 29 * 8 = 232 pixels wide, so x % 232 keeps every sample inside it; pixel column
    // x belongs to module x / 8, and one pixel row per module row is compared. For example, x =
    // 231 lands in module 28.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 29; ++y)
            ASSERT_EQ(dark(12 + x % 232, 12 + y * 8), matrix->IsDark((x % 232) / 8, y));
    // The bottom-right corner holds no finder (it would, were the picture upside down).
    bool finderRow = true;
    // Module row 28 starts at pixel 12 + 224 = 236 from the top; the flag stays true only if 56
    // pixels in a row are dark, as a finder's outer edge would be.
    for (int x = 12 + 22 * 8; x < 12 + 29 * 8; ++x) finderRow = finderRow && dark(x, 12 + 28 * 8);
    EXPECT_FALSE(finderRow);
}

TEST_F(WXHeadsMgrTest, AShareQRCodeReadsBackAsItsText) {
    WXHeadsMgr* m = WXHeadsMgr::Instance();
    for (const std::string text : {"hello", "https://example.com/share?id=12345", "分享 中文"}) {
        SCOPED_TRACE(text);
        Image* img = NewImage();
        m->SetShareQRTexture(text, img);
        ASSERT_NE(img->sprite(), nullptr);
        Texture2D* t = img->sprite()->texture();
        ASSERT_EQ(t->width(), 256);
        ASSERT_EQ(t->height(), 256);
        EXPECT_EQ(img->sprite()->pivot(), Vector2(0, 0));
        EXPECT_EQ(img->sprite()->rect(), Rect(0, 0, 256, 256));
        // With pure black and pure white as the two permitted colours, the decoder below can
        // decide on the red channel alone.
        for (const Color32& c : t->pixels())
            ASSERT_TRUE(c == (Color32{0, 0, 0, 255}) || c == (Color32{255, 255, 255, 255}));
        // Read as a scanner sees the picture: texture rows count from the bottom.
        std::string why;
        std::optional<std::string> read = test::DecodeQr(
            256, 256, [&](int x, int y) { return t->GetPixel32(x, 255 - y).r == 0; }, &why);
        EXPECT_EQ(read, text) << why;
        // A second call gives the very same sprite.
        Image* again = NewImage("again");
        m->SetShareQRTexture(text, again);
        EXPECT_EQ(again->sprite(), img->sprite());
    }
}

TEST_F(WXHeadsMgrTest, QRCodesAreRenderedOncePerTextAndBadTextsSetNothing) {
    WXHeadsMgr* m = WXHeadsMgr::Instance();
    Image* a = NewImage("a");
    Image* b = NewImage("b");
    m->SetShareQRTexture(std::string("same"), a);
    m->SetShareQRTexture(std::string("same"), b);
    EXPECT_EQ(a->sprite(), b->sprite());
    m->SetShareQRTexture(std::string("different"), b);
    EXPECT_NE(a->sprite(), b->sprite());

    Sprite* before = a->sprite();
    m->SetShareQRTexture(std::nullopt, a);
    EXPECT_EQ(a->sprite(), before);
    // No code for an empty text or one beyond the largest code's capacity: nothing set, nothing raised.
    EXPECT_NO_THROW(m->SetShareQRTexture(std::string(""), a));
    // The largest QR code, version 40 at level L, holds 2953 bytes in byte mode, so 3000 cannot
    // fit.
    EXPECT_NO_THROW(m->SetShareQRTexture(std::string(3000, 'a'), a));
    EXPECT_EQ(a->sprite(), before);
    EXPECT_EQ(m->CachedQR(""), nullptr);
}

}  // namespace
}  // namespace gh
