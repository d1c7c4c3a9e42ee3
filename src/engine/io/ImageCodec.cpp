/*
 * Converts between PNG or JPEG bytes and RGBA pixels through the stb libraries. Decoding first
 * reads the header through ReadSize and checks the bounds, then lets stb unpack the pixels.
 * Encoding checks the arguments first and returns an empty string on refusal or failure. Both
 * directions reverse the row order, since the pixels run bottom-up and the files top-down.
 */
#include "engine/io/ImageCodec.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace gh {

static_assert(sizeof(Color32) == 4, "pixels are copied as packed RGBA bytes");

namespace {

// stb hands over the encoded file in pieces, so each call appends to the string passed as
// `context`.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Top-down RGBA rows, as the encoders want them.
std::vector<unsigned char> TopDown(int width, int height, const std::vector<Color32>& pixels) {
    std::vector<unsigned char> rows(static_cast<size_t>(width) * height * 4);
    size_t rowBytes = static_cast<size_t>(width) * 4;
    // Row y goes to row height - 1 - y: with a height of 3, row 0 lands in row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + rowBytes * (height - 1 - y), pixels.data() + static_cast<size_t>(y) * width,
                    rowBytes);
    return rows;
}

// The exact pixel count matters because TopDown copies width * height pixels without checking
// again.
bool Encodable(int width, int height, const std::vector<Color32>& pixels) {
    return width > 0 && height > 0 && width <= ImageCodec::kMaxSide && height <= ImageCodec::kMaxSide &&
           pixels.size() == static_cast<size_t>(width) * height;
}

}  // namespace

bool ImageCodec::ReadSize(std::string_view bytes, int* width, int* height) {
    // The signature test reads 8 bytes, and stb takes the length as an int.
    if (bytes.size() < 8 || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
    // Only the two formats of our archives: stb would also take BMP, GIF, PSD and others.
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static const unsigned char kJpeg[3] = {0xFF, 0xD8, 0xFF};
    if (std::memcmp(bytes.data(), kPng, 8) != 0 && std::memcmp(bytes.data(), kJpeg, 3) != 0) return false;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &w, &h, &comp))
        return false;
    *width = w;
    *height = h;
    return true;
}

std::optional<ImageCodec::Image> ImageCodec::Decode(std::string_view bytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Image> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    int w = 0, h = 0;
    if (!ReadSize(bytes, &w, &h)) return fail("not a PNG or JPEG image");
    // The product is taken in 64 bits. Both bounds count: 8192x8192 passes the side limit but has
    // 67108864 pixels, over the 16777216 allowed.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t{w} * h > kMaxPixels)
        return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large");
    int comp = 0;
    // The final 4 makes stb deliver four channels whatever the file holds; `comp` receives the
    // file's own channel count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!data)
        return fail(std::string("damaged image: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h);
    size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(img.pixels.data() + static_cast<size_t>(h - 1 - y) * w, data + rowBytes * y, rowBytes);
    // The buffer belongs to stb and is released once its rows are copied.
    stbi_image_free(data);
    return img;
}

std::string ImageCodec::EncodePNG(int width, int height, const std::vector<Color32>& pixels) {
    std::string out;
    if (!Encodable(width, height, pixels)) return out;
    std::vector<unsigned char> rows = TopDown(width, height, pixels);
    // The last argument is the distance between rows in bytes. A failed encode may have appended
    // some output already, so it is cleared.
    if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, rows.data(), width * 4)) out.clear();
    return out;
}

std::string ImageCodec::EncodeJPG(int width, int height, const std::vector<Color32>& pixels, int quality) {
    std::string out;
    if (!Encodable(width, height, pixels)) return out;
    std::vector<unsigned char> rows = TopDown(width, height, pixels);
    if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, rows.data(),
                                std::clamp(quality, 1, 100)))
        out.clear();
    return out;
}

}  // namespace gh
