#pragma once
#include <string>
#include <string_view>

namespace gh {

// The one text codec of the project. UTF-8 / UTF-16: every ill-formed UTF-8 sequence (each maximal
// subpart, so a truncated sequence counts once) and every unpaired surrogate becomes U+FFFD; NUL
// characters pass through. Case: ASCII letters only (resource paths, header names, hex digests).
class TextCodec {
public:
    static bool IsValidUtf8(std::string_view bytes);
    // `bytes` itself when it is valid, else a copy with each ill-formed sequence replaced.
    static std::string SanitizeUtf8(std::string_view bytes);
    // The bytes of a text file as its text: a leading byte-order mark dropped, then sanitized.
    static std::string DecodeText(std::string bytes);
    static std::u16string Utf8ToUtf16(std::string_view bytes);
    static std::string Utf16ToUtf8(std::u16string_view units);

    // A copy with A-Z turned to a-z; every other byte kept.
    static std::string Lower(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    // Every occurrence of `what` replaced by `with`, left to right, the replacements not searched again.
    // An empty `what` changes nothing.
    static void ReplaceAll(std::string& text, std::string_view what, std::string_view with);
};

}  // namespace gh
