// The one text codec: every reader of script texts, text files and URLs decodes malformed UTF-8 the
// same way (one U+FFFD per maximal subpart), and ASCII case folding leaves other bytes alone.
#include "engine/io/TextCodec.h"

#include <gtest/gtest.h>

namespace gh::test {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextCodec, DecodesTextFilesAndReplacesMalformedSequences) {
    struct Case {
        const char* what;
        std::string bytes, text;
        std::u16string units;
    } cases[] = {
        {"valid text kept", "a\xE4\xBD\xA0\xF0\x9F\x98\x80", "a\xE4\xBD\xA0\xF0\x9F\x98\x80",
         u"a\u4F60\U0001F600"},
        {"a byte-order mark dropped", "\xEF\xBB\xBFok", "ok", u"\uFEFFok"},
        {"a stray byte",
         "a\xFF"
         "b",
         "a" + kFffd + "b", u"a\uFFFDb"},
        {"a cut sequence counts once", "a\xE4\xBD", "a" + kFffd, u"a\uFFFD"},
        {"an overlong form", "\xC0\xAF", kFffd + kFffd, u"\uFFFD\uFFFD"},
        {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd, u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"NUL passes", std::string("a\0b", 3), std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextCodec::DecodeText(c.bytes), c.text);
        EXPECT_EQ(TextCodec::Utf8ToUtf16(c.bytes), c.units);
        EXPECT_EQ(TextCodec::IsValidUtf8(c.bytes),
                  c.bytes == c.text || c.bytes.rfind("\xEF\xBB\xBF", 0) == 0);
    }
    // Unpaired surrogates of UTF-16 become U+FFFD too; pairs join.
    EXPECT_EQ(TextCodec::Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(TextCodec::Utf16ToUtf8(std::u16string(1, char16_t(0xD83D)) + u"x"), kFffd + "x");
    EXPECT_EQ(TextCodec::Utf16ToUtf8(std::u16string(1, char16_t(0xDE00))), kFffd);
}

TEST(TextCodec, FoldsAsciiCaseOnly) {
    EXPECT_EQ(TextCodec::Lower("UI/Hall_Main.PNG"), "ui/hall_main.png");
    EXPECT_EQ(TextCodec::Lower("\xC3\x84Z"), "\xC3\x84z") << "bytes beyond ASCII are kept";
    EXPECT_TRUE(
        TextCodec::EqualsIgnoreCase("9E107D9D372BB6826BD81D3542A419D6", "9e107d9d372bb6826bd81d3542a419d6"));
    EXPECT_FALSE(TextCodec::EqualsIgnoreCase("abc", "abd"));
    EXPECT_FALSE(TextCodec::EqualsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(TextCodec::EqualsIgnoreCase("\xC3\xA4", "\xC3\x84"));
}

}  // namespace
}  // namespace gh::test
