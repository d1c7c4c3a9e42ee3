/*
 * Checks, repairs and converts UTF-8 and UTF-16 text, and offers ASCII case folding and substring
 * replacement. The UTF-8 readers share DecodeOne, which advances a pointer and reports ill-formed
 * input with a marker value; callers either stop there or substitute U+FFFD. Validation and repair
 * use SkipAscii to pass over plain runs quickly.
 */
#include "engine/io/TextCodec.h"

#include <cstdint>
#include <cstring>

namespace gh {

namespace {

// Lies above the last code point, 0x10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `p`, moving `p` past it. An ill-formed sequence consumes its maximal subpart
// (the lead byte and the continuation bytes that were still possible) and yields kInvalid.
char32_t DecodeOne(const uint8_t*& p, const uint8_t* end) {
    // The caller must make sure that `p` is not at `end`; this first byte is read unchecked.
    uint8_t b0 = *p++;
    if (b0 < 0x80) return b0;
    int extra;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    char32_t cp;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        // After E0 a second byte below A0 would encode a value that fits in two bytes.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        // The same for F0 with values that fit in three bytes; after F4 the upper limit keeps the
        // result within 0x10FFFF.
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return kInvalid;
    }
    for (int i = 0; i < extra; ++i) {
        if (p == end) return kInvalid;
        uint8_t b = *p;
        // The offending byte is not consumed, so the next call reads it as a lead byte: E2 82 41
        // gives one kInvalid and then "A".
        if (b < lo || b > hi) return kInvalid;
        // Only the second byte has a narrowed range; later ones take the full 80 to BF.
        lo = 0x80;
        hi = 0xBF;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++p;
    }
    return cp;
}

// Expects a code point of at most 0x10FFFF and does not check for surrogates; the callers replace
// those beforehand.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

const uint8_t* Begin(std::string_view s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Skips the run of ASCII bytes at `p`, eight at a time where it can.
const uint8_t* SkipAscii(const uint8_t* p, const uint8_t* end) {
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        // Tests the top bit of all eight bytes at once, whatever the byte order. The loop after
        // this one finds the exact byte.
        if (word & 0x8080808080808080ull) break;
        p += 8;
    }
    while (p != end && *p < 0x80) ++p;
    return p;
}

}  // namespace

bool TextCodec::IsValidUtf8(std::string_view bytes) {
    const uint8_t* p = Begin(bytes);
    const uint8_t* end = p + bytes.size();
    // SkipAscii stops at `end` or at a non-ASCII byte, so DecodeOne has a byte to read.
    while ((p = SkipAscii(p, end)) != end)
        if (DecodeOne(p, end) == kInvalid) return false;
    return true;
}

std::string TextCodec::SanitizeUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    const uint8_t* p = Begin(bytes);
    const uint8_t* end = p + bytes.size();
    const uint8_t* run = p;  // start of the well-formed bytes not yet copied
    while ((p = SkipAscii(p, end)) != end) {
        const uint8_t* start = p;
        // A well-formed character just stays in the pending run, which is copied in one piece at
        // the next error or at the end. For 61 FF 62 the output is 61, EF BF BD, 62.
        if (DecodeOne(p, end) != kInvalid) continue;
        out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(start - run));
        AppendUtf8(out, kReplacement);
        run = p;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<size_t>(end - run));
    return out;
}

std::string TextCodec::DecodeText(std::string bytes) {
    // Drops a leading UTF-8 byte order mark. A shorter text compares unequal and is left alone.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    // Most files are well formed: only a malformed one is rebuilt.
    if (IsValidUtf8(bytes)) return bytes;
    return SanitizeUtf8(bytes);
}

std::u16string TextCodec::Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    // No input yields more units than it has bytes (four bytes become two units), so this reserve
    // is enough.
    out.reserve(bytes.size());
    const uint8_t* p = Begin(bytes);
    const uint8_t* end = p + bytes.size();
    while (p != end) {
        char32_t cp = DecodeOne(p, end);
        if (cp == kInvalid) cp = kReplacement;
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten bits DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 | (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
        }
    }
    return out;
}

std::string TextCodec::Utf16ToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            // The low surrogate was used up with its partner; without this step it would be read
            // again as a lone one.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        AppendUtf8(out, u);
    }
    return out;
}

namespace {

// Independent of the locale; bytes outside A to Z, including those of multi-byte characters, stay
// as they are.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string TextCodec::Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool TextCodec::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

void TextCodec::ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // An empty pattern matches at every position, so the loop would not end.
    if (what.empty()) return;
    // The search resumes after the inserted text, so replacing "a" with "aa" does not match its
    // own output.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace gh
