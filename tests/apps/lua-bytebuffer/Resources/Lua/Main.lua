-- The byte buffer as scripts see it: construction, WriteObject / WriteString, byte strings out of
-- ToBytes, reads back (the uint64 values of ReadULong included), the stream members it inherits, and
-- the errors scripts get.
local failed = 0

local function hex(s)
    return (s:gsub(".", function(c) return string.format("%02X ", c:byte()) end):gsub(" $", ""))
end

local function bytes(h)
    return (h:gsub("%s", ""):gsub("%x%x", function(x) return string.char(tonumber(x, 16)) end))
end

local function check(what, got, want)
    if got ~= want then
        failed = failed + 1
        print("FAIL " .. what .. ": got " .. tostring(got) .. ", want " .. tostring(want))
    end
end

-- Runs f and checks that it raises an error whose message contains `want`.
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

local function written(value, type)
    local b = ByteBuffer.New()
    b:WriteObject(value, type)
    return hex(b:ToBytes())
end

local function writeObjectForms()
    local cases = {
        {true, "bool", "01"},
        {0, "bool", "00"},
        {"False", "bool", "00"},
        {200, "byte", "C8"},
        {"A", "char", "41 00"},
        {-2, "short", "FE FF"},
        {65535, "word", "FF FF"},
        {513, "int", "01 02 00 00"},
        {nil, "int", "00 00 00 00"},
        {2.5, "int", "02 00 00 00"},
        {3.5, "int", "04 00 00 00"},
        {" -7 ", "int", "F9 FF FF FF"},
        {4294967295, "dword", "FF FF FF FF"},
        {int64.new("-2"), "long", "FE FF FF FF FF FF FF FF"},
        {int64.max, "longlong", "FF FF FF FF FF FF FF 7F"},
        {1, "ulong", "01 00 00 00 00 00 00 00"},
        {1.5, "float", "00 00 C0 3F"},
        {-1, "double", "00 00 00 00 00 00 F0 BF"},
        {"abc", "string", "03 00 00 00 61 62 63"},
        {"", "string", "00 00 00 00"},
        {0.1, "string", "03 00 00 00 30 2E 31"},
        {false, "string", "05 00 00 00 46 61 6C 73 65"},
        -- A script text ends at its first NUL.
        {"a\0b", "string", "01 00 00 00 61"},
    }
    for i, c in ipairs(cases) do
        check("WriteObject case " .. i .. " (" .. c[2] .. ")", written(c[1], c[2]), c[3])
    end
end

-- ReadULong gives uint64 objects, and "ulong" takes them back: every value from 0 to 2^64 - 1 round
-- trips, as a read value, as its decimal text and as a uint64 made from that text.
local function unsigned64()
    local cases = {
        {"00 00 00 00 00 00 00 00", "0"},
        {"01 00 00 00 00 00 00 00", "1"},
        {"FF FF FF FF FF FF FF 7F", "9223372036854775807"},
        {"00 00 00 00 00 00 00 80", "9223372036854775808"},
        {"01 00 00 00 00 00 00 80", "9223372036854775809"},
        {"FF FF FF FF FF FF FF FF", "18446744073709551615"},
    }
    for _, c in ipairs(cases) do
        local v = ByteBuffer.New(bytes(c[1])):ReadULong()
        check("ReadULong " .. c[1] .. " is a uint64", uint64.isuint64(v), true)
        check("ReadULong " .. c[1], tostring(v), c[2])
        check("ulong of ReadULong " .. c[2], written(v, "ulong"), c[1])
        check("ulong of the text " .. c[2], written(c[2], "ulong"), c[1])
        check("ulong of uint64.new " .. c[2], written(uint64.new(c[2]), "ulong"), c[1])
    end
    check("ulong of 2^53", written(2 ^ 53, "ulong"), "00 00 00 00 00 00 20 00")
    check("ulong of true", written(true, "ulong"), "01 00 00 00 00 00 00 00")
    check("ulong of nil", written(nil, "ulong"), "00 00 00 00 00 00 00 00")
    -- A uint64 fits the other forms by its value, not its bits.
    check("long of a uint64", written(uint64.new(5), "long"), "05 00 00 00 00 00 00 00")
    check("string of uint64.max", written(uint64.max, "string"), "14 00 00 00 " .. hex("18446744073709551615"))
    local b = ByteBuffer.New()
    fails("ulong of -1", "outside the range of ulong", b.WriteObject, b, -1, "ulong")
    fails("ulong of int64 -1", "outside the range of ulong", b.WriteObject, b, int64.new(-1), "ulong")
    fails("ulong of 2^64", "outside the range of ulong", b.WriteObject, b, "18446744073709551616", "ulong")
    fails("long of uint64.max", "outside the range of long", b.WriteObject, b, uint64.max, "long")
    check("failed ulong writes wrote nothing", b:ToBytes(), "")
end

local function writeStringForms()
    local cases = {
        {"ab", 4, "61 00 62 00 00 00 00 00"},
        {"abcdef", 2, "61 00 62 00"},
        {nil, 2, "00 00 00 00"},
        {"ab", 0, ""},
        {"中", 1, "2D 4E"},
    }
    for i, c in ipairs(cases) do
        local b = ByteBuffer.New()
        b:WriteString(c[1], c[2])
        check("WriteString case " .. i, hex(b:ToBytes()), c[3])
    end
    -- A negative length is an error, and nothing is written.
    local b = ByteBuffer.New()
    fails("WriteString negative length", "negative length -3", b.WriteString, b, "ab", -3)
    check("WriteString negative length writes nothing", hex(b:ToBytes()), "")
end

local function roundTrip()
    local b = ByteBuffer.New()
    check("new buffer is empty", b:ToBytes(), "")
    b:WriteObject(true, "bool")
    b:WriteObject(0xAB, "byte")
    b:WriteObject("Z", "char")
    b:WriteObject(-300, "short")
    b:WriteObject(60000, "ushort")
    b:WriteObject(-123456, "int")
    b:WriteObject(3000000000, "uint")
    b:WriteObject("-9000000000000000000", "long")
    b:WriteObject(int64.max, "ulong")
    b:WriteObject(0.25, "float")
    b:WriteObject(1 / 3, "double")
    b:WriteObject("héllo", "string")
    b:WriteString("ab", 4)
    b:WriteObject(0, "int")
    b:WriteObject(2, "int")
    b:WriteObject(7, "int")
    b:WriteObject(-1, "int")
    b:WriteObject(int64.new("5"), "long")

    -- ToBytes hands every byte, NULs included, whatever the position.
    local all = b:ToBytes()
    check("length of ToBytes", #all, 86)
    check("ToBytes keeps zero bytes", all:sub(55, 62), bytes("61 00 62 00 00 00 00 00"))
    check("ToBytes ignores the position", b:ToBytes(), all)

    b.Position = 0
    check("ReadBoolean", b:ReadBoolean(), true)
    check("ReadByte", b:ReadByte(), 0xAB)
    check("ReadChar", b:ReadChar(), 90)
    check("ReadShort", b:ReadShort(), -300)
    check("ReadUShort", b:ReadUShort(), 60000)
    check("ReadInt", b:ReadInt(), -123456)
    check("ReadUInt", b:ReadUInt(), 3000000000)
    local long = b:ReadLong()
    check("ReadLong is an int64", isint64(long), true)
    check("ReadLong", tostring(long), "-9000000000000000000")
    check("ReadULong", tostring(b:ReadULong()), tostring(int64.max))
    check("ReadFloat", b:ReadFloat(), 0.25)
    check("ReadDouble", b:ReadDouble(), 1 / 3)
    check("ReadString", b:ReadString(), "héllo")
    -- The zero fill of a fixed string never reaches a script.
    check("ReadString(4)", b:ReadString(4), "ab")
    -- The zero int reads back as a count of 0: the empty text.
    check("ReadString of a zero count", b:ReadString(), "")
    local ints = b:ReadInts(3)
    check("ReadInts Length", ints.Length, 3)
    check("ReadInts[0]", ints[0], 2)
    check("ReadInts[2]", ints[2], -1)
    local longs = b:ReadLongs(1)
    check("ReadLongs element", tostring(longs[0]), "5")
    check("position at the end", tostring(b.Position), "86")
    -- Reads at the end give zero and no error.
    check("ReadByte at the end", b:ReadByte(), 0)
    check("ReadInt at the end", b:ReadInt(), 0)
    check("ReadString at the end", b:ReadString(), "")
    check("length unchanged by reads", tostring(b.Length), "86")
end

local function reads()
    -- Over 01 02: ReadInt gives 513, the next gives 0.
    local b = ByteBuffer.New(bytes("01 02"))
    check("straddling ReadInt", b:ReadInt(), 513)
    check("ReadInt past the end", b:ReadInt(), 0)

    local counted = ByteBuffer.New(bytes("05 00 00 00 AA BB"))
    local got = counted:ReadBytes()
    check("counted ReadBytes Length", got.Length, 5)
    check("counted ReadBytes[1]", got[1], 0xBB)
    check("counted ReadBytes zero fill", got[4], 0)

    local sized = ByteBuffer.New(bytes("41 00 42 00"))
    local chars = sized:ReadChars(2)
    check("ReadChars", chars[0] .. "," .. chars[1], "65,66")
    sized.Position = 0
    check("ReadBytes(size)", sized:ReadBytes(3).Length, 3)
    check("size truncated toward zero", ByteBuffer.New(bytes("01 02 03")):ReadBytes(2.9).Length, 2)

    -- A counted string with a NUL inside reaches the script cut at the NUL.
    check("ReadString cut at NUL", ByteBuffer.New(bytes("03 00 00 00 61 00 62")):ReadString(), "a")
end

local function fixedBuffers()
    -- A Lua string is copied: the buffer's writes leave it alone.
    local source = bytes("00 00 00 00")
    local f = ByteBuffer.New(source)
    f:WriteObject(0x01020304, "int")
    check("source string unchanged", source, bytes("00 00 00 00"))
    fails("fixed buffer write past the end", "", f.WriteObject, f, 1, "int")
    fails("ToBytes on a fixed buffer", "ToBytes", f.ToBytes, f)
    f.Position = 0
    check("fixed buffer took one int", f:ReadInt(), 0x01020304)

    -- A host byte array is used itself: writes through the buffer change it.
    local array = ByteBuffer.New(bytes("00 00 00 00 09")):ReadBytes(5)
    local over = ByteBuffer.New(array)
    over:WriteObject(-1, "short")
    check("array changed through the buffer", array[0] .. " " .. array[1] .. " " .. array[4], "255 255 9")
    array[2] = 7
    over.Position = 2
    check("buffer sees the array's changes", over:ReadByte(), 7)

    -- The buffer keeps its array alive once the script has let go of it (and until the state closes:
    -- the global stays).
    keptBuffer = ByteBuffer.New(ByteBuffer.New(bytes("01 00 00 00 02 00 00 00")):ReadBytes(8))
    collectgarbage("collect")
    keptBuffer:WriteObject(5, "int")
    collectgarbage("collect")
    check("array kept by its buffer", keptBuffer:ReadInt(), 2)
    keptBuffer.Position = 0
    check("write kept in that array", keptBuffer:ReadInt(), 5)

    -- A table of numbers is copied into a new array.
    check("table of bytes", ByteBuffer.New({1, 2, 0, 0}):ReadInt(), 513)
end

local function streamMembers()
    local b = ByteBuffer()
    b:WriteObject(0x04030201, "int")
    check("Length", tostring(b.Length), "4")
    check("Seek", tostring(b:Seek(-3, SeekOrigin.End)), "1")
    check("ReadByte after Seek", b:ReadByte(), 2)
    b:WriteByte(0xEE)
    check("WriteByte", hex(b:ToBytes()), "01 02 EE 04")
    b:SetLength(2)
    check("SetLength", hex(b:ToBytes()), "01 02")
    check("ToArray Length", b:ToArray().Length, 2)
    -- A write after the position was moved past the end zero-fills the gap.
    b.Position = 4
    b:WriteObject(1, "byte")
    check("gap filled with zeros", hex(b:ToBytes()), "01 02 00 00 01")
    check("capacity covers the length", b.Capacity >= 5, true)
    b:Flush()
    b:Close()
    fails("read after Close", "", b.ReadInt, b)
end

local function errors()
    local b = ByteBuffer.New()
    fails("ReadBytes with two arguments", "invalid arguments to method: ByteBuffer.ReadBytes", b.ReadBytes, b, 1, 2)
    fails("ReadString with two arguments", "invalid arguments to method: ByteBuffer.ReadString", b.ReadString, b, 1, 2)
    fails("ReadBytes with a text size", "invalid arguments to method: ByteBuffer.ReadBytes", b.ReadBytes, b, "x")
    fails("New with two arguments", "invalid arguments to method: ByteBuffer.New", ByteBuffer.New, "a", "b")
    fails("New over nil", "", ByteBuffer.New, nil)
    fails("WriteObject byte overflow", "outside the range of byte", b.WriteObject, b, 300, "byte")
    fails("WriteObject nil string", "", b.WriteObject, b, nil, "string")
    fails("WriteObject bad digits", "does not read as", b.WriteObject, b, "12x", "int")
    fails("WriteObject table", "cannot be converted", b.WriteObject, b, {}, "int")
    fails("WriteObject number as char", "cannot be converted", b.WriteObject, b, 65, "char")
    fails("WriteObject two-character char", "", b.WriteObject, b, "ab", "char")
    fails("negative ReadBytes size", "", b.ReadBytes, b, -1)
    check("failed writes wrote nothing", b:ToBytes(), "")

    -- An unknown type name is logged and ignored.
    b:WriteObject(1, "Int")
    b:WriteObject(1, nil)
    check("unknown type names write nothing", b:ToBytes(), "")

    -- A negative count read from the data fails, after the count was consumed.
    local negative = ByteBuffer.New(bytes("FF FF FF FF FF FF FF FF"))
    fails("ReadBytes of count -1", "", negative.ReadBytes, negative)
    fails("ReadString of count -1", "", negative.ReadString, negative)
    check("buffer usable after errors", tostring(negative.Position), "8")
end

function Main()
    writeObjectForms()
    unsigned64()
    writeStringForms()
    roundTrip()
    reads()
    fixedBuffers()
    streamMembers()
    errors()
    print("byte buffer checks done, failed: " .. failed)
end
