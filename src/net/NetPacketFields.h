#pragma once
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "net/ByteBuffer.h"
#include "net/NetPacket.h"
#include "net/NetPacketLayout.h"
#include "net/PacketFieldAttribute.h"
#include "net/detail/PacketCodec.h"

namespace gh {

// Builds the field table of record type R: each field declared once, in declaration order, with its
// array length where it is an array. The kind of each field is taken from its C++ type, and the codec
// steps for that kind are made here, once.
template <class R>
class NetPacketFields {
public:
    explicit NetPacketFields(std::string name) : m_name(std::move(name)) {}

    template <class M>
    NetPacketFields& Field(std::string name, M R::*member) {
        return Add(std::move(name), member, std::nullopt);
    }
    // `attribute` gives an array field its fixed length; on any other field it is ignored.
    template <class M>
    NetPacketFields& Field(std::string name, M R::*member, PacketFieldAttribute attribute) {
        return Add(std::move(name), member, attribute);
    }
    // The fields of base record B follow R's own, as they do in every encoding of R.
    template <class B>
    requires std::derived_from<R, B> && std::derived_from<B, NetPacket> NetPacketFields& Base() {
        m_base = &B::StaticLayout();
        return *this;
    }

    NetPacketLayout Build() {
        if (m_base)
            for (const NetPacketField& f : m_base->Fields()) m_fields.push_back(f);
        return NetPacketLayout(std::move(m_name), std::move(m_fields));
    }

private:
    template <class M>
    NetPacketFields& Add(std::string name, M R::*member, std::optional<PacketFieldAttribute> attribute) {
        NetPacketField f;
        f.text = detail::TypeName<M>() + " " + name;
        f.name = std::move(name);
        if constexpr (detail::IsVector<M>::value)
            DescribeArray<M>(f, member, attribute);
        else
            DescribePlain<M>(f, member);
        m_fields.push_back(std::move(f));
        return *this;
    }

    template <class M>
    static void DescribePlain(NetPacketField& f, M R::*member) {
        f.serialize = [member](const NetPacket& rec, ByteBuffer& b, const NetPacketLayout&) {
            detail::SerializeBase<M>(b, static_cast<const R&>(rec).*member);
        };
        if constexpr (detail::PacketKind<M>::kEncodable) {
            f.deserialize = [member](NetPacket& rec, ByteBuffer& b, const NetPacketLayout&) {
                static_cast<R&>(rec).*member = detail::PacketKind<M>::Read(b);
            };
        } else {
            f.deserialize = [text = f.text](NetPacket&, ByteBuffer&, const NetPacketLayout&) {
                Log::Error("Deserialize 未处理类型  " + text);
            };
        }
        f.size = [](const NetPacketLayout&) { return detail::NetPacketSizeBase<M>(); };
    }

    // An array: plain (ArraySizeConst2 == 0) or an array of arrays, element kinds as for plain fields.
    // An attribute that does not fit the field (missing, negative, or rows asked of a flat array) leaves
    // the array without a fixed length: logged and skipped, like a missing one.
    template <class M>
    static void DescribeArray(NetPacketField& f, M R::*member,
                              std::optional<PacketFieldAttribute> attribute) {
        using E = typename detail::IsVector<M>::Element;
        const bool usable = attribute && attribute->ArraySizeConst >= 0 && attribute->ArraySizeConst2 >= 0 &&
                            (attribute->ArraySizeConst2 == 0 || detail::IsVector<E>::value);
        if (!usable) {
            const std::string text = f.text;
            f.serialize = [text](const NetPacket&, ByteBuffer&, const NetPacketLayout& owner) {
                Log::Error("只处理定长数组！出错 " + owner.Name() + " " + text);
            };
            f.deserialize = [text](NetPacket&, ByteBuffer&, const NetPacketLayout& owner) {
                Log::Error("只处理定长数组！出错 " + owner.Name() + " " + text);
            };
            f.size = [text](const NetPacketLayout& owner) -> std::optional<int64_t> {
                Log::Error("NetPacketSize 只处理定长数组！出错 " + owner.Name() + " " + text);
                return std::nullopt;
            };
            return;
        }
        const size_t rows = static_cast<size_t>(attribute->ArraySizeConst);
        const size_t columns = static_cast<size_t>(attribute->ArraySizeConst2);
        if (columns == 0) {
            f.serialize = [member, rows](const NetPacket& rec, ByteBuffer& b, const NetPacketLayout&) {
                const M& values = static_cast<const R&>(rec).*member;
                for (size_t i = 0; i < rows; ++i)
                    detail::SerializeBase<E>(b, i < values.size() ? E(values[i]) : E{});
            };
            f.deserialize = [member, rows](NetPacket& rec, ByteBuffer& b, const NetPacketLayout&) {
                M values(rows);
                for (size_t i = 0; i < rows; ++i) values[i] = detail::DeserializeBase<E>(b);
                static_cast<R&>(rec).*member = std::move(values);
            };
            f.size = [rows](const NetPacketLayout&) -> std::optional<int64_t> {
                auto element = detail::NetPacketSizeBase<E>();
                if (!element) return std::nullopt;
                return detail::SaturatingProduct(*element, rows, 1);
            };
        } else if constexpr (detail::IsVector<E>::value) {
            using F = typename detail::IsVector<E>::Element;
            f.serialize = [member, rows, columns](const NetPacket& rec, ByteBuffer& b,
                                                  const NetPacketLayout&) {
                const M& values = static_cast<const R&>(rec).*member;
                for (size_t i = 0; i < rows; ++i) {
                    const E* row = i < values.size() ? &values[i] : nullptr;
                    for (size_t j = 0; j < columns; ++j)
                        detail::SerializeBase<F>(b, row && j < row->size() ? F((*row)[j]) : F{});
                }
            };
            f.deserialize = [member, rows, columns](NetPacket& rec, ByteBuffer& b, const NetPacketLayout&) {
                M values(rows);
                for (size_t i = 0; i < rows; ++i) {
                    values[i] = E(columns);
                    for (size_t j = 0; j < columns; ++j) values[i][j] = detail::DeserializeBase<F>(b);
                }
                static_cast<R&>(rec).*member = std::move(values);
            };
            f.size = [rows, columns](const NetPacketLayout&) -> std::optional<int64_t> {
                auto element = detail::NetPacketSizeBase<F>();
                if (!element) return std::nullopt;
                return detail::SaturatingProduct(*element, rows, columns);
            };
        }
    }

    std::string m_name;
    std::vector<NetPacketField> m_fields;
    const NetPacketLayout* m_base = nullptr;
};

}  // namespace gh
