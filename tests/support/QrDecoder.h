#pragma once
// A small QR-code reader for tests: reads back what a picture of a code says, independently of the
// encoder that drew it. It takes a clean picture (axis-aligned, square modules of a whole number of
// pixels, dark on light) of a code of versions 1 to 5 at error-correction level L in byte mode, and
// reads it the way a scanner holds it: finder patterns top-left, top-right and bottom-left.
#include <functional>
#include <optional>
#include <string>

namespace gh::test {

// `dark(x, y)`: whether the pixel x from the left, y from the top is dark, in a picture of
// `width` × `height` pixels. None (with the reason in `error`) when no such code is found.
std::optional<std::string> DecodeQr(int width, int height, const std::function<bool(int x, int y)>& dark,
                                    std::string* error = nullptr);

}  // namespace gh::test
