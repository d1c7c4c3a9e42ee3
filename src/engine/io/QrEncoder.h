#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace gh {

// QR codes (libqrencode): the text's UTF-8 bytes in byte mode, error correction level L, the
// smallest version that holds them.
class QrEncoder {
public:
    // The module matrix: `size` × `size` dark flags, row by row from the top.
    struct Matrix {
        int size = 0;
        std::vector<bool> dark;
        bool IsDark(int x, int y) const { return dark[static_cast<size_t>(y) * size + x]; }
    };

    // None (with the reason in `error`) for an empty text or one too long for any version.
    static std::optional<Matrix> Encode(std::string_view text, std::string* error = nullptr);

    // The code drawn into a width × height picture: a quiet zone of `margin` modules around it, each
    // module a square of the largest whole number of pixels that fits, the rest split evenly on both
    // sides; dark modules black, the rest white. Pixels run in texture order (rows from the bottom
    // up), so the code reads upright in a texture. The picture grows when the code with its margin has
    // more modules than pixels.
    struct Picture {
        int width = 0, height = 0;
        std::vector<Color32> pixels;
    };
    static std::optional<Picture> Render(std::string_view text, int width, int height, int margin,
                                         std::string* error = nullptr);
};

}  // namespace gh
