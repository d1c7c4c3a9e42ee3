/*
 * Binds ByteBuffer and the MemoryStream it derives from to Lua, so that scripts can fill and read
 * binary buffers themselves. Most methods are bound straight to the C++ members. Lambdas stand
 * where a value changes form at the border, a LuaScalar becoming an ObjectValue or a byte vector
 * becoming LuaBytes, and where a script may leave out an argument. No state is kept here beyond
 * what the LuaState records.
 */
#include "net/NetRegistration.h"

#include <memory>
#include <string>

#include "bind/LuaArgs.h"
#include "bind/LuaState.h"
#include "engine/io/MemoryStream.h"
#include "net/ByteBuffer.h"

namespace gh {

namespace {

// Keeps the script value's kind, so that WriteObject receives both the value and the type name the
// script asked for. Int64 and UInt64 have cases of their own because a double is exact for whole
// numbers only up to 2^53: 9007199254740993 would come out as 9007199254740992.
ByteBuffer::ObjectValue ToObjectValue(const LuaScalar& v) {
    using V = ByteBuffer::ObjectValue;
    switch (v.kind) {
        case LuaScalar::Kind::Nil:
            return V::Nil();
        case LuaScalar::Kind::Boolean:
            return V::Boolean(v.boolean);
        case LuaScalar::Kind::Number:
            return V::Number(v.number);
        case LuaScalar::Kind::Int64:
            return V::Int64(v.int64);
        case LuaScalar::Kind::UInt64:
            return V::UInt64(v.uint64);
        case LuaScalar::Kind::Text:
            return V::Text(v.text);
        case LuaScalar::Kind::Other:
            break;
    }
    // Kind::Other leaves the switch to here, as would a kind outside the listed ones, so every
    // path returns a value.
    return V::Other(v.text);
}

// Copies by iterator range, not as a C string, so zero bytes survive: {1, 0, 2} gives a string of
// length 3, and an empty vector an empty string.
LuaBytes ToLuaBytes(const std::vector<uint8_t>& bytes) {
    return LuaBytes(std::string(bytes.begin(), bytes.end()));
}

void PublishMemoryStream(LuaState& lua) {
    lua.Enum<SeekOrigin>();
    // clang-format off
    lua.Class<MemoryStream>("MemoryStream")
        .Property("Position", &MemoryStream::Position, &MemoryStream::SetPosition)
        .Property("Length", &MemoryStream::Length)
        .Property("Capacity", &MemoryStream::Capacity, &MemoryStream::SetCapacity)
        .Property("CanRead", &MemoryStream::CanRead)
        .Property("CanSeek", &MemoryStream::CanSeek)
        .Property("CanWrite", &MemoryStream::CanWrite)
        .Method("Seek", &MemoryStream::Seek)
        .Method("SetLength", &MemoryStream::SetLength)
        .Method("ToArray", &MemoryStream::ToArray)
        .Method("ReadByte", [](MemoryStream& s) { return s.ReadByte(); })
        .Method("WriteByte", &MemoryStream::WriteByte)
        .Method("Flush", &MemoryStream::Flush)
        .Method("Close", &MemoryStream::Close);
    // clang-format on
}

// Both constructors return a shared_ptr, so a buffer lives until its last holder lets go.
// ReadBytes and ReadString come in two forms, with and without a length.
void PublishByteBuffer(LuaState& lua) {
    using B = ByteBuffer;
    // Scripts write through WriteObject and WriteString only; the typed Write overloads stay host-side.
    // clang-format off
    lua.Class<B>("ByteBuffer").Base<MemoryStream>()
        .Constructor([] { return std::make_shared<B>(); },
                     [](const LuaByteArray& a) { return std::make_shared<B>(a.bytes); })
        .Method("ToBytes", [](const B& b) { return ToLuaBytes(b.ToBytes()); })
        .Method("WriteObject",
                [](B& b, const LuaScalar& value, std::string_view type) { b.WriteObject(ToObjectValue(value), type); })
        .Method("WriteString", [](B& b, std::string_view value, int length) { b.WriteString(value, length); })
        .Method("ReadBytes",
                [](B& b) { return b.ReadBytes(); },
                [](B& b, int size) { return b.ReadBytes(size); })
        .Method("ReadByte", &B::ReadByte)
        .Method("ReadChar", &B::ReadChar)
        .Method("ReadFloat", &B::ReadFloat)
        .Method("ReadDouble", &B::ReadDouble)
        .Method("ReadChars", &B::ReadChars)
        .Method("ReadBoolean", &B::ReadBoolean)
        .Method("ReadInt", &B::ReadInt)
        .Method("ReadInts", &B::ReadInts)
        .Method("ReadUInt", &B::ReadUInt)
        .Method("ReadShort", &B::ReadShort)
        .Method("ReadUShort", &B::ReadUShort)
        .Method("ReadLong", &B::ReadLong)
        .Method("ReadLongs", &B::ReadLongs)
        .Method("ReadULong", &B::ReadULong)
        .Method("ReadString",
                [](B& b) { return b.ReadString(); },
                [](B& b, int length) { return b.ReadString(length); });
    // clang-format on
}

}  // namespace

void PublishNet(LuaState& lua) {
    // Keep this order: ByteBuffer names MemoryStream as its base, which is registered by then.
    PublishMemoryStream(lua);
    PublishByteBuffer(lua);
}

}  // namespace gh
