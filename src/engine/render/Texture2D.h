#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/object/Object.h"

namespace gh {

// How a texture keeps its pixels: RGBA32 with alpha, RGB24 without (its pixels always read opaque).
enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

// A texture as pixel data: RGBA, 8 bits a channel, rows from the bottom up (pixel (0,0) is the
// bottom-left one, as texture coordinates count).
class Texture2D : public Object {
    GH_OBJECT(Texture2D, Object)
public:
    Texture2D() = default;
    Texture2D(int width, int height) { Resize(width, height); }
    // An RGB24 texture starts opaque black, an RGBA32 one transparent black.
    Texture2D(int width, int height, TextureFormat format) : m_format(format) { Resize(width, height); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    TextureFormat format() const { return m_format; }
    void Resize(int width, int height);

    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 c);
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    void SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::From(c)); }
    // Bilinear sample at texture coordinates (0..1).
    Color GetPixelBilinear(float u, float v) const;

    const std::vector<Color32>& pixels() const { return m_pixels; }
    std::vector<Color32>& pixels() { return m_pixels; }
    void SetPixels32(std::vector<Color32> pixels);

    // Replaces size and pixels with a PNG or JPEG image (the format becomes RGBA32). On failure the
    // texture keeps what it had and the reason goes to `error`.
    bool LoadImage(std::string_view bytes, std::string* error = nullptr);
    // A new texture of the image, named `name`; null (with `error`) when the bytes are no image.
    static Texture2D* FromImage(std::string_view bytes, std::string name, std::string* error = nullptr);
    // Empty for an empty texture.
    std::string EncodeToPNG() const;
    std::string EncodeToJPG(int quality = 75) const;

private:
    int m_width = 0, m_height = 0;
    TextureFormat m_format = TextureFormat::RGBA32;
    std::vector<Color32> m_pixels;
};

}  // namespace gh
