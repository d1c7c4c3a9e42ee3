/*
 * Reads a QR code through a pixel predicate, each stage resting on the one before: the first dark
 * row gives the module size and the version, the format bits give the mask, and a zigzag walk over
 * the data modules gives the bits of the text. The error-correction codewords are collected but
 * not used, so a misread data module is not repaired.
 */
#include "support/QrDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace gh::test {

namespace {

// The 15 format bits of an error-correction level and mask (BCH(15,5), then the fixed mask).
int FormatBits(int data) {
    // Polynomial division: each step clears the highest bit still set, down to bit 10, which
    // leaves a 10-bit remainder. Data 8 (level 1, mask 0) starts as 0x2000, leaves 0x3D6, and
    // gives 0x23D6 ^ 0x5412 = 0x77C4.
    int code = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (code & (1 << bit)) code ^= 0x537 << (bit - 10);
    return ((data << 10) | code) ^ 0x5412;
}

// Whether the mask flips the module at row i, column j, both counted from 0. The default case is
// mask 7, as the caller passes three bits.
bool Masked(int mask, int i, int j) {
    switch (mask) {
        case 0:
            return (i + j) % 2 == 0;
        case 1:
            return i % 2 == 0;
        case 2:
            return j % 3 == 0;
        case 3:
            return (i + j) % 3 == 0;
        case 4:
            return (i / 2 + j / 3) % 2 == 0;
        case 5:
            return (i * j) % 2 + (i * j) % 3 == 0;
        case 6:
            return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default:
            return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

}  // namespace

std::optional<std::string> DecodeQr(int width, int height, const std::function<bool(int x, int y)>& dark,
                                    std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The top-left corner of the top-left finder: the first dark pixel from the top.
    int x0 = -1, y0 = -1;
    for (int y = 0; y < height && y0 < 0; ++y)
        for (int x = 0; x < width; ++x)
            if (dark(x, y)) {
                x0 = x;
                y0 = y;
                break;
            }
    if (y0 < 0) return fail("no dark pixel");
    // The finder's top edge is seven dark modules followed by a light one, so this run measures
    // the module size: 28 pixels make m = 4.
    int run = 0;
    while (x0 + run < width && dark(x0 + run, y0)) ++run;
    if (run % 7 != 0) return fail("the top-left finder is not 7 modules wide");
    const int m = run / 7;
    // The last dark pixel of this row is the right edge of the top-right finder, so the span is
    // the width of the code. With m = 4, a span of 100 pixels gives n = 25, which is version 2.
    int xEnd = width - 1;
    while (xEnd > x0 && !dark(xEnd, y0)) --xEnd;
    const int n = (xEnd - x0 + 1) / m;
    if ((xEnd - x0 + 1) % m != 0 || n < 21 || (n - 17) % 4 != 0) return fail("no code of whole modules");
    const int version = (n - 17) / 4;
    if (version > 5) return fail("versions above 5 are not read here");
    // Samples the pixel at the middle of a module, away from its edges.
    auto module = [&](int row, int col) { return dark(x0 + col * m + m / 2, y0 + row * m + m / 2); };
    // The three finders: their dark corners and the light ring inside each.
    if (!module(0, 0) || !module(0, n - 1) || !module(n - 1, 0) || !module(6, 6) || !module(6, n - 7) ||
        !module(n - 7, 6) || module(1, 1) || module(1, n - 2) || module(n - 2, 1))
        return fail("the finder patterns are not where an upright code has them");

    // Fifteen bits, highest first, along row 8 and then up column 8. Index 6 is skipped in both
    // directions because the timing patterns run there.
    int format = 0;
    auto push = [&](int row, int col) { format = (format << 1) | (module(row, col) ? 1 : 0); };
    for (int c = 0; c < 6; ++c) push(8, c);
    push(8, 7);
    push(8, 8);
    push(7, 8);
    for (int r = 5; r >= 0; --r) push(r, 8);
    int level = -1, mask = -1;
    for (int data = 0; data < 32; ++data)
        if (FormatBits(data) == format) {
            level = data >> 3;
            mask = data & 7;
        }
    if (level < 0) return fail("the format bits do not read");
    if (level != 1) return fail("only level L is read here");

    // Modules that carry no data: the three corners with their format bits, the timing lines, and
    // from version 2 the 5 by 5 alignment pattern centred on n - 7 (rows and columns 16 to 20 when
    // n = 25).
    auto isFunction = [&](int r, int c) {
        if ((r < 9 && c < 9) || (r < 9 && c >= n - 8) || (r >= n - 8 && c < 9)) return true;
        if (r == 6 || c == 6) return true;
        return version >= 2 && std::abs(r - (n - 7)) <= 2 && std::abs(c - (n - 7)) <= 2;
    };
    std::vector<int> bits;
    bool up = true;
    for (int c = n - 1; c > 0; c -= 2) {
        // The timing column belongs to no pair, so the pairs shift left by one: for n = 21 they
        // start at 20, 18 and so on to 8, then 5, 3 and 1.
        if (c == 6) --c;
        for (int k = 0; k < n; ++k) {
            const int r = up ? n - 1 - k : k;
            for (int cc : {c, c - 1}) {
                if (isFunction(r, cc)) continue;
                // Comparing with the mask undoes it: a dark module under a flipped position is a
                // 0.
                bits.push_back((module(r, cc) != Masked(mask, r, cc)) ? 1 : 0);
            }
        }
        up = !up;
    }
    // Data codewords of one block at level L, by version.
    static const int kDataCodewords[] = {0, 19, 34, 55, 80, 108};
    const size_t dataBits = static_cast<size_t>(kDataCodewords[version]) * 8;
    if (bits.size() < dataBits) return fail("too few data modules");
    size_t at = 0;
    auto read = [&](int count) {
        int v = 0;
        for (int i = 0; i < count; ++i) v = (v << 1) | bits[at++];
        return v;
    };
    if (read(4) != 4) return fail("not byte mode");
    const int length = read(8);
    // The mode and the length take 12 bits. Version 1 has 152 data bits, so 17 bytes fit (148) and
    // 18 do not (156). This check also keeps read() inside the vector, as it has no bounds check
    // of its own.
    if (12 + static_cast<size_t>(length) * 8 > dataBits) return fail("the length passes the data");
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(read(8));
    return text;
}

}  // namespace gh::test
