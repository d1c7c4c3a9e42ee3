#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gh::detail {

// The number and truth-value texts of WriteObject. White space around a text is the ASCII white space
// (tab, line feed, vertical tab, form feed, carriage return, blank).
class NumberText {
public:
    // General decimal text with at most 15 significant digits: fixed notation for decimal exponents
    // -4 to 14, otherwise d.dddE+XX; "NaN", "Infinity", "-Infinity"; negative zero prints as "0".
    static std::string FormatGeneral15(double value);

    struct Integer {
        bool negative = false;
        uint64_t magnitude = 0;
        bool tooLarge = false;  // more than 64 bits of magnitude
    };
    // [white][+|-]digits[white]; nullopt when the text is not of that shape.
    static std::optional<Integer> ParseInteger(std::string_view text);

    // [white][+|-][digits[,digits]][.digits][(e|E)[+|-]digits][white] with at least one mantissa digit,
    // or "Infinity" / "NaN" in any letter case. A value beyond the form's range is an infinity; one too
    // small for it is a signed zero. nullopt when the text is not of that shape.
    static std::optional<double> ParseDouble(std::string_view text);
    static std::optional<float> ParseSingle(std::string_view text);

    // "True" or "False" in any letter case, surrounded by white space or not.
    static std::optional<bool> ParseBoolean(std::string_view text);

    // Narrows to single precision as the hardware does (round to nearest even, infinity beyond the range),
    // without the undefined behaviour of an out-of-range cast.
    static float ToSingle(double value);

    static std::string_view Trim(std::string_view text);
};

}  // namespace gh::detail
