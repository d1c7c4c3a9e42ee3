/*
 * Holds pixels in memory, row by row, and converts them from and to image files through
 * ImageCodec. Reads outside the texture clamp to the nearest edge pixel, while writes outside are
 * ignored. For RGB24, Resize, SetPixel32 and SetPixels32 store alpha as 255, so reading needs no
 * check of the format.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "engine/io/ImageCodec.h"

namespace gh {

// Discards the old pixels rather than scaling or cropping them; a negative side counts as 0.
void Texture2D::Resize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    const uint8_t alpha = m_format == TextureFormat::RGB24 ? 255 : 0;
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, Color32(0, 0, 0, alpha));
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Must come before the clamps, whose upper bound would be -1 on an empty texture.
    if (m_width == 0 || m_height == 0) return {};
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    if (m_format == TextureFormat::RGB24) c.a = 255;
    m_pixels[static_cast<size_t>(y) * m_width + x] = c;
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
    // The count must match width x height exactly, otherwise the texture stays as it was.
    if (pixels.size() != m_pixels.size()) return;
    if (m_format == TextureFormat::RGB24)
        for (Color32& c : pixels) c.a = 255;
    m_pixels = std::move(pixels);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (m_width == 0 || m_height == 0) return Color::clear();
    // Pixel centres lie at half steps. With width 4, u = 0.5 gives x = 1.5, an even mix of columns
    // 1 and 2. At u = 0, x is -0.5 and floor gives -1, which GetPixel clamps to column 0, so the
    // edge colour holds.
    float x = u * m_width - 0.5f, y = v * m_height - 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    Color a = GetPixel(x0, y0), b = GetPixel(x0 + 1, y0), c = GetPixel(x0, y0 + 1),
          d = GetPixel(x0 + 1, y0 + 1);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}

bool Texture2D::LoadImage(std::string_view bytes, std::string* error) {
    // Decoded into a local first, so a failure leaves the members untouched.
    std::optional<ImageCodec::Image> img = ImageCodec::Decode(bytes, error);
    if (!img) return false;
    m_width = img->width;
    m_height = img->height;
    m_format = TextureFormat::RGBA32;
    m_pixels = std::move(img->pixels);
    return true;
}

Texture2D* Texture2D::FromImage(std::string_view bytes, std::string name, std::string* error) {
    std::optional<ImageCodec::Image> img = ImageCodec::Decode(bytes, error);
    if (!img) return nullptr;
    auto* t = new Texture2D();
    t->m_width = img->width;
    t->m_height = img->height;
    t->m_pixels = std::move(img->pixels);
    t->SetName(std::move(name));
    return t;
}

std::string Texture2D::EncodeToPNG() const {
    return ImageCodec::EncodePNG(m_width, m_height, m_pixels);
}

std::string Texture2D::EncodeToJPG(int quality) const {
    return ImageCodec::EncodeJPG(m_width, m_height, m_pixels, quality);
}

}  // namespace gh
