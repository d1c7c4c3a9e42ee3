#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace gh {

// PNG and JPEG to RGBA pixels and back. Pixels run in rows from the bottom up, as textures keep
// them; the files store them top-down.
class ImageCodec {
public:
    // Larger images are refused before any pixel memory is taken (the size comes from the file's
    // header): at most kMaxSide pixels a side and kMaxPixels in all (64 MiB of RGBA).
    static constexpr int kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

    struct Image {
        int width = 0, height = 0;
        std::vector<Color32> pixels;
    };

    // A PNG or JPEG, recognised by its bytes. None (with `error`) for anything else, a damaged file or
    // one larger than the bounds above.
    static std::optional<Image> Decode(std::string_view bytes, std::string* error = nullptr);
    // Width and height from the header only; false when the bytes are not an image we read.
    static bool ReadSize(std::string_view bytes, int* width, int* height);

    // Empty for an empty image or pixels that do not match the size.
    static std::string EncodePNG(int width, int height, const std::vector<Color32>& pixels);
    // `quality` 1..100 (clamped); JPEG keeps no alpha.
    static std::string EncodeJPG(int width, int height, const std::vector<Color32>& pixels, int quality = 75);
};

}  // namespace gh
