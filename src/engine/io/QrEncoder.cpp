/*
 * Turns text into a QR module matrix with libqrencode and can paint that matrix into a pixel
 * picture. Render calls Encode and passes its failure on, then scales each module to a square of
 * whole pixels and centres the result.
 */
#include "engine/io/QrEncoder.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gh {

std::optional<QrEncoder::Matrix> QrEncoder::Encode(std::string_view text, std::string* error) {
    if (text.empty()) {
        if (error) *error = "an empty text has no QR code";
        return std::nullopt;
    }
    // errno is cleared first so that the value read after a failure comes from this call.
    errno = 0;
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_L);
    if (!code) {
        if (error) *error = errno == ERANGE ? "the text is too long for a QR code" : std::strerror(errno);
        return std::nullopt;
    }
    Matrix m;
    m.size = code->width;
    m.dark.resize(static_cast<size_t>(m.size) * m.size);
    // libqrencode keeps a module's colour in the lowest bit of its byte; the other bits describe
    // its role and are masked off.
    for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return m;
}

std::optional<QrEncoder::Picture> QrEncoder::Render(std::string_view text, int width, int height, int margin,
                                                    std::string* error) {
    std::optional<Matrix> m = Encode(text, error);
    if (!m) return std::nullopt;
    margin = std::max(margin, 0);
    const int modules = m->size + 2 * margin;
    Picture p;
    // Each side has at least one pixel per module, so `scale` below is never 0.
    p.width = std::max(width, modules);
    p.height = std::max(height, modules);
    // For 21 modules, a margin of 4 and a 100x100 picture, 29 modules get 3 pixels each, 87 in
    // all. The 13 left over put 6 on the left and top and 7 on the right and bottom.
    const int scale = std::min(p.width / modules, p.height / modules);
    const int left = (p.width - modules * scale) / 2;
    const int top = (p.height - modules * scale) / 2;
    p.pixels.assign(static_cast<size_t>(p.width) * p.height, Color32{255, 255, 255, 255});
    for (int y = 0; y < m->size; ++y)
        for (int x = 0; x < m->size; ++x) {
            if (!m->IsDark(x, y)) continue;
            const int px = left + (x + margin) * scale;
            const int pyTop = top + (y + margin) * scale;
            for (int dy = 0; dy < scale; ++dy) {
                // Row pyTop + dy from the top is row height - 1 - (pyTop + dy) from the bottom.
                Color32* row = &p.pixels[static_cast<size_t>(p.height - 1 - (pyTop + dy)) * p.width];
                std::fill(row + px, row + px + scale, Color32{0, 0, 0, 255});
            }
        }
    return p;
}

}  // namespace gh
