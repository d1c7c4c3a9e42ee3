#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/log/Log.h"
#include "net/ByteBuffer.h"
#include "net/NetPacket.h"

// The per-kind steps of the fixed-record codec: how one value of a field's (or an array element's)
// type is written, read and sized. Kinds are matched by exact type.
namespace gh::detail {

std::string DemangledName(const std::type_info& type);

// a × b × c, held at INT64_MAX rather than overflowing (declared lengths can be anything).
inline int64_t SaturatingProduct(int64_t a, size_t b, size_t c) {
    __int128 p = static_cast<__int128>(a) * static_cast<__int128>(b) * static_cast<__int128>(c);
    return p > INT64_MAX ? INT64_MAX : static_cast<int64_t>(p);
}

template <class T>
struct PacketKind {
    static constexpr bool kEncodable = false;
};

#define GH_PACKET_PLAIN_KIND(Type, TypeText, Width, ReadFn)      \
    template <>                                                  \
    struct PacketKind<Type> {                                    \
        static constexpr bool kEncodable = true;                 \
        static std::string Name() { return TypeText; }           \
        static std::optional<int64_t> Size() { return Width; }   \
        static void Write(ByteBuffer& b, Type v) { b.Write(v); } \
        static Type Read(ByteBuffer& b) { return b.ReadFn(); }   \
    };

GH_PACKET_PLAIN_KIND(int32_t, "int", 4, ReadInt)
GH_PACKET_PLAIN_KIND(bool, "bool", 1, ReadBoolean)
GH_PACKET_PLAIN_KIND(uint32_t, "uint", 4, ReadUInt)
GH_PACKET_PLAIN_KIND(int16_t, "short", 2, ReadShort)
GH_PACKET_PLAIN_KIND(uint16_t, "ushort", 2, ReadUShort)
GH_PACKET_PLAIN_KIND(int64_t, "long", 8, ReadLong)
GH_PACKET_PLAIN_KIND(uint64_t, "ulong", 8, ReadULong)
GH_PACKET_PLAIN_KIND(uint8_t, "byte", 1, ReadByte)
GH_PACKET_PLAIN_KIND(char16_t, "char", 2, ReadChar)
GH_PACKET_PLAIN_KIND(float, "float", 4, ReadFloat)
GH_PACKET_PLAIN_KIND(double, "double", 8, ReadDouble)
#undef GH_PACKET_PLAIN_KIND

// A nested record, held by reference like every record; a null one is written as a new empty record.
template <class R>
requires std::derived_from<R, NetPacket>
struct PacketKind<std::shared_ptr<R>> {
    static constexpr bool kEncodable = true;
    static std::string Name() { return R::StaticLayout().Name(); }
    static std::optional<int64_t> Size() {
        auto size = NetPacket::TryNetPacketSize(R::StaticLayout());
        return size ? std::optional<int64_t>(*size) : std::nullopt;
    }
    static void Write(ByteBuffer& b, const std::shared_ptr<R>& v) {
        if (v)
            v->Serialize(b);
        else
            R().Serialize(b);
    }
    static std::shared_ptr<R> Read(ByteBuffer& b) {
        auto r = std::make_shared<R>();
        r->Deserialize(b);
        return r;
    }
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <class T>
std::string TypeName() {
    if constexpr (PacketKind<T>::kEncodable)
        return PacketKind<T>::Name();
    else if constexpr (IsVector<T>::value)
        return TypeName<typename IsVector<T>::Element>() + "[]";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return DemangledName(typeid(T));
}

template <class E>
void SerializeBase(ByteBuffer& buffer, const E& value) {
    if constexpr (PacketKind<E>::kEncodable)
        PacketKind<E>::Write(buffer, value);
    else
        Log::Error("Serialize 未处理类型  " + TypeName<E>());
}

// One value read; a kind that cannot be encoded is logged and left empty.
template <class E>
E DeserializeBase(ByteBuffer& buffer) {
    if constexpr (PacketKind<E>::kEncodable) {
        return PacketKind<E>::Read(buffer);
    } else {
        Log::Error("DeserializeBase 未处理类型  " + TypeName<E>());
        return E{};
    }
}

template <class E>
std::optional<int64_t> NetPacketSizeBase() {
    if constexpr (PacketKind<E>::kEncodable) {
        return PacketKind<E>::Size();
    } else {
        Log::Error("NetPacketSizeBase 未处理类型  " + TypeName<E>());
        return 0;
    }
}

}  // namespace gh::detail
