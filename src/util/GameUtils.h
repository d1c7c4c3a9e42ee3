#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace gh {

// The scripts' utility class: static members only, published to Lua as the one table `GameUtils`,
// every public member under its own name. The members come in sections, each implemented in its own
// source file; a section keeps its private helpers beside its public members.
//
// Failures that the scripts must see are thrown as standard exceptions with a message naming the
// member (the binding layer turns them into script errors):
//   std::out_of_range    an index past a table or a list (a character with no numeral, a missing part)
//   std::overflow_error  a number that does not fit its result type
//   std::invalid_argument a text that does not read as the number asked for, a null array
//
// Script texts are UTF-8; character arrays hold UTF-16 code units and are indexed by them. The display
// width of SubString and GetStringLength counts a character outside the Basic Multilingual Plane (most
// emoji) as one narrow character, and a cut never splits it.
class GameUtils {
public:
    GameUtils() = delete;

    // ---- Text and numbers (GameUtils.cpp) -----------------------------------------------------------

    // A digit string (commas ignored) in capital numerals with place units, ending with one space:
    // "10001" gives "壹万零壹 ". An empty text or one starting with '0' gives the empty text. Throws
    // std::out_of_range for a character outside '0'..':' or more than 16 digits.
    static std::string SwitchScoreString(std::string aString);

    // Decimal text with "," between groups of four digits from the right: 123456789 gives
    // "1,2345,6789", -12345 gives "-1,2345".
    static std::string ToMoneyString(int64_t score);

    // Keeps the digits of a text ("¥12,345元" gives "1,2345") and groups them as ToMoneyString does;
    // no digit gives the empty text. Throws std::overflow_error past the signed 64-bit range.
    static std::string ExceptMoneyString(std::string_view tempStr);

    // The text without ","; the result is also stored back into aString (an empty text is left as it
    // is). Scripts receive the result and the updated text.
    static std::string RemoveComma(std::string& aString);

    // The longest prefix narrower than `lenth` display units followed by "...", or the whole text when
    // its width stays below `lenth`. CJK ideographs (U+4E00..U+9FFF) are two units wide, every other
    // character one.
    static std::string SubString(std::string_view aString, int32_t lenth);

    // Display width of a text in the units of SubString.
    static int32_t GetStringLength(std::string_view aString);

    // True when any character is outside ASCII.
    static bool IsHasChineseWords(std::string_view aString);

    // A dotted address "a.b.c.d" as a + b·2^8 + c·2^16 + d·2^24 (parts after the fourth are ignored).
    // Fewer than four parts logs "!!!!!!" and throws std::out_of_range; a part that is not an integer
    // throws std::invalid_argument; a negative part or a result beyond 32 bits std::overflow_error.
    static uint32_t IPToUInt32(std::string_view address);

    // The characters as UTF-8, every unpaired surrogate replaced by U+FFFD. A null array logs an error
    // and gives "?".
    static std::string Char2String(const std::vector<char16_t>* chars);

    // The characters before the first NUL (all of them when there is none) as UTF-8; nullopt when that
    // leaves none. Throws std::invalid_argument for a null array.
    static std::optional<std::string> CharToString(const std::vector<char16_t>* value);

    // Index of the first NUL, or the length when there is none. Throws std::invalid_argument for a null
    // array.
    static int32_t GetCharEnd(const std::vector<char16_t>* value);

    // ---- Resident ID numbers (GameUtils.cpp) --------------------------------------------------------

    // Checks the form of a resident identity number: 18 characters with the MOD 11-2 check character
    // (x or X for ten), or the older 15 digits (a year of the 1900s, no check character). Region and
    // birth date must be real; nothing is looked up elsewhere.
    static bool CheckIDCard(std::string_view Id);

    // ---- Components (header only) --------------------------------------------------------------------

    // The object's T component; when it has none, a newly added one. Null for a null or destroyed object.
    template <class T>
    static T* GetComponent(SceneObject* go) {
        if (!Object::IsLive(go)) return nullptr;
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }

private:
    static bool CheckIDCard18(std::string_view Id);
    static bool CheckIDCard15(std::string_view Id);
    // Truncating quotient a / b with the remainder in `result`; throws on division by zero.
    static int32_t DivRem(int32_t a, int32_t b, int32_t& result);
};

}  // namespace gh
