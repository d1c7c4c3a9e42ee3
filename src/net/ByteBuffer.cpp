/*
 * Reads and writes little-endian binary values on top of MemoryStream. Scalars pass through
 * WriteValue and ReadValue, arrays go out as raw elements without a count, and text is either
 * UTF-8 behind an int32 byte count or UTF-16 in a fixed number of units. WriteObject first
 * converts a loosely typed value to a named form. The stream holds no type tags, so a reader has
 * to make the matching calls in the order of the writes.
 */
#include "net/ByteBuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/io/Errors.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"
#include "net/detail/NumberText.h"

namespace gh {

using detail::NumberText;
using Kind = ByteBuffer::ObjectValue::Kind;

namespace {

// The unsigned integer of T's size. std::bit_cast needs equal sizes, and unsigned shifts bring in
// no sign bits.
template <class T>
using Bits = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

// Takes bytes from the low end and pushes them in from the right: 0x1234 becomes 0x34, then
// 0x3412.
template <class U>
U SwapBytes(U v) {
    U out = 0;
    for (size_t i = 0; i < sizeof(U); ++i) out = static_cast<U>((out << 8) | ((v >> (8 * i)) & 0xFF));
    return out;
}

// Swapping twice restores the value, so the same function serves writing and reading.
template <class U>
U ToLittle(U v) {
    if constexpr (std::endian::native == std::endian::big && sizeof(U) > 1) return SwapBytes(v);
    return v;
}

// Writes sizeof(T) bytes at `out`. The memcpy makes any alignment of `out` acceptable.
template <class T>
void Encode(T value, uint8_t* out) {
    Bits<T> bits;
    // A bool is stored as exactly 1 or 0.
    if constexpr (std::is_same_v<T, bool>)
        bits = value ? 1 : 0;
    else
        bits = std::bit_cast<Bits<T>>(value);
    bits = ToLittle(bits);
    std::memcpy(out, &bits, sizeof bits);
}

template <class T>
T Decode(const uint8_t* in) {
    Bits<T> bits;
    std::memcpy(&bits, in, sizeof bits);
    // Any nonzero byte reads as true. A bit_cast would be undefined for bytes other than 0 and 1.
    if constexpr (std::is_same_v<T, bool>)
        return bits != 0;
    else
        return std::bit_cast<T>(ToLittle(bits));
}

// In place: the elements of an array read straight into its memory are turned to host order.
template <class T>
void FromLittleInPlace(std::vector<T>& values) {
    // On a little-endian host the condition is false at compile time and the values stay
    // untouched.
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1)
        for (auto& v : values) v = std::bit_cast<T>(SwapBytes(std::bit_cast<Bits<T>>(v)));
}

// ---- WriteObject conversions

enum class Form { Bool, Byte, Char, Short, UShort, Int, UInt, Long, ULong, Float, Double, String, None };

// Maps a type name to its form, comparing only names of the same length. Matching is
// case-sensitive, "word", "dword" and "longlong" are aliases, and an unknown name gives
// Form::None, which WriteObject handles.
Form FormOf(std::string_view t) {
    switch (t.size()) {
        case 3:
            if (t == "int") return Form::Int;
            break;
        case 4:
            if (t == "bool") return Form::Bool;
            if (t == "byte") return Form::Byte;
            if (t == "char") return Form::Char;
            if (t == "uint") return Form::UInt;
            if (t == "long") return Form::Long;
            if (t == "word") return Form::UShort;
            break;
        case 5:
            if (t == "short") return Form::Short;
            if (t == "ulong") return Form::ULong;
            if (t == "float") return Form::Float;
            if (t == "dword") return Form::UInt;
            break;
        case 6:
            if (t == "ushort") return Form::UShort;
            if (t == "double") return Form::Double;
            if (t == "string") return Form::String;
            break;
        case 8:
            if (t == "longlong") return Form::Long;
            break;
    }
    return Form::None;
}

// Words a value for the exception messages below. For Kind::Other the text field supplies the name
// of the kind.
std::string Describe(const ByteBuffer::ObjectValue& v) {
    switch (v.kind) {
        case Kind::Nil:
            return "nil";
        case Kind::Number:
            return "the number " + NumberText::FormatGeneral15(v.number);
        case Kind::Int64:
            return "the integer " + std::to_string(v.int64);
        case Kind::UInt64:
            return "the integer " + std::to_string(v.uint64);
        case Kind::Boolean:
            return v.boolean ? "true" : "false";
        case Kind::Text:
            return "the text \"" + v.text + "\"";
        case Kind::Other:
            return "a value of kind " + v.text;
    }
    return "a value";
}

// These three helpers never return, so the converters can end in one of them without a return
// value.
[[noreturn]] void Overflow(const ByteBuffer::ObjectValue& v, std::string_view form) {
    throw OverflowError("WriteObject: " + Describe(v) + " is outside the range of " + std::string(form));
}
[[noreturn]] void BadFormat(const ByteBuffer::ObjectValue& v, std::string_view form) {
    throw FormatError("WriteObject: " + Describe(v) + " does not read as " + std::string(form));
}
[[noreturn]] void BadCast(const ByteBuffer::ObjectValue& v, std::string_view form) {
    throw InvalidCastError("WriteObject: " + Describe(v) + " cannot be converted to " + std::string(form));
}

// Round half to even, independent of the floating-point environment.
double RoundHalfEven(double x) {
    double r = std::round(x);  // halves away from zero
    // An exact half is redone on half the value: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 *
    // round(1.75) = 4.
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return r;
}

// A 128-bit integer holds the whole int64 and uint64 ranges, so signed and unsigned sources
// compare without wrapping.
template <class T>
bool InRange(__int128 v) {
    return v >= static_cast<__int128>(std::numeric_limits<T>::min()) &&
           v <= static_cast<__int128>(std::numeric_limits<T>::max());
}

// Converts to an integer type or throws. Nil becomes 0, booleans become 1 or 0, numbers are
// rounded, and text has to parse as an integer. A value outside T's range raises OverflowError and
// is not wrapped.
template <class T>
T ToInteger(const ByteBuffer::ObjectValue& v, std::string_view form) {
    switch (v.kind) {
        case Kind::Nil:
            return 0;
        case Kind::Boolean:
            return v.boolean ? 1 : 0;
        case Kind::Number: {
            double r = RoundHalfEven(v.number);
            // The upper bound is the power of two just past T's maximum, here excluded. Unlike the
            // 64-bit maxima it is exact as a double. For uint8_t it is 256, so 255.4 rounds to 255
            // and passes, while 255.5 rounds to 256 and fails.
            const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
            const double low = std::is_signed_v<T> ? -limit : 0.0;
            if (!(r >= low && r < limit)) Overflow(v, form);  // NaN fails too
            return static_cast<T>(r);
        }
        case Kind::Int64:
            if (!InRange<T>(v.int64)) Overflow(v, form);
            return static_cast<T>(v.int64);
        case Kind::UInt64:
            if (!InRange<T>(v.uint64)) Overflow(v, form);
            return static_cast<T>(v.uint64);
        case Kind::Text: {
            auto n = NumberText::ParseInteger(v.text);
            if (!n) BadFormat(v, form);
            // Tested before the magnitude is used, so text too large for the parser is reported as
            // overflow and not as bad format.
            if (n->tooLarge) Overflow(v, form);
            // Negated in 128 bits because the magnitude of the smallest int64 does not fit int64
            // itself.
            __int128 value = n->negative ? -static_cast<__int128>(n->magnitude) : n->magnitude;
            if (!InRange<T>(value)) Overflow(v, form);
            return static_cast<T>(value);
        }
        case Kind::Other:
            break;
    }
    // Reached only by Kind::Other; the other cases return or throw.
    BadCast(v, form);
}

// Integers give a code unit directly, while floating-point numbers and booleans are rejected as
// bad casts.
char16_t ToChar(const ByteBuffer::ObjectValue& v) {
    switch (v.kind) {
        case Kind::Nil:
            return 0;
        case Kind::Int64:
        case Kind::UInt64:
            return ToInteger<char16_t>(v, "char");
        case Kind::Text: {
            std::u16string units = TextCodec::Utf8ToUtf16(v.text);
            // Counts UTF-16 units, so empty text fails, and so does an emoji that needs a
            // surrogate pair.
            if (units.size() != 1)
                throw FormatError("WriteObject: " + Describe(v) + " is not exactly one character long");
            return units[0];
        }
        default:
            BadCast(v, "char");
    }
}

// Converts to float or double. Text is parsed directly as the target type, and integers with more
// digits than F can hold are rounded by the cast, not refused.
template <class F>
F ToReal(const ByteBuffer::ObjectValue& v, std::string_view form) {
    switch (v.kind) {
        case Kind::Nil:
            return 0;
        case Kind::Boolean:
            return v.boolean ? 1 : 0;
        case Kind::Number:
            if constexpr (std::is_same_v<F, float>)
                return NumberText::ToSingle(v.number);
            else
                return v.number;
        case Kind::Int64:
            return static_cast<F>(v.int64);
        case Kind::UInt64:
            return static_cast<F>(v.uint64);
        case Kind::Text: {
            std::optional<F> r;
            if constexpr (std::is_same_v<F, float>)
                r = NumberText::ParseSingle(v.text);
            else
                r = NumberText::ParseDouble(v.text);
            if (!r) BadFormat(v, form);
            return *r;
        }
        case Kind::Other:
            break;
    }
    BadCast(v, form);
}

// Numbers are true unless they equal zero, which makes NaN true. Text has to satisfy ParseBoolean,
// otherwise FormatError is thrown.
bool ToBool(const ByteBuffer::ObjectValue& v) {
    switch (v.kind) {
        case Kind::Nil:
            return false;
        case Kind::Boolean:
            return v.boolean;
        case Kind::Number:
            return v.number != 0;
        case Kind::Int64:
            return v.int64 != 0;
        case Kind::UInt64:
            return v.uint64 != 0;
        case Kind::Text: {
            auto b = NumberText::ParseBoolean(v.text);
            if (!b) BadFormat(v, "bool");
            return *b;
        }
        case Kind::Other:
            break;
    }
    BadCast(v, "bool");
}

// Nil is an error here, although the numeric converters turn it into zero. Booleans are written
// capitalised, unlike the wording in Describe.
std::string ToText(const ByteBuffer::ObjectValue& v) {
    switch (v.kind) {
        case Kind::Nil:
            throw ArgumentError("WriteObject: nil cannot be written as a string");
        case Kind::Text:
            return v.text;
        case Kind::Number:
            return NumberText::FormatGeneral15(v.number);
        case Kind::Int64:
            return std::to_string(v.int64);
        case Kind::UInt64:
            return std::to_string(v.uint64);
        case Kind::Boolean:
            return v.boolean ? "True" : "False";
        case Kind::Other:
            break;
    }
    BadCast(v, "string");
}

// Source of the padding in WriteString, which reuses it in chunks of up to 2048 UTF-16 units.
const uint8_t kZeros[4096] = {};

}  // namespace

// Works on a vector held through a shared pointer, so the bytes live as long as any holder does.
ByteBuffer::ByteBuffer(std::shared_ptr<std::vector<uint8_t>> bytes) : MemoryStream(std::move(bytes)) {}

template <class T>
void ByteBuffer::WriteValue(T value) {
    // The value is encoded completely before a single write. The call names MemoryStream because
    // the Write overloads of this class hide the base one.
    uint8_t raw[sizeof(T)];
    Encode(value, raw);
    MemoryStream::Write(raw, sizeof raw);
}

template <class T>
T ByteBuffer::ReadValue() {
    // Starts as zeros, so bytes that Read does not supply count as zero and a short stream yields
    // a padded value.
    uint8_t raw[sizeof(T)] = {};
    Read(raw, sizeof raw);
    return Decode<T>(raw);
}

// The parameter type of the chosen overload fixes the number of bytes written, so changing the
// type of an argument changes the format.
void ByteBuffer::Write(bool value) {
    WriteValue(value);
}
void ByteBuffer::Write(uint8_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(int16_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(uint16_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(char16_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(int32_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(uint32_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(int64_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(uint64_t value) {
    WriteValue(value);
}
void ByteBuffer::Write(float value) {
    WriteValue(value);
}
void ByteBuffer::Write(double value) {
    WriteValue(value);
}

// Writes the byte count as int32 and then the UTF-8 bytes, without a terminator: "é" becomes 02 00
// 00 00 C3 A9.
void ByteBuffer::Write(std::string_view value) {
    EnsureOpen();
    // Declared outside the branch because `value` may point into it until the final write.
    std::string fixedUp;
    if (!TextCodec::IsValidUtf8(value)) {
        fixedUp = TextCodec::SanitizeUtf8(value);
        value = fixedUp;
    }
    // Checked after the repair, since replacing malformed bytes can change the length.
    if (value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw OverflowError("ByteBuffer.Write: a text of " + std::to_string(value.size()) +
                            " bytes does not fit a counted string");
    // Count and text are two writes, so the count is already in the stream if the second one
    // fails.
    WriteValue(static_cast<int32_t>(value.size()));
    MemoryStream::Write(reinterpret_cast<const uint8_t*>(value.data()), value.size());
}

// Without this overload a string literal would select Write(bool), because pointer to bool is a
// standard conversion and ranks above the one to string_view.
void ByteBuffer::Write(const char* value) {
    if (!value) throw ArgumentError("ByteBuffer.Write: the text is null");
    Write(std::string_view(value));
}

// Writes `count` elements of `width` bytes that are already in little-endian order. A growing
// buffer takes them in one write; a fixed one that is too small keeps the whole elements that fit.
void ByteBuffer::WriteElements(const uint8_t* bytes, size_t count, size_t width) {
    EnsureOpen();
    if (count == 0) return;
    const int64_t total = static_cast<int64_t>(count * width);
    const int64_t position = Position();
    if (IsFixed() && position + total > Capacity()) {
        // Put down the elements that fit; the next one then fails on its own.
        int64_t room = std::max<int64_t>(0, Capacity() - position);
        // With 10 bytes of room and three 4-byte elements, two are stored and the third is
        // attempted at offset 8. As the total exceeds the room, there is at least one more element
        // to attempt.
        size_t fit = static_cast<size_t>(room) / width;
        MemoryStream::Write(bytes, fit * width);
        MemoryStream::Write(bytes + fit * width, width);
        return;
    }
    MemoryStream::Write(bytes, static_cast<size_t>(total));
}

// No count is stored, so the reader has to know the length it passes to ReadInts. On a
// little-endian host the vector's memory already has the stored form.
void ByteBuffer::Write(const std::vector<int32_t>& value) {
    if constexpr (std::endian::native == std::endian::little) {
        WriteElements(reinterpret_cast<const uint8_t*>(value.data()), value.size(), sizeof(int32_t));
    } else {
        // A big-endian host encodes into a separate copy, leaving the caller's vector unchanged.
        std::vector<uint8_t> raw(value.size() * 4);
        for (size_t i = 0; i < value.size(); ++i) Encode(value[i], &raw[i * 4]);
        WriteElements(raw.data(), value.size(), 4);
    }
}

void ByteBuffer::Write(const std::vector<int64_t>& value) {
    if constexpr (std::endian::native == std::endian::little) {
        WriteElements(reinterpret_cast<const uint8_t*>(value.data()), value.size(), sizeof(int64_t));
    } else {
        std::vector<uint8_t> raw(value.size() * 8);
        for (size_t i = 0; i < value.size(); ++i) Encode(value[i], &raw[i * 8]);
        WriteElements(raw.data(), value.size(), 8);
    }
}

void ByteBuffer::Write(const std::vector<char16_t>& value) {
    if constexpr (std::endian::native == std::endian::little) {
        WriteElements(reinterpret_cast<const uint8_t*>(value.data()), value.size(), sizeof(char16_t));
    } else {
        std::vector<uint8_t> raw(value.size() * 2);
        for (size_t i = 0; i < value.size(); ++i) Encode(value[i], &raw[i * 2]);
        WriteElements(raw.data(), value.size(), 2);
    }
}

// Raw bytes without a count. ReadBytes() without an argument expects an int32 count in front,
// which the caller then has to write first.
void ByteBuffer::Write(const std::vector<uint8_t>& bytes) {
    MemoryStream::Write(bytes.data(), bytes.size());
}

// Converts from UTF-8 and passes on to the UTF-16 overload. A UTF-16 unit stems from at most three
// UTF-8 bytes, so the first 4 * length bytes yield enough units, and a sequence split by the cut
// lies past the last unit used.
void ByteBuffer::WriteString(std::string_view value, int length) {
    if (length < 0) NegativeLength(length);
    if (length == 0) return;
    // Only the units that can be written matter; a long text is cut before converting all of it.
    std::u16string units =
        TextCodec::Utf8ToUtf16(value.substr(0, std::min<size_t>(value.size(), 4 * size_t(length))));
    WriteString(std::u16string_view(units), length);
}

// Writes exactly `length` UTF-16 units, cutting longer text and padding shorter text with zeros.
// "Hi" at length 4 becomes 48 00 69 00 00 00 00 00.
void ByteBuffer::WriteString(std::u16string_view units, int length) {
    EnsureOpen();
    if (length < 0) NegativeLength(length);
    if (length == 0) return;
    // Tests the full size up front, so a growing buffer is not left with part of a field. A fixed
    // buffer is left to WriteElements, which stores the units that fit.
    if (!IsFixed() && Position() + 2 * static_cast<int64_t>(length) > kMaxLength)
        throw IoError("Stream was too long");
    size_t textUnits = std::min<size_t>(units.size(), static_cast<size_t>(length));
    std::vector<uint8_t> text(textUnits * 2);
    for (size_t i = 0; i < textUnits; ++i) Encode(units[i], &text[i * 2]);
    WriteElements(text.data(), textUnits, 2);
    // Pads in chunks: 5000 missing units go out as 2048, 2048 and 904.
    for (size_t left = static_cast<size_t>(length) - textUnits; left > 0;) {
        size_t chunk = std::min(left, sizeof kZeros / 2);
        WriteElements(kZeros, chunk, 2);
        left -= chunk;
    }
}

// The conversion finishes before the write starts, so a value that cannot be converted throws and
// leaves the stream as it was.
void ByteBuffer::WriteObject(const ObjectValue& value, std::string_view type) {
    switch (FormOf(type)) {
        case Form::Int:
            return WriteValue(ToInteger<int32_t>(value, "int"));
        case Form::Bool:
            return WriteValue(ToBool(value));
        case Form::Byte:
            return WriteValue(ToInteger<uint8_t>(value, "byte"));
        case Form::Char:
            return WriteValue(ToChar(value));
        case Form::Short:
            return WriteValue(ToInteger<int16_t>(value, "short"));
        case Form::UShort:
            return WriteValue(ToInteger<uint16_t>(value, "ushort"));
        case Form::UInt:
            return WriteValue(ToInteger<uint32_t>(value, "uint"));
        case Form::Long:
            return WriteValue(ToInteger<int64_t>(value, "long"));
        case Form::ULong:
            return WriteValue(ToInteger<uint64_t>(value, "ulong"));
        case Form::Float:
            return WriteValue(ToReal<float>(value, "float"));
        case Form::Double:
            return WriteValue(ToReal<double>(value, "double"));
        case Form::String:
            // The temporary string lives until the end of the full expression, so the view stays
            // valid during the write.
            return Write(std::string_view(ToText(value)));
        case Form::None:
            break;
    }
    // An unknown type name is only logged: nothing is written and no exception is thrown.
    Log::Error("Write with error:" + std::string(type));
}

// The typed readers advance by the size of their type and share ReadValue's zero padding at the
// end of the data.
bool ByteBuffer::ReadBoolean() {
    return ReadValue<bool>();
}
uint8_t ByteBuffer::ReadByte() {
    return ReadValue<uint8_t>();
}
char16_t ByteBuffer::ReadChar() {
    return ReadValue<char16_t>();
}
int16_t ByteBuffer::ReadShort() {
    return ReadValue<int16_t>();
}
uint16_t ByteBuffer::ReadUShort() {
    return ReadValue<uint16_t>();
}
int32_t ByteBuffer::ReadInt() {
    return ReadValue<int32_t>();
}
uint32_t ByteBuffer::ReadUInt() {
    return ReadValue<uint32_t>();
}
int64_t ByteBuffer::ReadLong() {
    return ReadValue<int64_t>();
}
uint64_t ByteBuffer::ReadULong() {
    return ReadValue<uint64_t>();
}
float ByteBuffer::ReadFloat() {
    return ReadValue<float>();
}
double ByteBuffer::ReadDouble() {
    return ReadValue<double>();
}

void ByteBuffer::NegativeLength(int length) {
    // A negative length is a mistake of the caller, not a request to write nothing.
    throw OverflowError("ByteBuffer.WriteString: negative length " + std::to_string(length));
}

// Has to run before the result is allocated, because a count may come from the stream itself.
// `member` only names the caller in the message.
void ByteBuffer::CheckCount(int64_t count, int64_t width, const char* member) const {
    EnsureOpen();
    if (count < 0)
        throw OverflowError(std::string("ByteBuffer.") + member + ": negative count " +
                            std::to_string(count));
    // Computed in 64 bits, where the largest int count times 8 cannot overflow.
    int64_t bytes = count * width;
    // A count beyond the remaining data is accepted while its total stays within kMaxZeroFill; a
    // count fully covered by the data passes at any size.
    if (bytes > Remaining() && bytes > kMaxZeroFill)
        throw OverflowError(std::string("ByteBuffer.") + member + ": a count of " + std::to_string(count) +
                            " needs " + std::to_string(bytes) + " bytes but only " +
                            std::to_string(Remaining()) + " are left, and zero fill is limited to " +
                            std::to_string(kMaxZeroFill) + " bytes");
}

std::vector<uint8_t> ByteBuffer::ReadBytes(int size) {
    CheckCount(size, 1, "ReadBytes");
    // The vector starts zeroed, so whatever Read does not fill stays zero and the result has
    // exactly `size` bytes.
    std::vector<uint8_t> out(static_cast<size_t>(size));
    Read(out.data(), size);
    return out;
}

// Reads the int32 count first; a negative one ends in the OverflowError of CheckCount.
std::vector<uint8_t> ByteBuffer::ReadBytes() {
    int32_t count = ReadInt();
    return ReadBytes(count);
}

// `length` counts UTF-16 units, two bytes each.
std::vector<char16_t> ByteBuffer::ReadChars(int length) {
    CheckCount(length, 2, "ReadChars");
    std::vector<char16_t> out(static_cast<size_t>(length));
    Read(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(int64_t(length) * 2));
    // Runs after Read, since until then the elements hold no stream data to convert.
    FromLittleInPlace(out);
    return out;
}

std::vector<int32_t> ByteBuffer::ReadInts(int length) {
    CheckCount(length, 4, "ReadInts");
    std::vector<int32_t> out(static_cast<size_t>(length));
    Read(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(int64_t(length) * 4));
    FromLittleInPlace(out);
    return out;
}

std::vector<int64_t> ByteBuffer::ReadLongs(int length) {
    CheckCount(length, 8, "ReadLongs");
    std::vector<int64_t> out(static_cast<size_t>(length));
    Read(reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(int64_t(length) * 8));
    FromLittleInPlace(out);
    return out;
}

// Counterpart of the counted text Write. The count is in bytes, and a count past the end of the
// data is padded with NULs: count 5 with "ab" left gives "ab" and three NULs.
std::string ByteBuffer::ReadString() {
    int32_t count = ReadInt();
    CheckCount(count, 1, "ReadString");
    // Only the bytes that are there need decoding: the zero fill after them is NULs either way (a
    // sequence cut by the end of the data is ill-formed whether or not zeros follow it).
    const size_t present = static_cast<size_t>(std::min<int64_t>(count, Remaining()));
    std::string bytes(present, '\0');
    Read(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(present));
    if (!TextCodec::IsValidUtf8(bytes)) bytes = TextCodec::SanitizeUtf8(bytes);
    // The padding is measured against the raw bytes read, so a repair that changes the length of
    // the text does not alter it.
    bytes.append(static_cast<size_t>(count) - present, '\0');
    return bytes;
}

// Reads a fixed field of `length` UTF-16 units. The zero padding from WriteString is not stripped
// here, so callers who want the bare text have to trim it.
std::string ByteBuffer::ReadString(int length) {
    std::vector<char16_t> units = ReadChars(length);
    return TextCodec::Utf16ToUtf8(std::u16string_view(units.data(), units.size()));
}

std::vector<uint8_t> ByteBuffer::ToBytes() const {
    // Comes first, so a closed fixed buffer reports that it is closed and not that access is
    // refused.
    EnsureOpen();
    if (IsFixed())
        throw AccessError(
            "ByteBuffer.ToBytes: a fixed buffer works on its holder's array and cannot hand it out");
    return ToArray();
}

}  // namespace gh
