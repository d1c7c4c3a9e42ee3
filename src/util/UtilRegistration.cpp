#include "util/UtilRegistration.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "bind/LuaArgs.h"
#include "bind/LuaState.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

using Table = LuaClass<GameUtils>;
// A text argument; nil is a null text, which the members refuse.
using ScriptText = LuaNullable<std::string>;
// An array of UTF-16 characters (a host char-array object or a sequence of numbers); nil is a null array.
using ScriptChars = LuaNullable<std::vector<char16_t>>;

// The text of a member's argument; a nil text fails as a null one does on the host.
const std::string& Text(const ScriptText& t, const char* member) {
    if (t.IsNull()) throw std::invalid_argument(std::string("GameUtils.") + member + ": the text is nil");
    return *t.value;
}

void PublishTextMembers(Table& t) {
    t.Static("SwitchScoreString",
             [](const ScriptText& s) { return GameUtils::SwitchScoreString(Text(s, "SwitchScoreString")); })
        .Static("ToMoneyString", [](int64_t score) { return GameUtils::ToMoneyString(score); })
        .Static(
            "ExceptMoneyString",
            [](const ScriptText& s) { return GameUtils::ExceptMoneyString(Text(s, "ExceptMoneyString")); })
        // The text passed by reference comes back as a second result.
        .Static("RemoveComma",
                [](const ScriptText& s, LuaOut<std::string>& updated) {
                    std::string text = Text(s, "RemoveComma");
                    std::string result = GameUtils::RemoveComma(text);
                    updated = text;
                    return result;
                })
        .Static("SubString", [](const ScriptText& s,
                                int32_t lenth) { return GameUtils::SubString(Text(s, "SubString"), lenth); })
        .Static("GetStringLength",
                [](const ScriptText& s) { return GameUtils::GetStringLength(Text(s, "GetStringLength")); })
        .Static(
            "IsHasChineseWords",
            [](const ScriptText& s) { return GameUtils::IsHasChineseWords(Text(s, "IsHasChineseWords")); })
        .Static("IPToUInt32",
                [](const ScriptText& s) { return GameUtils::IPToUInt32(Text(s, "IPToUInt32")); })
        .Static("Char2String", [](const ScriptChars& c) { return GameUtils::Char2String(c.Get()); })
        // No character before the first NUL gives nil, not the empty text.
        .Static("CharToString",
                [](const ScriptChars& c) {
                    std::optional<std::string> text = GameUtils::CharToString(c.Get());
                    return text ? LuaValue(std::move(*text)) : LuaValue();
                })
        .Static("GetCharEnd", [](const ScriptChars& c) { return GameUtils::GetCharEnd(c.Get()); });
}

void PublishIdMembers(Table& t) {
    t.Static("CheckIDCard",
             [](const ScriptText& s) { return GameUtils::CheckIDCard(Text(s, "CheckIDCard")); });
}

}  // namespace

void PublishGameUtils(LuaState& lua) {
    Table t = lua.Class<GameUtils>("GameUtils");
    PublishTextMembers(t);
    PublishIdMembers(t);
}

}  // namespace gh
