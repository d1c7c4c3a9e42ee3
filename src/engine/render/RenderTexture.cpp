/*
 * Fills the whole pixel buffer with one colour, converted to Color32 once.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace gh {

void RenderTexture::Clear(Color c) {
    std::fill(pixels().begin(), pixels().end(), Color32::From(c));
}

}  // namespace gh
