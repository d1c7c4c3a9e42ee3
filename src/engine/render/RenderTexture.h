#pragma once
#include "engine/render/HideFlags.h"
#include "engine/render/Texture2D.h"

namespace gh {

// A texture cameras render into: a pixel buffer of its size (RGBA, bottom row first) with a depth
// buffer of `depth` bits (0, 16 or 24). Materials take it wherever they take a texture.
class RenderTexture : public Texture2D {
    GH_OBJECT(RenderTexture, Texture2D)
public:
    RenderTexture(int width, int height, int depthBits) : Texture2D(width, height), m_depth(depthBits) {}

    int depth() const { return m_depth; }
    bool isPowerOfTwo = false;
    HideFlags hideFlags = HideFlags::None;

    // Every pixel set to `c`.
    void Clear(Color c);

private:
    int m_depth;
};

}  // namespace gh
