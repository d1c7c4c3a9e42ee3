#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/MemoryStream.h"

namespace gh {

// The little-endian byte stream with typed reads and writes that scripts use to build and take apart
// game-server payloads, and that the fixed-record codec (NetPacket) uses for its fields. It is the one
// owner of these byte layouts:
//
//   bool 1 byte (reads: any non-zero byte is true) | byte 1 | char 2 (one UTF-16 code unit)
//   short/ushort 2 | int/uint 4 | long/ulong 8 | float 4, double 8 (IEEE 754)
//   counted string: int byte count N, then N bytes of UTF-8, no terminator
//   fixed string of L units: exactly L UTF-16LE code units, zero-padded or cut (a pair may be cut in two)
//   counted bytes (read side only): int count N, then N raw bytes
//   raw bytes and element arrays (write side only): the elements one after another, no count
//
// Reads never fail for lack of data: a read of W bytes takes what is left (at most W), moves the position
// by that much and decodes it followed by zero bytes, so over 01 02 ReadInt gives 513 and then 0.
// Host texts are UTF-8; ill-formed UTF-8 and unpaired surrogates become U+FFFD on the way in and out.
//
// Failures throw the typed errors of engine/io/Errors.h and leave what earlier values wrote or read:
// a negative count or a value out of its form's range is an OverflowError, a fixed buffer that cannot
// take a value a NotSupportedError, ToBytes on a fixed buffer an AccessError.
class ByteBuffer : public MemoryStream {
public:
    // A count read from the data (counted bytes or string), or a size asked for, may ask for zero fill
    // past the end of the data up to this many bytes in one value; a larger one that runs past the end
    // fails with an OverflowError before anything is allocated.
    static constexpr int64_t kMaxZeroFill = 16 * 1024 * 1024;

    // A value handed to WriteObject, as a script passes it.
    struct ObjectValue {
        enum class Kind { Nil, Number, Int64, UInt64, Boolean, Text, Other };
        Kind kind = Kind::Nil;
        double number = 0;
        int64_t int64 = 0;
        uint64_t uint64 = 0;
        bool boolean = false;
        std::string text;  // a Text's UTF-8, or an Other's kind ("table", "function", a class name)

        static ObjectValue Nil() { return {}; }
        static ObjectValue Number(double v) {
            return Make(Kind::Number, [&](ObjectValue& o) { o.number = v; });
        }
        static ObjectValue Int64(int64_t v) {
            return Make(Kind::Int64, [&](ObjectValue& o) { o.int64 = v; });
        }
        static ObjectValue UInt64(uint64_t v) {
            return Make(Kind::UInt64, [&](ObjectValue& o) { o.uint64 = v; });
        }
        static ObjectValue Boolean(bool v) {
            return Make(Kind::Boolean, [&](ObjectValue& o) { o.boolean = v; });
        }
        static ObjectValue Text(std::string v) {
            return Make(Kind::Text, [&](ObjectValue& o) { o.text = std::move(v); });
        }
        static ObjectValue Other(std::string kindName) {
            return Make(Kind::Other, [&](ObjectValue& o) { o.text = std::move(kindName); });
        }

    private:
        template <class F>
        static ObjectValue Make(Kind kind, F&& set) {
            ObjectValue o;
            o.kind = kind;
            set(o);
            return o;
        }
    };

    // Growable and empty.
    ByteBuffer() = default;
    // Fixed over `bytes` itself (writes change the holder's array); a null array fails with ArgumentError.
    explicit ByteBuffer(std::shared_ptr<std::vector<uint8_t>> bytes);

    void Write(bool value);
    void Write(uint8_t value);
    void Write(int16_t value);
    void Write(uint16_t value);
    void Write(char16_t value);
    void Write(int32_t value);
    void Write(uint32_t value);
    void Write(int64_t value);
    void Write(uint64_t value);
    void Write(float value);
    void Write(double value);
    // Counted string.
    void Write(std::string_view value);
    // Counted string; null fails with ArgumentError before anything is written. (Also keeps a string
    // literal from binding to Write(bool).)
    void Write(const char* value);
    void Write(const std::string& value) { Write(std::string_view(value)); }
    // Element arrays and raw bytes: the elements in their own form, no count.
    void Write(const std::vector<int32_t>& value);
    void Write(const std::vector<int64_t>& value);
    void Write(const std::vector<char16_t>& value);
    void Write(const std::vector<uint8_t>& bytes);
    // A C++ char is not a wire form (chars are UTF-16 code units): refuse it rather than promote it.
    void Write(char) = delete;
    void Write(signed char) = delete;

    // Fixed string of `length` UTF-16 units: zero units pad a shorter text, a longer one is cut; a
    // `length` of 0 or less writes nothing.
    void WriteString(std::string_view value, int length);
    // A null text writes `length` zero units.
    void WriteString(const char* value, int length) {
        WriteString(std::string_view(value ? value : ""), length);
    }
    void WriteString(std::u16string_view units, int length);

    // One value in the form named by `type` ("bool", "byte", "char", "short", "ushort"/"word", "int",
    // "uint"/"dword", "long"/"longlong", "ulong", "float", "double", "string"; exact case). Any other
    // name writes nothing and logs "Write with error:" + name. Conversion failures throw before anything
    // is written.
    void WriteObject(const ObjectValue& value, std::string_view type);

    bool ReadBoolean();
    uint8_t ReadByte();
    char16_t ReadChar();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int32_t ReadInt();
    uint32_t ReadUInt();
    int64_t ReadLong();
    uint64_t ReadULong();
    float ReadFloat();
    double ReadDouble();
    // Exactly `size` bytes, zero past the end of the data.
    std::vector<uint8_t> ReadBytes(int size);
    // Counted bytes.
    std::vector<uint8_t> ReadBytes();
    std::vector<char16_t> ReadChars(int length);
    std::vector<int32_t> ReadInts(int length);
    std::vector<int64_t> ReadLongs(int length);
    // Counted string (UTF-8; a count past the end gives one NUL per missing byte).
    std::string ReadString();
    // Fixed string of `length` units, as UTF-8; NUL units stay in the text.
    std::string ReadString(int length);

    // A copy of bytes 0 up to the length, whatever the position; refused on a fixed buffer.
    std::vector<uint8_t> ToBytes() const;

private:
    template <class T>
    void WriteValue(T value);
    template <class T>
    T ReadValue();
    // Writes `count` elements of `width` bytes in one go when they fit, else one by one until one fails,
    // so the ones before it stay.
    void WriteElements(const uint8_t* bytes, size_t count, size_t width);
    // Refuses a negative count, or a count past the end beyond the zero-fill ceiling.
    void CheckCount(int64_t count, int64_t width, const char* member) const;
    [[noreturn]] static void NegativeLength(int length);
};

}  // namespace gh
