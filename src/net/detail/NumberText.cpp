/*
 * Converts numbers and truth values to text and back without regard to the locale, on top of
 * std::to_chars and std::from_chars. Both real parsers first send the text through SplitReal,
 * which checks its shape and rewrites it into a form from_chars accepts, and then convert that
 * form at their own width. If from_chars finds the value out of range, the decimal exponent kept
 * by SplitReal decides between infinity and a signed zero. No state is shared, so calls may come
 * in any order.
 */
#include "net/detail/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace gh::detail {

namespace {

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Folds ASCII letters only; bytes of multi-byte characters must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A real text taken apart: the normalised form for from_chars and a rough decimal exponent, used to tell
// an overflow from an underflow when from_chars reports the value out of range.
struct RealText {
    std::string normal;
    bool negative = false;
    int64_t magnitude = 0;  // decimal exponent of the first significant digit, +1
    bool special = false;
    double specialValue = 0;
};

std::optional<RealText> SplitReal(std::string_view text) {
    std::string_view s = NumberText::Trim(text);
    RealText r;
    size_t i = 0;
    // The sign is kept apart because from_chars accepts a leading minus but no leading plus; only
    // the minus is put back into the normalised text.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) r.negative = s[i++] == '-';
    std::string_view rest = s.substr(i);
    if (EqualsIgnoreCase(rest, "infinity")) {
        r.special = true;
        r.specialValue =
            r.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return r;
    }
    // Compared with the whole text, sign included, so "-Infinity" is accepted above while "-NaN"
    // falls through and ends as nullopt for want of a digit.
    if (EqualsIgnoreCase(s, "nan")) {
        r.special = true;
        r.specialValue = std::numeric_limits<double>::quiet_NaN();
        return r;
    }
    if (r.negative) r.normal.push_back('-');
    int digits = 0;
    int64_t intSignificant = 0;  // integral digits from the first non-zero one
    int64_t fracLeadingZeros = 0;
    bool seenNonZero = false;
    // Commas after the first digit are dropped without a check of the group lengths: "1,234" and
    // "12,34" both read as 1234. A leading comma ends the loop and the text is refused.
    for (; i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && digits > 0)); ++i) {
        if (s[i] == ',') continue;
        ++digits;
        if (s[i] != '0') seenNonZero = true;
        if (seenNonZero) ++intSignificant;
        r.normal.push_back(s[i]);
    }
    if (i < s.size() && s[i] == '.') {
        r.normal.push_back('.');
        for (++i; i < s.size() && IsDigit(s[i]); ++i) {
            ++digits;
            if (s[i] != '0') seenNonZero = true;
            if (!seenNonZero) ++fracLeadingZeros;
            r.normal.push_back(s[i]);
        }
    }
    // Refuses an empty text, a lone sign and a lone "."; "5." and ".5" each have a digit and pass.
    if (digits == 0) return std::nullopt;
    int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        r.normal.push_back('e');
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            if (expNegative) r.normal.push_back('-');
            ++i;
        }
        size_t expStart = i;
        for (; i < s.size() && IsDigit(s[i]); ++i) {
            r.normal.push_back(s[i]);
            // The cap keeps this counter from overflowing: it stops growing at 9,999,999,999 at
            // the latest. The normalised text still receives every digit, so the conversion itself
            // is unaffected.
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
        }
        if (i == expStart) return std::nullopt;
        if (expNegative) exponent = -exponent;
    }
    if (i != s.size()) return std::nullopt;
    // "12.5" gives 2, "0.001" gives -2 (two zeros after the point) and "1e400" gives 1 + 400 =
    // 401.
    r.magnitude = (intSignificant > 0 ? intSignificant : -fracLeadingZeros) + exponent;
    return r;
}

template <class F>
F OutOfRange(const RealText& r) {
    F v = r.magnitude > 0 ? std::numeric_limits<F>::infinity() : F(0);
    return r.negative ? -v : v;
}

}  // namespace

std::string_view NumberText::Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

std::string NumberText::FormatGeneral15(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    char buf[64];
    // One digit before the point and 14 after it make 15 significant digits, already rounded. The
    // exponent therefore includes any carry: 999999999999999.9 comes out as 1.00000000000000e+15
    // and prints as "1E+15".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    // from_chars refuses a leading plus, so it is stepped over; a minus is left in place.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < 15) {
        if (exponent < 0) {
            out += "0.";
            // For 0.00012 the exponent is -4, so three zeros go between the point and the digits
            // "12".
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            size_t intLen = static_cast<size_t>(exponent) + 1;
            // 1500 has the digits "15" and four integral places, so two zeros are appended; 12.5
            // has "125" and two places, so the point goes after "12".
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out += digits.substr(0, intLen);
                out += '.';
                out += digits.substr(intLen);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "E-" : "E+";
        int a = std::abs(exponent);
        // The exponent has at least two digits: "1E-05", but "1E+100".
        if (a < 10) out += '0';
        out += std::to_string(a);
    }
    return out;
}

std::optional<NumberText::Integer> NumberText::ParseInteger(std::string_view text) {
    std::string_view s = Trim(text);
    Integer r;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) r.negative = s[i++] == '-';
    // Catches blank text and a sign with nothing after it.
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return std::nullopt;
        uint64_t d = static_cast<uint64_t>(s[i] - '0');
        // Tested before multiplying, so the magnitude cannot wrap; 18446744073709551615 just fits.
        // Once tooLarge is set the magnitude no longer stands for the text, but the loop goes on
        // so that a later non-digit still gives nullopt.
        if (r.magnitude > (std::numeric_limits<uint64_t>::max() - d) / 10)
            r.tooLarge = true;
        else
            r.magnitude = r.magnitude * 10 + d;
    }
    return r;
}

std::optional<double> NumberText::ParseDouble(std::string_view text) {
    auto r = SplitReal(text);
    if (!r) return std::nullopt;
    if (r->special) return r->specialValue;
    double v = 0;
    auto res = std::from_chars(r->normal.data(), r->normal.data() + r->normal.size(), v);
    if (res.ec == std::errc::result_out_of_range) return OutOfRange<double>(*r);
    if (res.ec != std::errc() || res.ptr != r->normal.data() + r->normal.size()) return std::nullopt;
    return v;
}

std::optional<float> NumberText::ParseSingle(std::string_view text) {
    auto r = SplitReal(text);
    if (!r) return std::nullopt;
    if (r->special) return static_cast<float>(r->specialValue);
    float v = 0;
    // Converted straight to float, since going through double could round twice.
    auto res = std::from_chars(r->normal.data(), r->normal.data() + r->normal.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Values that only narrowly miss the single range (a subnormal, or just above the largest
        // finite value) still round to one; the double route decides them.
        double d = 0;
        auto dres = std::from_chars(r->normal.data(), r->normal.data() + r->normal.size(), d);
        // "1e39" fits a double and becomes infinity in ToSingle; "1e400" does not fit one and is
        // settled by its exponent below.
        if (dres.ec == std::errc()) return ToSingle(d);
        return OutOfRange<float>(*r);
    }
    if (res.ec != std::errc() || res.ptr != r->normal.data() + r->normal.size()) return std::nullopt;
    return v;
}

std::optional<bool> NumberText::ParseBoolean(std::string_view text) {
    std::string_view s = Trim(text);
    if (EqualsIgnoreCase(s, "true")) return true;
    if (EqualsIgnoreCase(s, "false")) return false;
    return std::nullopt;
}

float NumberText::ToSingle(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isfinite(value) && std::fabs(value) > kMax) {
        // Halfway between the largest finite single and the next power of two rounds to infinity.
        const double limit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
        // The tie itself goes to infinity, as round to nearest even requires; anything between the
        // largest single and the tie falls back to that largest single. NaN and infinities skip
        // this branch.
        float v = std::fabs(value) >= limit ? std::numeric_limits<float>::infinity()
                                            : std::numeric_limits<float>::max();
        return value < 0 ? -v : v;
    }
    return static_cast<float>(value);
}

}  // namespace gh::detail
