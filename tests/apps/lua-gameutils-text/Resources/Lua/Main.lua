-- The text, number and ID members of the GameUtils table as scripts call them: a table of cases per
-- member, then the errors they raise.
local failed = 0

local function check(what, got, want)
    if got ~= want then
        failed = failed + 1
        print("FAIL " .. what .. ": got " .. tostring(got) .. ", want " .. tostring(want))
    end
end

local function fails(what, want, f, ...)
    local ok, err = pcall(f, ...)
    if ok then
        failed = failed + 1
        print("FAIL " .. what .. ": no error")
    elseif not string.find(tostring(err), want, 1, true) then
        failed = failed + 1
        print("FAIL " .. what .. ": error '" .. tostring(err) .. "' does not name '" .. want .. "'")
    end
end

-- cases: {member, {arguments..., n = count when one is nil}, expected first result}
local cases = {
    {"SwitchScoreString", {"12345"}, "壹万贰仟叁佰肆拾伍 "},
    {"SwitchScoreString", {"10001"}, "壹万零壹 "},
    {"SwitchScoreString", {"1,000"}, "壹仟 "},
    {"SwitchScoreString", {"100010000"}, "壹亿零壹万 "},
    {"SwitchScoreString", {"1000000000000"}, "壹万亿 "},
    {"SwitchScoreString", {"0123"}, ""},
    {"SwitchScoreString", {""}, ""},
    {"SwitchScoreString", {":"}, "拾 "},
    {"ToMoneyString", {0}, "0"},
    {"ToMoneyString", {1234}, "1234"},
    {"ToMoneyString", {123456789}, "1,2345,6789"},
    {"ToMoneyString", {-12345}, "-1,2345"},
    {"ToMoneyString", {-1234}, "-1234"},
    -- Script numbers are truncated toward zero; int64 values pass whole.
    {"ToMoneyString", {12345.9}, "1,2345"},
    {"ToMoneyString", {int64.max}, "922,3372,0368,5477,5807"},
    {"ToMoneyString", {int64.min}, "-922,3372,0368,5477,5808"},
    {"ExceptMoneyString", {"1,234,567"}, "123,4567"},
    {"ExceptMoneyString", {"¥12,345元"}, "1,2345"},
    {"ExceptMoneyString", {"0012"}, "12"},
    {"ExceptMoneyString", {"a-b"}, ""},
    {"ExceptMoneyString", {"9223372036854775807"}, "922,3372,0368,5477,5807"},
    {"SubString", {"abc", 3}, "ab..."},
    {"SubString", {"abc", 4}, "abc"},
    {"SubString", {"中文字", 4}, "中..."},
    {"SubString", {"中文字", 6}, "中文..."},
    {"SubString", {"中文字", 7}, "中文字"},
    {"SubString", {"abc", 0}, "..."},
    {"SubString", {"", 5}, ""},
    {"GetStringLength", {"a中"}, 3},
    {"GetStringLength", {""}, 0},
    {"GetStringLength", {"日本語です"}, 8},
    {"IsHasChineseWords", {"abc"}, false},
    {"IsHasChineseWords", {"é"}, true},
    {"IsHasChineseWords", {""}, false},
    {"IPToUInt32", {"1.2.3.4"}, 1 + 2 * 2 ^ 8 + 3 * 2 ^ 16 + 4 * 2 ^ 24},
    {"IPToUInt32", {"255.255.255.255"}, 4294967295},
    {"IPToUInt32", {"10.0.0.1.99"}, 10 + 2 ^ 24},
    {"Char2String", {{72, 105}}, "Hi"},
    {"Char2String", {{0xD800, 65}}, "\239\191\189A"},
    {"Char2String", {n = 1}, "?"},
    {"CharToString", {{72, 105, 0, 65}}, "Hi"},
    {"CharToString", {{72, 105}}, "Hi"},
    {"CharToString", {{0, 65}}, nil},
    {"CharToString", {{}}, nil},
    {"GetCharEnd", {{72, 105, 0, 65}}, 2},
    {"GetCharEnd", {{0}}, 0},
    {"GetCharEnd", {{1, 2, 3}}, 3},
    {"CheckIDCard", {"11010519491231002X"}, true},
    {"CheckIDCard", {"11010519491231002x"}, true},
    {"CheckIDCard", {"110105194912310021"}, false},
    {"CheckIDCard", {"110105194902300025"}, false},
    {"CheckIDCard", {"100105194912310020"}, false},
    {"CheckIDCard", {"910105198001010015"}, true},
    {"CheckIDCard", {"710105198001010018"}, true},
    {"CheckIDCard", {"110105200002290013"}, true},
    {"CheckIDCard", {"110105190002290017"}, false},
    {"CheckIDCard", {"110105491231002"}, true},
    {"CheckIDCard", {"110105490230002"}, false},
    {"CheckIDCard", {"1101054912310021"}, false},
    {"CheckIDCard", {"11010519491231 02X"}, false},
}

local function runCases()
    for i, c in ipairs(cases) do
        local args = c[2]
        local ok, got = pcall(GameUtils[c[1]], unpack(args, 1, args.n or #args))
        if not ok then
            failed = failed + 1
            print("FAIL case " .. i .. " " .. c[1] .. ": " .. tostring(got))
        else
            check("case " .. i .. " " .. c[1], got, c[3])
        end
    end
end

-- RemoveComma hands back the result and the updated text, the reference it takes.
local function removeComma()
    local cases = {{"1,234,567", "1234567"}, {"", ""}, {"abc", "abc"}, {",,", ""}}
    for i, c in ipairs(cases) do
        local result, updated = GameUtils.RemoveComma(c[1])
        check("RemoveComma result " .. i, result, c[2])
        check("RemoveComma updated text " .. i, updated, c[2])
        check("RemoveComma results " .. i, select("#", GameUtils.RemoveComma(c[1])), 2)
    end
end

-- Characters read by the byte buffer reach the character members as they are.
local function charsFromBuffer()
    local b = ByteBuffer.New()
    b:WriteString("ok", 4)
    b.Position = 0
    local chars = b:ReadChars(4)
    check("CharToString of read chars", GameUtils.CharToString(chars), "ok")
    check("GetCharEnd of read chars", GameUtils.GetCharEnd(chars), 2)
end

local function errors()
    fails("SwitchScoreString with a sign", "not a digit", GameUtils.SwitchScoreString, "-5")
    fails("SwitchScoreString with a letter", "not a digit", GameUtils.SwitchScoreString, "12a")
    fails("SwitchScoreString of 17 digits", "16 digits", GameUtils.SwitchScoreString, "12345678901234567")
    -- The most negative amount as text: its digits alone are past the signed 64-bit range.
    fails("ExceptMoneyString of the most negative amount", "64-bit", GameUtils.ExceptMoneyString, "-9223372036854775808")
    fails("IPToUInt32 with three parts", "fewer than four parts", GameUtils.IPToUInt32, "1.2.3")
    fails("IPToUInt32 with a word", "not an integer", GameUtils.IPToUInt32, "1.2.x.4")
    fails("IPToUInt32 with a negative part", "", GameUtils.IPToUInt32, "-1.0.0.0")
    fails("IPToUInt32 past 32 bits", "unsigned 32-bit", GameUtils.IPToUInt32, "0.0.0.256")
    fails("CharToString of nil", "null", GameUtils.CharToString, nil)
    fails("GetCharEnd of nil", "null", GameUtils.GetCharEnd, nil)
    for _, member in ipairs({"SwitchScoreString", "ExceptMoneyString", "RemoveComma", "GetStringLength",
                             "IsHasChineseWords", "IPToUInt32", "CheckIDCard"}) do
        fails(member .. " of nil", "GameUtils." .. member .. ": the text is nil", GameUtils[member], nil)
    end
    fails("SubString of nil", "GameUtils.SubString: the text is nil", GameUtils.SubString, nil, 3)
    fails("SubString without a width", "invalid arguments to method: GameUtils.SubString", GameUtils.SubString, "ab")
    fails("ToMoneyString of a text", "invalid arguments to method: GameUtils.ToMoneyString", GameUtils.ToMoneyString, "12")
    fails("GetStringLength of a number", "invalid arguments to method: GameUtils.GetStringLength", GameUtils.GetStringLength, 12)
end

function Main()
    runCases()
    removeComma()
    charsFromBuffer()
    errors()
    print("GameUtils checks done, failed: " .. failed)
end
