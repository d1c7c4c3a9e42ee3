#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdint>
#include <cstdlib>

#include "engine/io/ImageCodec.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// Each pixel tells where it is: (x, y) in red and green, so any flip or shift shows.
Texture2D* Gradient(int w, int h) {
    auto* t = new Texture2D(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, Color32(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 99, 200));
    return t;
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A PNG whose header claims a size; no pixel data follows.
std::string PngHeader(uint32_t w, uint32_t h) {
    std::string ihdr = "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + ihdr + Be32(Crc32(ihdr));
}

class ImageCodecTest : public test::EngineTest {};

TEST_F(ImageCodecTest, PngRoundTripKeepsPixelsAndStoresTopRowFirst) {
    Texture2D* src = Gradient(5, 3);
    std::string png = src->EncodeToPNG();
    ASSERT_FALSE(png.empty());

    // The file's first pixel is the texture's top-left one: textures count rows from the bottom.
    int w = 0, h = 0, comp = 0;
    stbi_uc* raw = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                         static_cast<int>(png.size()), &w, &h, &comp, 4);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 20);  // y = 2, the top row
    stbi_image_free(raw);

    auto* back = new Texture2D();
    ASSERT_TRUE(back->LoadImage(png));
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->pixels(), src->pixels());
}

TEST_F(ImageCodecTest, JpegRoundTripKeepsSizeAndRoughColour) {
    auto* src = new Texture2D(16, 8);
    for (auto& p : src->pixels()) p = Color32(200, 40, 90, 255);
    std::string jpg = src->EncodeToJPG(90);
    ASSERT_FALSE(jpg.empty());
    Texture2D* back = Texture2D::FromImage(jpg, "photo");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "photo");
    EXPECT_EQ(back->width(), 16);
    EXPECT_EQ(back->height(), 8);
    Color32 c = back->GetPixel32(3, 3);
    EXPECT_NEAR(c.r, 200, 6);
    EXPECT_NEAR(c.g, 40, 6);
    EXPECT_NEAR(c.b, 90, 6);
    EXPECT_EQ(c.a, 255);
}

TEST_F(ImageCodecTest, RefusesWhatIsNoReadableImage) {
    Texture2D* good = Gradient(4, 4);
    std::string png = good->EncodeToPNG();
    std::string bmp = "BM" + std::string(60, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a PNG"},
        {"text", "hello, this is no image", "not a PNG"},
        {"another format stb reads", bmp, "not a PNG"},
        {"truncated PNG", png.substr(0, png.size() / 2), "damaged"},
        {"PNG wider than allowed", PngHeader(ImageCodec::kMaxSide + 1, 4), "too large"},
        {"PNG of more pixels than allowed", PngHeader(ImageCodec::kMaxSide, ImageCodec::kMaxSide),
         "too large"},
        {"PNG of a huge declared area", PngHeader(1u << 20, 1u << 20), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ImageCodec::Decode(c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A failed load leaves the texture as it was.
        auto* t = Gradient(2, 2);
        std::vector<Color32> before = t->pixels();
        EXPECT_FALSE(t->LoadImage(c.bytes));
        EXPECT_EQ(t->width(), 2);
        EXPECT_EQ(t->pixels(), before);
    }
}

TEST_F(ImageCodecTest, EncodingAnEmptyTextureGivesNothing) {
    auto* t = new Texture2D();
    EXPECT_TRUE(t->EncodeToPNG().empty());
    EXPECT_TRUE(t->EncodeToJPG().empty());
}

}  // namespace
}  // namespace gh
