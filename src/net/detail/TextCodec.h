#pragma once
#include <string>
#include <string_view>

namespace gh::detail {

// UTF-8 / UTF-16 conversions of the byte buffer. Every ill-formed UTF-8 sequence (each maximal
// subpart, so a truncated sequence counts once) and every unpaired surrogate becomes U+FFFD; NUL
// characters pass through.
class TextCodec {
public:
    static bool IsValidUtf8(std::string_view bytes);
    // `bytes` itself when it is valid, else a copy with each ill-formed sequence replaced.
    static std::string SanitizeUtf8(std::string_view bytes);
    static std::u16string Utf8ToUtf16(std::string_view bytes);
    static std::string Utf16ToUtf8(std::u16string_view units);
};

}  // namespace gh::detail
