/*
 * Pins down the exact bytes ByteBuffer writes, the values it reads back, and what its state is
 * after a failure. The table-driven tests run each row on a fresh buffer and compare hex text or
 * decoded values, so one row cannot disturb the next. Reads and writes share one position, so a
 * test that reads its own output first sets the position back to 0. A default-built buffer grows
 * and hands out its content through ToBytes, while one built over a shared array writes into that
 * array and cannot grow.
 */
#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/io/Errors.h"
#include "engine/log/Log.h"
#include "net/NetTestUtil.h"

namespace gh::test {
namespace {

using V = ByteBuffer::ObjectValue;

// Runs the write on an empty growable buffer and gives its whole content as upper-case hex pairs
// separated by spaces. ToBytes does not depend on the position, so no rewind is needed after the
// write.
std::string Written(const std::function<void(ByteBuffer&)>& write) {
    ByteBuffer b;
    write(b);
    return Hex(b.ToBytes());
}

// One row: the label printed on failure, the write to run, and the expected bytes in the format
// Hex produces. The comparison is on text, so spacing and letter case in the bytes column matter.
struct WriteCase {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    const char* bytes;
};

// Fixes the layout that readers depend on. Numbers are little-endian: the short -2 is 0xFFFE and
// comes out as FE FF. A counted string is a 32-bit byte count followed by UTF-8, while a fixed
// string is exactly the given number of UTF-16 units with no count, cut or zero-padded to fit.
TEST(ByteBuffer, EveryWriteFormHasItsExactBytes) {
    const WriteCase cases[] = {
        {"bool true", [](ByteBuffer& b) { b.Write(true); }, "01"},
        {"bool false", [](ByteBuffer& b) { b.Write(false); }, "00"},
        {"byte", [](ByteBuffer& b) { b.Write(uint8_t{0xAB}); }, "AB"},
        {"short", [](ByteBuffer& b) { b.Write(int16_t{-2}); }, "FE FF"},
        {"ushort", [](ByteBuffer& b) { b.Write(uint16_t{0xBEEF}); }, "EF BE"},
        {"char", [](ByteBuffer& b) { b.Write(u'\u00E9'); }, "E9 00"},
        {"int", [](ByteBuffer& b) { b.Write(int32_t{0x01020304}); }, "04 03 02 01"},
        {"int negative", [](ByteBuffer& b) { b.Write(int32_t{-2}); }, "FE FF FF FF"},
        {"uint", [](ByteBuffer& b) { b.Write(uint32_t{0xDEADBEEF}); }, "EF BE AD DE"},
        {"long", [](ByteBuffer& b) { b.Write(int64_t{0x0102030405060708}); }, "08 07 06 05 04 03 02 01"},
        {"long negative", [](ByteBuffer& b) { b.Write(int64_t{-2}); }, "FE FF FF FF FF FF FF FF"},
        {"ulong", [](ByteBuffer& b) { b.Write(~uint64_t{0} - 1); }, "FE FF FF FF FF FF FF FF"},
        {"float", [](ByteBuffer& b) { b.Write(1.0f); }, "00 00 80 3F"},
        {"double", [](ByteBuffer& b) { b.Write(-2.0); }, "00 00 00 00 00 00 00 C0"},
        {"counted string", [](ByteBuffer& b) { b.Write("abc"); }, "03 00 00 00 61 62 63"},
        {"counted string, empty", [](ByteBuffer& b) { b.Write(""); }, "00 00 00 00"},
        {"counted string counts UTF-8 bytes", [](ByteBuffer& b) { b.Write("\xC3\xA9"); },
         "02 00 00 00 C3 A9"},
        {"counted string keeps NUL", [](ByteBuffer& b) { b.Write(std::string("a\0b", 3)); },
         "03 00 00 00 61 00 62"},
        {"counted string replaces ill-formed UTF-8", [](ByteBuffer& b) { b.Write("a\xFF"); },
         "04 00 00 00 61 EF BF BD"},
        {"counted string: a truncated sequence is one replacement",
         [](ByteBuffer& b) { b.Write("\xE2\x82"); }, "03 00 00 00 EF BF BD"},
        {"fixed string padded", [](ByteBuffer& b) { b.WriteString("ab", 4); }, "61 00 62 00 00 00 00 00"},
        {"fixed string cut", [](ByteBuffer& b) { b.WriteString("abcdef", 2); }, "61 00 62 00"},
        {"fixed string, empty text", [](ByteBuffer& b) { b.WriteString("", 2); }, "00 00 00 00"},
        {"fixed string, null text",
         [](ByteBuffer& b) { b.WriteString(static_cast<const char*>(nullptr), 2); }, "00 00 00 00"},
        {"fixed string, length 0", [](ByteBuffer& b) { b.WriteString("ab", 0); }, ""},
        {"fixed string of UTF-16 units", [](ByteBuffer& b) { b.WriteString("\xC3\xA9\xE4\xB8\xAD", 2); },
         "E9 00 2D 4E"},
        {"fixed string cuts a surrogate pair", [](ByteBuffer& b) { b.WriteString("\xF0\x9F\x98\x80", 1); },
         "3D D8"},
        {"fixed string from units", [](ByteBuffer& b) { b.WriteString(std::u16string_view(u"\xD800x"), 3); },
         "00 D8 78 00 00 00"},
        {"int array",
         [](ByteBuffer& b) {
             // Arrays carry no element count, so the two ints take exactly 8 bytes and a reader
             // has to know the length from elsewhere.
             b.Write(std::vector<int32_t>{1, -1});
         },
         "01 00 00 00 FF FF FF FF"},
        {"long array", [](ByteBuffer& b) { b.Write(std::vector<int64_t>{1}); }, "01 00 00 00 00 00 00 00"},
        {"char array",
         [](ByteBuffer& b) {
             // Each element is one 16-bit code unit, low byte first, so 0x4E2D becomes 2D 4E
             // rather than its three UTF-8 bytes.
             b.Write(std::vector<char16_t>{u'a', u'\u4E2D'});
         },
         "61 00 2D 4E"},
        {"empty array", [](ByteBuffer& b) { b.Write(std::vector<int32_t>{}); }, ""},
        {"raw bytes, no count",
         [](ByteBuffer& b) {
             // Reading these back with the ReadBytes overload that takes no argument needs a
             // 32-bit count written separately in front.
             b.Write(std::vector<uint8_t>{1, 2, 3});
         },
         "01 02 03"},
        {"values follow each other",
         [](ByteBuffer& b) {
             // Nothing is aligned or padded between values: 1 byte, 2 bytes, then a 4-byte count
             // and 1 byte of text make 8 bytes.
             b.Write(uint8_t{1});
             b.Write(int16_t{2});
             b.Write("x");
         },
         "01 02 00 01 00 00 00 78"},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

// One row: the tagged input value, the type name that selects the output form, and the expected
// bytes.
struct ObjectCase {
    V value;
    const char* type;
    const char* bytes;
};

// The type name, not the kind of the value, decides the width written. Fractions going to an
// integer round to the nearest, ties to even: 2.5 gives 2 and 3.5 gives 4. The range check comes
// after rounding, so -2147483648.5 becomes -2147483648 and still fits an int. Nil becomes zero or
// false for the int, char and bool forms, and numbers too large for a float become infinity
// instead of failing.
TEST(ByteBuffer, WriteObjectConvertsToTheNamedForm) {
    const double inf = std::numeric_limits<double>::infinity();
    const ObjectCase cases[] = {
        {V::Nil(), "int", "00 00 00 00"},
        {V::Number(2.5), "int", "02 00 00 00"},
        {V::Number(3.5), "int", "04 00 00 00"},
        {V::Number(-2.5), "int", "FE FF FF FF"},
        {V::Number(2.4999), "int", "02 00 00 00"},
        {V::Number(-2147483648.5), "int", "00 00 00 80"},
        {V::Text(" \t-7 "), "short", "F9 FF"},
        {V::Text("+255"), "byte", "FF"},
        {V::Boolean(true), "byte", "01"},
        {V::Number(255.4), "byte", "FF"},
        {V::Number(65), "word", "41 00"},
        {V::Number(65535), "ushort", "FF FF"},
        {V::Number(4294967295.0), "dword", "FF FF FF FF"},
        {V::Int64(-1), "longlong", "FF FF FF FF FF FF FF FF"},
        {V::Number(-9223372036854775808.0), "long", "00 00 00 00 00 00 00 80"},
        {V::UInt64(~uint64_t{0}), "ulong", "FF FF FF FF FF FF FF FF"},
        {V::Text("18446744073709551615"), "ulong", "FF FF FF FF FF FF FF FF"},
        {V::Text("-0"), "ulong", "00 00 00 00 00 00 00 00"},
        {V::Nil(), "char", "00 00"},
        {V::Text("A"), "char", "41 00"},
        {V::Text("\xE4\xB8\xAD"), "char", "2D 4E"},
        {V::Int64(0x263A), "char", "3A 26"},
        {V::Number(1.5), "float", "00 00 C0 3F"},
        {V::Number(1e300), "float", "00 00 80 7F"},
        {V::Number(-inf), "float", "00 00 80 FF"},
        {V::Text(" 0.5 "), "float", "00 00 00 3F"},
        {V::Text("1e39"), "float", "00 00 80 7F"},
        {V::Boolean(true), "float", "00 00 80 3F"},
        {V::Int64(3), "double", "00 00 00 00 00 00 08 40"},
        {V::Text("1,000.5"), "double", "00 00 00 00 00 44 8F 40"},
        {V::Text("-Infinity"), "double", "00 00 00 00 00 00 F0 FF"},
        {V::Text("1e-400"), "double", "00 00 00 00 00 00 00 00"},
        {V::Nil(), "bool", "00"},
        {V::Number(0), "bool", "00"},
        {V::Number(-0.5), "bool", "01"},
        {V::Text(" TRUE "), "bool", "01"},
        {V::Text("false"), "bool", "00"},
        {V::Int64(7), "bool", "01"},
        {V::Text("abc"), "string", "03 00 00 00 61 62 63"},
        {V::Text(""), "string", "00 00 00 00"},
        {V::Number(0.1), "string", "03 00 00 00 30 2E 31"},
        {V::Number(1e15), "string", "05 00 00 00 31 45 2B 31 35"},
        {V::Boolean(true), "string", "04 00 00 00 54 72 75 65"},
        {V::Int64(-5), "string", "02 00 00 00 2D 35"},
    };
    for (const auto& c : cases) {
        ByteBuffer b;
        // Not throwing is checked separately from the bytes, so an unexpected exception is
        // reported with its row and the remaining rows still run.
        EXPECT_NO_THROW(b.WriteObject(c.value, c.type)) << c.type << " " << c.bytes;
        EXPECT_EQ(Hex(b.ToBytes()), c.bytes) << c.type;
    }
}

// Numbers turned into text keep at most 15 significant digits, so the text may not parse back to
// the same double: 1.0 / 3 loses its later digits. The exponent form starts at 1e15 on the large
// side and below 0.0001 on the small side, with a sign and at least two exponent digits. Negative
// zero loses its sign.
TEST(ByteBuffer, GeneralNumberTextHasAtMostFifteenDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {100, "100"},
        {-2.5, "-2.5"},
        {123456789012345, "123456789012345"},
        {1e15, "1E+15"},
        {9007199254740993.0, "9.00719925474099E+15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-300, "1.5E-300"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& [value, text] : cases) {
        ByteBuffer b;
        b.WriteObject(V::Number(value), "string");
        // WriteObject leaves the position behind the text. Without the rewind, ReadString would
        // start at the end and give an empty string.
        b.SetPosition(0);
        EXPECT_EQ(b.ReadString(), text) << value;
    }
}

// Checks that a failed conversion throws E and leaves no trace. The length and position must both
// still be 0, which means the value has to be converted completely before the first byte goes out.
// E is named explicitly by the caller, since it cannot be deduced from the arguments.
template <class E>
void ExpectWriteObjectFails(const V& value, const char* type) {
    ByteBuffer b;
    EXPECT_THROW(b.WriteObject(value, type), E) << type;
    EXPECT_EQ(b.Length(), 0) << type;
    EXPECT_EQ(b.Position(), 0) << type;
}

// The error type tells the causes apart. OverflowError is for a number, or text that parses as
// one, outside the target's range; FormatError is for text that does not parse as the target;
// InvalidCastError is for a kind of value with no conversion to it. Nil to string is an
// ArgumentError, although nil converts to the int form as 0.
TEST(ByteBuffer, WriteObjectFailuresWriteNothing) {
    ExpectWriteObjectFails<OverflowError>(V::Number(300), "byte");
    ExpectWriteObjectFails<OverflowError>(V::Number(-1), "uint");
    ExpectWriteObjectFails<OverflowError>(V::Number(std::nan("")), "int");
    ExpectWriteObjectFails<OverflowError>(V::Number(2147483647.5), "int");  // rounds to even: 2^31
    // The value is exactly 2^63, one more than the largest int64_t. The bound has to be checked
    // before converting to an integer, because an out-of-range conversion from double is undefined
    // in C++.
    ExpectWriteObjectFails<OverflowError>(V::Number(9223372036854775808.0), "long");
    ExpectWriteObjectFails<OverflowError>(V::Int64(-1), "uint");
    ExpectWriteObjectFails<OverflowError>(V::UInt64(uint64_t{1} << 63), "long");
    ExpectWriteObjectFails<OverflowError>(V::Text("300"), "byte");
    // Negative text is refused by value and not by its sign: "-0" converts to ulong in the table
    // of successes, while "-5" is out of range.
    ExpectWriteObjectFails<OverflowError>(V::Text("-5"), "ulong");
    ExpectWriteObjectFails<OverflowError>(V::Text("99999999999999999999"), "long");
    ExpectWriteObjectFails<OverflowError>(V::Int64(70000), "char");
    ExpectWriteObjectFails<FormatError>(V::Text("12a"), "int");
    ExpectWriteObjectFails<FormatError>(V::Text("1.5"), "int");
    ExpectWriteObjectFails<FormatError>(V::Text("  "), "int");
    ExpectWriteObjectFails<FormatError>(V::Text("ab"), "char");
    ExpectWriteObjectFails<FormatError>(V::Text(""), "char");
    ExpectWriteObjectFails<FormatError>(V::Text("\xF0\x9F\x98\x80"), "char");  // two code units
    ExpectWriteObjectFails<FormatError>(V::Text("yes"), "bool");
    ExpectWriteObjectFails<FormatError>(V::Text("1.2.3"), "double");
    ExpectWriteObjectFails<FormatError>(V::Text("e5"), "float");
    // Only the floating-point kind is refused here. An Int64 code converts to char as long as it
    // fits 16 bits, as 0x263A does and 70000 does not.
    ExpectWriteObjectFails<InvalidCastError>(V::Number(65), "char");
    ExpectWriteObjectFails<InvalidCastError>(V::Boolean(true), "char");
    ExpectWriteObjectFails<InvalidCastError>(V::Other("table"), "int");
    ExpectWriteObjectFails<InvalidCastError>(V::Other("function"), "bool");
    ExpectWriteObjectFails<InvalidCastError>(V::Other("table"), "string");
    ExpectWriteObjectFails<ArgumentError>(V::Nil(), "string");
}

// An unknown type name is not an exception: the call logs one error and returns with the buffer
// unchanged. Names match case-sensitively, so "Int" is unknown although "int" is valid.
TEST(ByteBuffer, WriteObjectWithAnUnknownTypeLogsAndWritesNothing) {
    LogCapture log;
    ByteBuffer b;
    b.WriteObject(V::Number(1), "Int");
    b.WriteObject(V::Number(1), "");
    b.WriteObject(V::Nil(), "int32");
    EXPECT_EQ(b.Length(), 0);
    // The messages must appear in call order, one per call, with the name exactly as passed. The
    // empty name therefore leaves nothing after the colon.
    EXPECT_EQ(log.Formatted(), (std::vector<std::string>{"[E] Write with error:Int", "[E] Write with error:",
                                                         "[E] Write with error:int32"}));
}

// Reading beyond the data does not throw. Missing bytes count as zeros, and the position stops at
// the end of the data instead of moving by the full width of the value.
TEST(ByteBuffer, ReadsPastTheEndYieldZeros) {
    ByteBuffer b(Shared("01 02"));
    // Only the two low bytes exist, so the result is 0x00000201, which is 513, and the position
    // moves by 2 rather than 4.
    EXPECT_EQ(b.ReadInt(), 513);
    EXPECT_EQ(b.Position(), 2);
    EXPECT_EQ(b.ReadInt(), 0);
    EXPECT_EQ(b.Position(), 2);

    // Every read form at the end.
    ByteBuffer e;
    EXPECT_FALSE(e.ReadBoolean());
    EXPECT_EQ(e.ReadByte(), 0);
    EXPECT_EQ(e.ReadChar(), u'\0');
    EXPECT_EQ(e.ReadShort(), 0);
    EXPECT_EQ(e.ReadUShort(), 0);
    EXPECT_EQ(e.ReadUInt(), 0u);
    EXPECT_EQ(e.ReadLong(), 0);
    EXPECT_EQ(e.ReadULong(), 0u);
    EXPECT_EQ(e.ReadFloat(), 0.0f);
    EXPECT_EQ(e.ReadDouble(), 0.0);
    // The count itself reads as 0 at the end, so the text is empty. With an explicit length, as in
    // the next check, the full number of zero units comes back instead.
    EXPECT_EQ(e.ReadString(), "");
    EXPECT_EQ(e.ReadString(2), std::string(2, '\0'));
    EXPECT_EQ(e.ReadBytes(3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_TRUE(e.ReadBytes().empty());
    EXPECT_EQ(e.ReadInts(2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(e.ReadLongs(1), (std::vector<int64_t>{0}));
    EXPECT_EQ(e.ReadChars(1), (std::vector<char16_t>{0}));
    EXPECT_EQ(e.Position(), 0);
}

// Covers reads that begin inside the data and run out partway. The result keeps its full requested
// size with zeros at the tail, and the position records only the bytes really consumed.
TEST(ByteBuffer, ReadsTakeWhatIsLeftThenZeros) {
    struct Case {
        const char* data;
        std::function<std::string(ByteBuffer&)> read;
        std::string expected;
        int64_t position;
    };
    // Gives the number in decimal, so that rows with different result types can share one string
    // column.
    auto hexOf = [](auto v) { return std::to_string(v); };
    // In the first row the count 5 takes 4 bytes, the two remaining bytes are read and three zeros
    // are added, leaving the position at 6. FF FF FF read as an int is 0x00FFFFFF, or 16777215:
    // the missing top byte is zero, so the sign is not extended. In the surrogate row, D83D DE00
    // joins into one character, while the lone D800 becomes the replacement character.
    const Case cases[] = {
        {"05 00 00 00 AA BB", [](ByteBuffer& b) { return Hex(b.ReadBytes()); }, "AA BB 00 00 00", 6},
        {"AA BB", [](ByteBuffer& b) { return Hex(b.ReadBytes(4)); }, "AA BB 00 00", 2},
        {"04 00 00 00 61 62", [](ByteBuffer& b) { return b.ReadString(); }, std::string("ab\0\0", 4), 6},
        {"7F", [hexOf](ByteBuffer& b) { return hexOf(b.ReadShort()); }, "127", 1},
        {"FF FF FF", [hexOf](ByteBuffer& b) { return hexOf(b.ReadInt()); }, "16777215", 3},
        {"01 00 00 00 02",
         [](ByteBuffer& b) { return Hex(b.ReadBytes(0)) + "|" + std::to_string(b.ReadInts(2)[1]); }, "|2", 5},
        {"02", [](ByteBuffer& b) { return b.ReadBoolean() ? "true" : "false"; }, "true", 1},
        {"61 00 62 00 00 00 00 00", [](ByteBuffer& b) { return b.ReadString(4); }, std::string("ab\0\0", 4),
         8},
        {"3D D8 00 DE 00 D8 41 00", [](ByteBuffer& b) { return b.ReadString(4); },
         "\xF0\x9F\x98\x80\xEF\xBF\xBD"
         "A",
         8},
        {"03 00 00 00 61 FF 62", [](ByteBuffer& b) { return b.ReadString(); },
         "a\xEF\xBF\xBD"
         "b",
         7},
    };
    for (const auto& c : cases) {
        ByteBuffer b(Shared(c.data));
        EXPECT_EQ(c.read(b), c.expected) << c.data;
        EXPECT_EQ(b.Position(), c.position) << c.data;
    }
}

// Reads must follow the writes in the same order and with the same widths, because the data holds
// no type tags. One mismatched width would shift everything after it.
TEST(ByteBuffer, EveryFormReadsBackWhatWasWritten) {
    ByteBuffer b;
    b.Write(true);
    b.Write(uint8_t{200});
    b.Write(u'\u4E2D');
    b.Write(int16_t{-300});
    b.Write(uint16_t{60000});
    b.Write(int32_t{-70000});
    b.Write(uint32_t{4000000000u});
    b.Write(std::numeric_limits<int64_t>::min());
    b.Write(std::numeric_limits<uint64_t>::max());
    b.Write(-1.25f);
    b.Write(3.141592653589793);
    b.Write("h\xC3\xA9llo");
    // Two letters in three units leave one zero unit of padding. Reading keeps it, so the text
    // comes back with a trailing NUL and is not trimmed.
    b.WriteString("hi", 3);
    b.Write(std::vector<int32_t>{5, 6});
    b.Write(std::vector<int64_t>{-7});
    b.Write(std::vector<char16_t>{u'x'});
    // Supplies the count that the raw byte write below leaves out, so the ReadBytes call without
    // an argument can find the length.
    b.Write(int32_t{2});
    b.Write(std::vector<uint8_t>{9, 8});
    // Taken before the rewind and the reads, to show at the end that reading changed neither the
    // content nor what ToBytes returns.
    const std::vector<uint8_t> all = b.ToBytes();

    b.SetPosition(0);
    EXPECT_TRUE(b.ReadBoolean());
    EXPECT_EQ(b.ReadByte(), 200);
    EXPECT_EQ(b.ReadChar(), u'\u4E2D');
    EXPECT_EQ(b.ReadShort(), -300);
    EXPECT_EQ(b.ReadUShort(), 60000);
    EXPECT_EQ(b.ReadInt(), -70000);
    EXPECT_EQ(b.ReadUInt(), 4000000000u);
    EXPECT_EQ(b.ReadLong(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(b.ReadULong(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(b.ReadFloat(), -1.25f);
    EXPECT_EQ(b.ReadDouble(), 3.141592653589793);
    EXPECT_EQ(b.ReadString(), "h\xC3\xA9llo");
    EXPECT_EQ(b.ReadString(3), std::string("hi\0", 3));
    EXPECT_EQ(b.ReadInts(2), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(b.ReadLongs(1), (std::vector<int64_t>{-7}));
    EXPECT_EQ(b.ReadChars(1), (std::vector<char16_t>{u'x'}));
    EXPECT_EQ(b.ReadBytes(), (std::vector<uint8_t>{9, 8}));  // the raw bytes after a count of 2
    // Nothing may be left over, which shows that the reads consumed exactly as many bytes as the
    // writes produced.
    EXPECT_EQ(b.Position(), b.Length());
    // ToBytes ignores the position and still holds everything.
    EXPECT_EQ(b.ToBytes(), all);
}

// A negative count is an error and not an empty result. Where the position ends up depends on
// where the count came from: a count in the data has already been consumed, while one passed as an
// argument is refused before anything is read.
TEST(ByteBuffer, NegativeCountsFailWithOverflow) {
    ByteBuffer counted(Shared("FF FF FF FF 00"));
    // FF FF FF FF is -1 as a signed 32-bit count.
    EXPECT_THROW(counted.ReadBytes(), OverflowError);
    EXPECT_EQ(counted.Position(), 4);  // past the count
    counted.SetPosition(0);
    EXPECT_THROW(counted.ReadString(), OverflowError);
    EXPECT_EQ(counted.Position(), 4);

    ByteBuffer b(Shared("01 02 03 04"));
    EXPECT_THROW(b.ReadBytes(-1), OverflowError);
    EXPECT_THROW(b.ReadChars(-1), OverflowError);
    EXPECT_THROW(b.ReadInts(-1), OverflowError);
    EXPECT_THROW(b.ReadLongs(-1), OverflowError);
    EXPECT_THROW(b.ReadString(-1), OverflowError);
    EXPECT_EQ(b.Position(), 0);

    // A fixed string of a negative length is refused too, and writes nothing.
    ByteBuffer w;
    EXPECT_THROW(w.WriteString("ab", -3), OverflowError);
    EXPECT_THROW(w.WriteString(std::u16string_view(u"ab"), -1), OverflowError);
    EXPECT_EQ(w.Length(), 0);
}

// A short read may be completed with zeros only while the result stays within kMaxZeroFill bytes,
// so a damaged count cannot force a huge allocation.
TEST(ByteBuffer, ZeroFillIsBoundedBeforeAllocation) {
    const int64_t limit = ByteBuffer::kMaxZeroFill;

    // A count from the data far past its end fails instead of allocating 2 GiB.
    ByteBuffer huge(Shared("FF FF FF 7F 61 62"));
    // A try block is used instead of EXPECT_THROW because the message is checked too: it has to
    // contain the requested count, 0x7FFFFFFF in decimal.
    try {
        huge.ReadString();
        ADD_FAILURE() << "no error";
    } catch (const OverflowError& e) {
        EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos) << e.what();
    }
    EXPECT_EQ(huge.Position(), 4);
    huge.SetPosition(0);
    EXPECT_THROW(huge.ReadBytes(), OverflowError);
    // The limit is in bytes, not elements. One int more than limit / 4 is just enough to pass it,
    // since rounding down loses less than the 4 bytes added.
    EXPECT_THROW(ByteBuffer().ReadInts(static_cast<int>(limit / 4) + 1), OverflowError);
    EXPECT_THROW(ByteBuffer().ReadChars(0x7FFFFFFF), OverflowError);

    // Up to the ceiling the zero fill still holds.
    EXPECT_EQ(ByteBuffer().ReadBytes(static_cast<int>(limit)).size(), static_cast<size_t>(limit));

    // Data that is really there is read whatever its size.
    auto big = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(limit) + 8, uint8_t{7});
    ByteBuffer present(big);
    // No zeros are needed here, so the ceiling does not apply even though the read is 8 bytes
    // larger than it.
    EXPECT_EQ(present.ReadBytes(static_cast<int>(limit) + 8).back(), 7);
    present.SetPosition(8);
    // From position 8 only 8 bytes are missing, yet the read fails. Once anything is missing, the
    // size of the whole result is measured against the ceiling, not just the number of zeros to
    // add.
    EXPECT_THROW(present.ReadBytes(static_cast<int>(limit) + 8), OverflowError);
}

// The buffer shares the caller's array, so writes show up in it at once and its size is the hard
// limit. A write that does not fit must change neither the array nor the position.
TEST(ByteBuffer, FixedBufferWritesItsHoldersArrayInPlace) {
    auto bytes = Shared("00 00 00 00");
    ByteBuffer b(bytes);
    EXPECT_FALSE(b.IsExpandable());
    b.Write(int32_t{0x11223344});
    EXPECT_EQ(Hex(*bytes), "44 33 22 11");

    // The position is already at the end, so even one byte would need growth. WriteObject meets
    // the same limit after its conversion has succeeded.
    EXPECT_THROW(b.Write(uint8_t{1}), NotSupportedError);
    EXPECT_THROW(b.WriteObject(V::Number(1), "int"), NotSupportedError);
    EXPECT_EQ(Hex(*bytes), "44 33 22 11");
    EXPECT_EQ(b.Length(), 4);
    EXPECT_EQ(b.Position(), 4);

    // ToBytes is refused for a buffer over a caller's array, so code holding such a buffer has to
    // use ToArray.
    EXPECT_THROW(b.ToBytes(), AccessError);
    EXPECT_EQ(b.ToArray(), *bytes);  // the stream's own copy is still allowed

    // A straddling write fails whole.
    b.SetPosition(2);
    // Four bytes from position 2 would end at 6 in an array of 4. The two that would fit must not
    // be written either.
    EXPECT_THROW(b.Write(int32_t{-1}), NotSupportedError);
    EXPECT_EQ(Hex(*bytes), "44 33 22 11");

    EXPECT_THROW(ByteBuffer(nullptr), ArgumentError);
    // Null is refused for a counted string, unlike the fixed form, which takes null text as empty
    // and writes only padding.
    EXPECT_THROW(ByteBuffer().Write(static_cast<const char*>(nullptr)), ArgumentError);
}

// A single value is written whole or not at all, but strings and arrays are made of several such
// writes. When a later one fails, the earlier ones stay, so a caller that catches the error must
// not assume an unchanged buffer.
TEST(ByteBuffer, CompoundWritesKeepWhatFitBeforeAFailure) {
    struct Case {
        const char* name;
        // Array size in bytes, chosen so that the write runs out of room at the point the row's
        // name describes.
        int size;
        std::function<void(ByteBuffer&)> write;
        const char* after;
    };
    // In the first row "abc" needs 6 bytes and has 5: a and b are stored, and the third unit fails
    // without touching the last byte. In the counted row the 4-byte count fits, then the 3 text
    // bytes fail as one block, leaving a count with no text behind it.
    const Case cases[] = {
        {"fixed string", 5, [](ByteBuffer& b) { b.WriteString("abc", 3); }, "61 00 62 00 00"},
        {"fixed string padding", 5, [](ByteBuffer& b) { b.WriteString("a", 4); }, "61 00 00 00 00"},
        {"counted string: the count stays", 5, [](ByteBuffer& b) { b.Write("abc"); }, "03 00 00 00 00"},
        {"counted string: no room for the count", 3, [](ByteBuffer& b) { b.Write("abc"); }, "00 00 00"},
        {"int array", 6,
         [](ByteBuffer& b) {
             b.Write(std::vector<int32_t>{1, 2});
         },
         "01 00 00 00 00 00"},
        {"raw bytes fail whole", 2,
         [](ByteBuffer& b) {
             // The byte array goes out as one block, so unlike the int array above it leaves no
             // first elements behind.
             b.Write(std::vector<uint8_t>{1, 2, 3});
         },
         "00 00"},
    };
    for (const auto& c : cases) {
        // The vector starts zeroed, so a 00 in the expected text can be an untouched byte as well
        // as a written one.
        auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(c.size));
        ByteBuffer b(bytes);
        EXPECT_THROW(c.write(b), NotSupportedError) << c.name;
        EXPECT_EQ(Hex(*bytes), c.after) << c.name;
    }
}

// A growable buffer may be positioned beyond its end. The next write fills the gap with zeros, and
// the length follows the furthest byte written.
TEST(ByteBuffer, GrowableBufferFillsGapsAndCopiesOut) {
    ByteBuffer b;
    EXPECT_TRUE(b.ToBytes().empty());
    b.SetPosition(3);
    b.Write(uint8_t{7});
    EXPECT_EQ(Hex(b.ToBytes()), "00 00 00 07");
    // Many writes grow the store; content stays.
    for (int i = 0; i < 1000; ++i) b.Write(int32_t{i});
    EXPECT_EQ(b.Length(), 4 + 4000);
    // The ints start after the 4 bytes written first, so number 999 is at offset 4000, the last 4
    // bytes of 4004.
    b.SetPosition(4 + 4 * 999);
    EXPECT_EQ(b.ReadInt(), 999);
    // Writing over the middle does not move the end.
    b.SetPosition(0);
    b.Write(uint8_t{9});
    EXPECT_EQ(b.Length(), 4004);
    EXPECT_EQ(b.ToBytes()[0], 9);
}

// Close is final for this object: reads, writes and ToBytes all throw, even though a value was
// stored before. The reads must fail as well, and not return the zeros they would give at the end
// of an open buffer.
TEST(ByteBuffer, ClosedBufferRefusesUse) {
    ByteBuffer b;
    b.Write(int32_t{1});
    b.Close();
    EXPECT_THROW(b.Write(int32_t{1}), ObjectDisposedError);
    EXPECT_THROW(b.ReadInt(), ObjectDisposedError);
    EXPECT_THROW(b.ReadString(), ObjectDisposedError);
    EXPECT_THROW(b.WriteString("a", 1), ObjectDisposedError);
    EXPECT_THROW(b.ToBytes(), ObjectDisposedError);
}

}  // namespace
}  // namespace gh::test
