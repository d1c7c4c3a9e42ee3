#pragma once
#include <algorithm>

#include "engine/render/Texture2D.h"

namespace gh {

// A texture cameras render into: a pixel buffer of its size (RGBA, bottom row first) with a depth
// buffer of `depth` bits (0, 16 or 24). Materials take it wherever they take a texture. Sides are
// kept within 0..kMaxSize pixels (sizes come from templates), like decoded images.
class RenderTexture : public Texture2D {
    GH_OBJECT(RenderTexture, Texture2D)
public:
    static constexpr int kMaxSize = 8192;

    RenderTexture(int width, int height, int depthBits)
        : Texture2D(std::clamp(width, 0, kMaxSize), std::clamp(height, 0, kMaxSize)), m_depth(depthBits) {}

    int depth() const { return m_depth; }
    bool isPowerOfTwo = false;

    // Every pixel set to `c`.
    void Clear(Color c);

private:
    int m_depth;
};

}  // namespace gh
