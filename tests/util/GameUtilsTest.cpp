/*
 * Checks the text helpers of GameUtils with tables of inputs and expected results: capital
 * numerals, money grouping, display width, dotted addresses, UTF-16 arrays and resident ID
 * numbers. Most tests loop over such a table and put the input in a trace, so a failure names its
 * case. Failing input is sorted by exception type through RaisedBy, because callers can tell a bad
 * range, an overflow and a malformed text apart. The tests share no state; those that look at the
 * log open a capture of their own before the first call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "util/GameUtils.h"

namespace gh {
namespace {

// The outcomes the tests tell apart. Other takes in whatever else is thrown, so an unexpected type
// shows up as a mismatch and does not end the test.
enum class Raised { Nothing, OutOfRange, Overflow, InvalidArgument, Other };

// None of the three named types derives from another, so their order is free, but the catch-all
// has to stay last. A call that returns normally gives Nothing.
Raised RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::out_of_range&) {
        return Raised::OutOfRange;
    } catch (const std::overflow_error&) {
        return Raised::Overflow;
    } catch (const std::invalid_argument&) {
        return Raised::InvalidArgument;
    } catch (...) {
        return Raised::Other;
    }
    return Raised::Nothing;
}

// ---- Capital numerals

TEST(GameUtilsText, SwitchScoreStringWritesNumeralsWithPlaceUnits) {
    struct Case {
        const char* input;
        const char* expected;  // without the trailing space every non-empty result carries
    };
    // Digits are read in groups of four from the right, and a run of zeros between digits shrinks
    // to one 零. 100010000 splits into 1, 0001 and 0000: 壹亿, then 零壹万, and nothing for the last
    // group. The colon follows '9' in ASCII and reads as ten; the semicolon after it is refused in
    // a later test.
    const Case cases[] = {
        {"12345", "壹万贰仟叁佰肆拾伍"},
        {"10001", "壹万零壹"},
        {"100000", "壹拾万"},
        {"10", "壹拾"},
        {"101", "壹佰零壹"},
        {"1010", "壹仟零壹拾"},
        {"1,000", "壹仟"},
        {"100000000", "壹亿"},
        {"100010000", "壹亿零壹万"},
        {"1000000001", "壹拾亿零壹"},
        {"123400005678", "壹仟贰佰叁拾肆亿零伍仟陆佰柒拾捌"},
        {"1000000000000", "壹万亿"},
        {"20000", "贰万"},
        {":", "拾"},
        {"7", "柒"},
        // The widest accepted text: sixteen digits, every unit of the table used.
        {"1234567890123456", "壹仟贰佰叁拾肆万亿伍仟陆佰柒拾捌亿玖仟零壹拾贰万叁仟肆佰伍拾陆"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(GameUtils::SwitchScoreString(c.input), std::string(c.expected) + " ");
    }
}

TEST(GameUtilsText, SwitchScoreStringGivesEmptyTextForNothingOrLeadingZero) {
    // Commas do not count as characters here: "0,001" is seen as 0001 and so falls under the
    // leading zero rule.
    for (const char* input : {"", ",", ",,", "0", "0123", "0,001"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(GameUtils::SwitchScoreString(input), "");
    }
}

TEST(GameUtilsText, SwitchScoreStringRaisesOnNonDigitsAndTooManyDigits) {
    // Spaces are not trimmed, not even at the end. The last two texts have seventeen digits, one
    // more than the widest text accepted above, and round zeros make no difference.
    for (const char* input :
         {"12a", "-12", "1.5", "1 2", "12345 ", "壹", ";", "12345678901234567", "10000000000000000"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(RaisedBy([&] { GameUtils::SwitchScoreString(input); }), Raised::OutOfRange);
    }
}

// ---- Money grouping

TEST(GameUtilsText, ToMoneyStringGroupsFourDigitsNeverAfterTheSign) {
    struct Case {
        int64_t score;
        const char* expected;
    };
    // Groups are counted from the right over the digits alone: -1234 has four digits and gets no
    // comma, where counting the sign would give "-,1234". The smallest int64_t has no positive
    // counterpart in the type, so it cannot simply be negated before it is formatted.
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {1234, "1234"},
        {10000, "1,0000"},
        {12345, "1,2345"},
        {12345678, "1234,5678"},
        {123456789, "1,2345,6789"},
        {-1, "-1"},
        {-1234, "-1234"},
        {-12345, "-1,2345"},
        {-12345678, "-1234,5678"},
        {-123456789, "-1,2345,6789"},
        {std::numeric_limits<int64_t>::max(), "922,3372,0368,5477,5807"},
        {std::numeric_limits<int64_t>::min(), "-922,3372,0368,5477,5808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(GameUtils::ToMoneyString(c.score), c.expected);
    }
}

TEST(GameUtilsText, ExceptMoneyStringKeepsDigitsAndRegroups) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Whatever is not an ASCII digit is dropped, the minus sign included, and the rest is read as
    // a number and grouped again. Leading zeros vanish that way, but text without any digit gives
    // empty text and not "0". The last case has 25 digits and still passes, because the value
    // counts and not the length.
    const Case cases[] = {
        {"1,234,567", "123,4567"},
        {"¥12,345元", "1,2345"},
        {"0012", "12"},
        {"1ab2", "12"},  // two unwanted characters side by side
        {"-12345", "1,2345"},
        {"0", "0"},
        {"0,000", "0"},
        {"", ""},
        {"abc", ""},
        {",,,", ""},
        {"１２", ""},  // full-width digits are not digits here
        {"9223372036854775807", "922,3372,0368,5477,5807"},
        {"0000000000000000000000001", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(GameUtils::ExceptMoneyString(c.input), c.expected);
    }
    // The first is one above the largest int64_t. The second has twenty nines, which would not fit
    // an unsigned 64-bit number either.
    for (const char* input : {"9223372036854775808", "99,999,999,999,999,999,999"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(RaisedBy([&] { GameUtils::ExceptMoneyString(input); }), Raised::Overflow);
    }
}

TEST(GameUtilsText, RemoveCommaReturnsTheTextAndStoresItBack) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {{"1,234,567", "1234567"}, {",,,", ""}, {"abc", "abc"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // The function changes its argument, so it needs a named string and not the literal from
        // the table.
        std::string text = c.input;
        EXPECT_EQ(GameUtils::RemoveComma(text), c.expected);
        EXPECT_EQ(text, c.expected);
    }
}

// ---- Display width

TEST(GameUtilsText, SubStringCutsWhereTheWidthReachesTheLimit) {
    struct Case {
        const char* text;
        int32_t lenth;
        const char* expected;
    };
    // Widths are added up from the left, and the character that brings the sum to the limit or
    // past it is dropped with all that follows. "中文字" runs 2, 4, 6: limit 5 is passed at the third
    // character, which leaves "中文...". Text stays whole only if its full width is below the limit.
    // The dots are not counted, so a result can be wider than the limit.
    const Case cases[] = {
        {"abc", 3, "ab..."},
        {"abc", 4, "abc"},
        {"中文字", 4, "中..."},
        {"中文字", 5, "中文..."},  // passes the limit without meeting it
        {"中文字", 6, "中文..."},
        {"中文字", 7, "中文字"},
        {"a中b", 3, "a..."},
        {"a中b", 4, "a中..."},
        {"a中b", 5, "a中b"},
        {"玩家Player", 6, "玩家P..."},
        {"abc", 1, "..."},
        {"abc", 0, "..."},
        {"abc", -5, "..."},
        {"", 0, ""},
        {"", 5, ""},
        // Outside the Basic Multilingual Plane: one character of width 1, never split.
        {"ab😀c", 3, "ab..."},
        {"😀abc", 3, "😀a..."},
        {"😀😀", 3, "😀😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.lenth));
        EXPECT_EQ(GameUtils::SubString(c.text, c.lenth), c.expected);
    }
}

TEST(GameUtilsText, GetStringLengthCountsIdeographsTwice) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // The fourth case puts one character on each side of both range ends: 1 + 2 + 2 + 1 = 6. An
    // emoji takes two UTF-16 units but counts once, so "a😀中" gives 1 + 1 + 2 = 4.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"a中", 3},
        {"中文字", 6},
        {"\u4DFF\u4E00\u9FFF\uA000", 6},  // only U+4E00..U+9FFF are wide
        {"，。", 2},                      // full-width punctuation is narrow
        {"a😀中", 4},
        {"\xFF\xFE", 2},  // malformed bytes count as one character each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameUtils::GetStringLength(c.text), c.expected);
    }
}

TEST(GameUtilsText, IsHasChineseWordsMeansAnyNonAscii) {
    struct Case {
        const char* text;
        bool expected;
    };
    // 0x7F is the last ASCII code and still gives false, while an accented Latin letter is enough
    // for true.
    const Case cases[] = {{"", false}, {"abc 123\x7F", false}, {"a中", true}, {"café", true}, {"😀", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GameUtils::IsHasChineseWords(c.text), c.expected);
    }
}

// ---- Dotted addresses

TEST(GameUtilsText, IPToUInt32PutsTheFirstPartInTheLowestByte) {
    struct Case {
        const char* address;
        uint32_t expected;
    };
    const Case cases[] = {
        {"1.2.3.4", 1u + 2u * 256u + 3u * 65536u + 4u * 16777216u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"192.168.1.20", 0x1401A8C0u},
        {"1.2.3.4.5", 0x04030201u},  // parts after the fourth are ignored
        {"1.2.3.4.x", 0x04030201u},
        {"256.0.0.0", 256u},  // a wide part spills into the next byte
        {"+1.0.0.0", 1u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(GameUtils::IPToUInt32(c.address), c.expected);
    }
}

TEST(GameUtilsText, IPToUInt32RaisesOnBadAddresses) {
    struct Case {
        const char* address;
        Raised expected;
    };
    // Fewer than four parts is out of range whatever the parts contain; a part that is not a whole
    // number is an invalid argument. Overflow covers both the part and the sum: 2147483648 is one
    // above the largest signed 32-bit value, and 256 in the fourth place would need 256 * 16777216
    // = 2^32.
    const Case cases[] = {
        {"1.2.3", Raised::OutOfRange},
        {"", Raised::OutOfRange},
        {"localhost", Raised::OutOfRange},
        {"1..2.3", Raised::InvalidArgument},
        {"a.b.c.d", Raised::InvalidArgument},
        {" 1.2.3.4", Raised::InvalidArgument},
        {"1.2.3.4x", Raised::InvalidArgument},
        {"-.1.2.3", Raised::InvalidArgument},
        {"-1.0.0.0", Raised::Overflow},
        {"0.0.0.-1", Raised::Overflow},
        {"0.0.0.256", Raised::Overflow},
        {"2147483648.0.0.0", Raised::Overflow},
        {"99999999999999999999999.0.0.0", Raised::Overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(RaisedBy([&] { GameUtils::IPToUInt32(c.address); }), c.expected);
    }
}

TEST(GameUtilsText, IPToUInt32LogsOnlyWhenPartsAreMissing) {
    LogCapture log;
    // Three parts, so the missing-part line is logged before the throw. The next call has four
    // parts, one of them unreadable, and must log nothing.
    EXPECT_THROW(GameUtils::IPToUInt32("10.0.1"), std::out_of_range);
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{"[I] !!!!!!"});
    log.Clear();
    EXPECT_THROW(GameUtils::IPToUInt32("10.0.1.x"), std::invalid_argument);
    EXPECT_EQ(GameUtils::IPToUInt32("10.0.1.2"), 0x0201000Au);
    EXPECT_TRUE(log.Lines().empty());
}

// ---- Character arrays

using Chars = std::vector<char16_t>;

TEST(GameUtilsText, Char2StringReplacesUnpairedSurrogates) {
    struct Case {
        Chars chars;
        std::string expected;
    };
    // 0xD83D followed by 0xDE00 is a surrogate pair and gives one character. A half without its
    // partner becomes U+FFFD, and the unit after it is still read on its own, so the 'a' survives.
    // The last expected text is built with its length, since a plain literal would end at the NUL.
    const Case cases[] = {
        {{}, ""},
        {{u'a', u'b', u'c'}, "abc"},
        {{u'中', u'文'}, "中文"},
        {{0xD83D, 0xDE00}, "😀"},
        {{0xD83D}, "\uFFFD"},
        {{0xDE00, u'a'}, "\uFFFDa"},
        {{0xD83D, u'a'}, "\uFFFDa"},
        {{0xDE00, 0xD83D}, "\uFFFD\uFFFD"},
        {{u'a', 0, u'b'}, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GameUtils::Char2String(&c.chars), c.expected);
    }
}

TEST(GameUtilsText, Char2StringOfNullLogsAndAnswersQuestionMark) {
    LogCapture log;
    // Null is answered with a placeholder and an error line here, whereas CharToString and
    // GetCharEnd throw on it.
    EXPECT_EQ(GameUtils::Char2String(nullptr), "?");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(GameUtilsText, CharToStringAndGetCharEndStopAtTheFirstNul) {
    struct Case {
        Chars chars;
        std::optional<std::string> text;
        int32_t end;
    };
    // The end is the index of the first NUL, or the array's size if there is none. It counts
    // UTF-16 units, so the emoji gives 2. When nothing comes before the NUL the text is nullopt,
    // not an empty string.
    const Case cases[] = {
        {{u'a', u'b', 0, u'c'}, "ab", 2}, {{u'a', u'b'}, "ab", 2},      {{u'中', 0, 0}, "中", 1},
        {{0xD83D, 0xDE00, 0}, "😀", 2},    {{0, u'a'}, std::nullopt, 0}, {{}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(GameUtils::CharToString(&c.chars), c.text);
        EXPECT_EQ(GameUtils::GetCharEnd(&c.chars), c.end);
    }
    EXPECT_THROW(GameUtils::CharToString(nullptr), std::invalid_argument);
    EXPECT_THROW(GameUtils::GetCharEnd(nullptr), std::invalid_argument);
}

// ---- Resident ID numbers

TEST(GameUtilsIdCard, AcceptsWellFormedNumbers) {
    // An 18-character number holds the region in front, the birth date as yyyymmdd from the
    // seventh character on, and a check character at the end, where x may be in either case. The
    // 15-digit form has a two-digit year and no check character.
    for (const char* id :
         {"11010519491231002X", "11010519491231002x", "44030419991231004X", "440304199912310090",
          "910105198001010015",  // regions 91 and 71 are in the list
          "710105198001010018",
          "110105200002290013",  // February 29 of a leap year
          "110105491231002",     // 15 digits: 1949-12-31
          "110105960229002",     // 1996-02-29
          "910105800101001"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(GameUtils::CheckIDCard(id));
    }
}

TEST(GameUtilsIdCard, RejectsMalformedNumbers) {
    struct Case {
        const char* id;
        // Used in the trace only. The function answers a bare false, so a new case should be sound
        // in all other respects, or it may be rejected for a reason other than the one named.
        const char* fault;
    };
    // Several cases differ from an accepted number in one place, such as 440304199912310091
    // against the valid ending 0. The 15-digit date 000229 shows that the short year means 19xx:
    // 1900 had no February 29, but 2000 did.
    const Case cases[] = {
        {"110105194912310021", "digit where x is due"},
        {"440304199912310040", "digit where x is due"},
        {"44030419991231009X", "x where a digit is due"},
        {"440304199912310091", "wrong check digit"},
        {"100105198001010014", "region 10"},
        {"110105198002300015", "February 30"},
        {"110105190002290017", "February 29 of 1900"},
        {"110105200102290010", "February 29 of 2001"},
        {"110105198013010015", "month 13"},
        {"110105198001000015", "day 0"},
        {"110105000001010015", "year 0"},
        {"110105X9491231002X", "x inside"},
        {"1101051949 231002X", "space inside"},
        {"11010519491231002 ", "space as check character"},
        {"011051949123100200", "leading zero"},
        {"", "empty"},
        {"1101051949123100", "16 characters"},
        {"11010519491231002", "17 characters"},
        {"11010519491231002X1", "19 characters"},
        {"100105491231002", "15 digits, region 10"},
        {"110105490230002", "15 digits, February 30"},
        {"110105970229002", "15 digits, February 29 of 1997"},
        {"110105000229002", "15 digits, February 29 of 1900"},
        {"11010549123100X", "15 characters ending in X"},
        {"１１０１０５４９１", "full-width digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(GameUtils::CheckIDCard(c.id));
    }
}

}  // namespace
}  // namespace gh
