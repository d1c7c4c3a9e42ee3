/*
 * Turns script texts into display forms (numerals, grouped amounts, shortened text), parses dotted
 * addresses, decodes UTF-16 arrays and checks resident ID numbers. It holds no mutable state: the
 * tables are constants and every result depends on the arguments alone. Amount text is stripped by
 * RemoveComma before its digits are read, and ToMoneyString does the grouping. SubString and
 * GetStringLength share one character walker, so they agree on widths. In the ID checks the length
 * test comes first, then the digit test, because the later steps index fixed positions and
 * subtract '0' without checking.
 */
#include "util/GameUtils.h"

#include <unicode/utf8.h>

#include <charconv>
#include <limits>
#include <stdexcept>

#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"

namespace gh {

namespace {

// ---- Text and numbers ------------------------------------------------------------------------------

constexpr const char* kNumerals[11] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖", "拾"};
// Indexed by a digit's distance from the right end. Entry 0 is the space that closes every
// non-empty result.
constexpr const char* kUnits[16] = {" ",  "拾", "佰", "仟", "万",   "拾", "佰", "仟",
                                    "亿", "拾", "佰", "仟", "万亿", "拾", "佰", "仟"};

int DisplayWidth(UChar32 c) {
    return c >= 0x4E00 && c <= 0x9FFF ? 2 : 1;
}

// Walks the characters of a UTF-8 text, calling visit(byteOffset, width) for each until it returns
// false. A malformed sequence is one character, as it would be once the text is decoded (U+FFFD).
template <class Visit>
void ForEachWidth(std::string_view text, Visit visit) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t length = text.size();
    size_t i = 0;
    while (i < length) {
        const size_t start = i;
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, length, c);
        if (!visit(start, DisplayWidth(c))) return;
    }
}

// Takes the public member's name so that the exception names the function the script called.
const std::vector<char16_t>& Required(const std::vector<char16_t>* chars, const char* member) {
    if (!chars) throw std::invalid_argument(std::string("GameUtils.") + member + ": the array is null");
    return *chars;
}

// One dotted-address part: an optional sign and decimal digits, in the 32-bit range.
int64_t ParseAddressPart(std::string_view part) {
    std::string_view digits = part;
    const bool negative = !digits.empty() && digits[0] == '-';
    // from_chars accepts no '+', and no '-' for an unsigned target, so the sign is taken off here
    // and applied again at the end.
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        throw std::invalid_argument("GameUtils.IPToUInt32: address part '" + std::string(part) +
                                    "' is not an integer");
    uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    // Both tests are needed: on a 64-bit overflow from_chars leaves magnitude at 0, which would
    // pass the second one. The negative limit is one larger because -2147483648 fits 32 bits and
    // 2147483648 does not.
    if (ec == std::errc::result_out_of_range || magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu))
        throw std::overflow_error("GameUtils.IPToUInt32: address part '" + std::string(part) +
                                  "' is out of range");
    return negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
}

// ---- Resident ID numbers -------------------------------------------------------------------------

constexpr std::string_view kRegionCodes =
    "11x22x35x44x53x12x23x36x45x54x13x31x37x46x61x14x32x41x50x62x15x33x42x51x63x21x34x43x52x64x65x71x81x"
    "82x91";
constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr char kCheckCharacters[11] = {'1', '0', 'x', '9', '8', '7', '6', '5', '4', '3', '2'};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number of exactly `text.size()` digits with no leading zero.
bool IsFullWidthNumber(std::string_view text) {
    if (text.empty() || text[0] == '0') return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// The first two characters must already be known to be digits, since an 'x' in them could match a
// separator. The separators stop a match across two neighbouring codes: without them "52" and "64"
// would also accept "26".
bool IsKnownRegion(std::string_view Id) {
    return kRegionCodes.find(Id.substr(0, 2)) != std::string_view::npos;
}

// Reads the first two characters only, so callers may pass a longer tail; both must exist and be
// digits.
int TwoDigits(std::string_view s) {
    return (s[0] - '0') * 10 + (s[1] - '0');
}

// A Gregorian calendar date of years 1 to 9999.
bool IsValidDate(int year, int month, int day) {
    // The month is checked before it indexes kDays.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years need divisibility by 400: 29 February is accepted in 2000 and refused in 1900.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace

std::string GameUtils::SwitchScoreString(std::string aString) {
    RemoveComma(aString);
    // Runs before the character check, so a text starting with '0' gives the empty text whatever
    // follows it.
    if (aString.empty() || aString[0] == '0') return {};
    for (char c : aString)
        if (c < '0' || c > ':')
            throw std::out_of_range("GameUtils.SwitchScoreString: '" + aString +
                                    "' holds a character that is not a digit");
    const size_t n = aString.size();
    // Keeps p within kUnits in the loop below.
    if (n > std::size(kUnits))
        throw std::out_of_range("GameUtils.SwitchScoreString: '" + aString + "' has more than 16 digits");

    std::string result;
    for (size_t i = 0; i < n; ++i) {
        const char c = aString[i];
        const size_t p = n - 1 - i;
        if (c != '0') {
            result += kNumerals[c - '0'];
            result += kUnits[p];
        } else if (p % 4 != 0) {
            // A run of zeros writes one 零, at its last zero. In "10001" the first two zeros see
            // another zero next and write nothing; the third sees '1', giving 壹万零壹 and the closing
            // space. p is at least 1 here, so i + 1 stays inside the text.
            if (aString[i + 1] != '0') result += kNumerals[0];
        } else if (p == 4 || p == 8) {
            // The ten-thousands and hundred-millions unit stands when its group of four holds a digit;
            // the first character is never '0', so the group is never all outside the text.
            bool groupHasDigit = false;
            // Looks back over the three higher digits of the group. In "100001234" the group 0000
            // has no digit, so 万 is left out and 零 is written instead: 壹亿零壹仟贰佰叁拾肆.
            for (size_t k = 1; k <= 3 && k <= i; ++k) groupHasDigit |= aString[i - k] != '0';
            if (groupHasDigit)
                result += kUnits[p];
            else if (aString[i + 1] != '0')
                result += kNumerals[0];
        } else {
            result += kUnits[p];
        }
    }
    return result;
}

std::string GameUtils::ToMoneyString(int64_t score) {
    if (score == 0) return "0";
    // to_string rather than negation: the most negative value has no positive counterpart.
    std::string text = std::to_string(score);
    const size_t first = score < 0 ? 1 : 0;
    // Works from the right, so an insertion never shifts the positions still to be visited. For
    // "-12345" first is 1 and pos starts at 6: a comma goes in at 2, then pos 2 ends the loop. The
    // strict comparison keeps "1234" from getting a leading comma.
    for (size_t pos = text.size(); pos > first + 4; pos -= 4) text.insert(pos - 4, 1, ',');
    return text;
}

// A minus sign is filtered out with the other characters, so the value is never negative; parsing
// it also drops leading zeros, and "007" gives "7".
std::string GameUtils::ExceptMoneyString(std::string_view tempStr) {
    std::string digits;
    for (char c : tempStr)
        if (IsDigit(c) || c == ',') digits += c;
    RemoveComma(digits);
    if (digits.empty()) return {};
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The text is non-empty and all digits by now, so range is the one way parsing can fail.
    if (ec == std::errc::result_out_of_range)
        throw std::overflow_error("GameUtils.ExceptMoneyString: '" + digits +
                                  "' is beyond the signed 64-bit range");
    return ToMoneyString(value);
}

std::string GameUtils::RemoveComma(std::string& aString) {
    if (aString.empty()) return {};
    std::erase(aString, ',');
    return aString;
}

std::string GameUtils::SubString(std::string_view aString, int32_t lenth) {
    if (aString.empty()) return {};
    int64_t total = 0;
    std::optional<size_t> cut;
    ForEachWidth(aString, [&](size_t offset, int width) {
        total += width;
        // The character that brings the width up to lenth is itself dropped. With "ab中c" and lenth
        // 4 the widths run 1, 2, 4, so the cut falls before 中 and gives "ab...". A lenth of zero
        // or less cuts at the first character and leaves just "...".
        if (total < lenth) return true;
        cut = offset;
        return false;
    });
    if (!cut) return std::string(aString);
    std::string result(aString.substr(0, *cut));
    result += "...";
    return result;
}

int32_t GameUtils::GetStringLength(std::string_view aString) {
    int64_t total = 0;
    ForEachWidth(aString, [&](size_t, int width) {
        total += width;
        return true;
    });
    if (total > std::numeric_limits<int32_t>::max())
        throw std::overflow_error("GameUtils.GetStringLength: the text is too long");
    return static_cast<int32_t>(total);
}

bool GameUtils::IsHasChineseWords(std::string_view aString) {
    // Every byte of a UTF-8 sequence beyond ASCII (and every malformed byte) is 0x80 or above.
    for (char c : aString)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

uint32_t GameUtils::IPToUInt32(std::string_view address) {
    std::string_view parts[4];
    size_t count = 0;
    size_t start = 0;
    while (count < 4) {
        const size_t dot = address.find('.', start);
        // Each part ends at the next dot, the fourth too, so "1.2.3.4.5" reads 4 as its last part.
        // A trailing dot, as in "1.2.3.", yields an empty part that ParseAddressPart rejects.
        parts[count++] = address.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count < 4) {
        Log::Info("!!!!!!");
        throw std::out_of_range("GameUtils.IPToUInt32: '" + std::string(address) +
                                "' has fewer than four parts");
    }
    int64_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int64_t part = ParseAddressPart(parts[i]);
        // A negative part stays negative after the shift and sets the sign of the whole value.
        value |= part < 0 ? part : part << (8 * i);
    }
    if (value < 0 || value > std::numeric_limits<uint32_t>::max())
        throw std::overflow_error("GameUtils.IPToUInt32: '" + std::string(address) +
                                  "' does not fit an unsigned 32-bit number");
    return static_cast<uint32_t>(value);
}

std::string GameUtils::Char2String(const std::vector<char16_t>* chars) {
    if (!chars) {
        Log::Error("GameUtils.Char2String: the array is null");
        return "?";
    }
    // Converts the full length, embedded NULs included, unlike CharToString.
    return TextCodec::Utf16ToUtf8(std::u16string_view(chars->data(), chars->size()));
}

std::optional<std::string> GameUtils::CharToString(const std::vector<char16_t>* value) {
    // Checked here as well as in GetCharEnd, so that a null array is reported under this member's
    // name.
    const auto& chars = Required(value, "CharToString");
    const int32_t end = GetCharEnd(value);
    if (end == 0) return std::nullopt;
    return TextCodec::Utf16ToUtf8(std::u16string_view(chars.data(), static_cast<size_t>(end)));
}

int32_t GameUtils::GetCharEnd(const std::vector<char16_t>* value) {
    const auto& chars = Required(value, "GetCharEnd");
    size_t i = 0;
    while (i < chars.size() && chars[i] != u'\0') ++i;
    if (i > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::overflow_error("GameUtils.GetCharEnd: the array is too long");
    return static_cast<int32_t>(i);
}

bool GameUtils::CheckIDCard(std::string_view Id) {
    // Sizes are in bytes, which equal characters for any number that can pass, since the checks
    // behind accept only ASCII. They also guarantee the fixed offsets used there.
    if (Id.size() == 18) return CheckIDCard18(Id);
    if (Id.size() == 15) return CheckIDCard15(Id);
    return false;
}

bool GameUtils::CheckIDCard18(std::string_view Id) {
    if (!IsFullWidthNumber(Id.substr(0, 17))) return false;
    const char last = Id[17];
    if (!IsDigit(last) && last != 'x' && last != 'X') return false;
    if (!IsKnownRegion(Id)) return false;
    // Positions 6 to 13 hold the birth date as YYYYMMDD, and the year is joined from two pairs: 19
    // and 85 give 1985.
    const int year = TwoDigits(Id.substr(6)) * 100 + TwoDigits(Id.substr(8));
    if (!IsValidDate(year, TwoDigits(Id.substr(10)), TwoDigits(Id.substr(12)))) return false;
    int sum = 0;
    for (size_t i = 0; i < 17; ++i) sum += (Id[i] - '0') * kWeights[i];
    // The weighted sum modulo 11 picks the expected character: a sum of 189 leaves 2, which
    // selects 'x'. The table has the lower-case form only, so 'X' is folded first.
    return (last == 'X' ? 'x' : last) == kCheckCharacters[sum % 11];
}

bool GameUtils::CheckIDCard15(std::string_view Id) {
    if (!IsFullWidthNumber(Id)) return false;
    if (!IsKnownRegion(Id)) return false;
    // The 15-digit numbers were issued to people born in the 1900s.
    return IsValidDate(1900 + TwoDigits(Id.substr(6)), TwoDigits(Id.substr(8)), TwoDigits(Id.substr(10)));
}

int32_t GameUtils::DivRem(int32_t a, int32_t b, int32_t& result) {
    if (b == 0) throw std::domain_error("GameUtils.DivRem: division by zero");
    // This quotient would be 2147483648, one past the largest int32_t, and computing it is
    // undefined behaviour. Both checks come before the write, so result is untouched when they
    // throw.
    if (a == std::numeric_limits<int32_t>::min() && b == -1)
        throw std::overflow_error("GameUtils.DivRem: the quotient is out of range");
    // The remainder takes the sign of a: -7 and 2 give quotient -3 and remainder -1.
    result = a % b;
    return a / b;
}

}  // namespace gh
