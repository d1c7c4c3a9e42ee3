#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gh {

class ByteBuffer;
class NetPacket;
class NetPacketLayout;

// One declared field of a record and the codec steps made for its kind when it was declared.
struct NetPacketField {
    std::string name;
    // The field's type and name ("byte[] szCdkeyMd5"), as the codec's error lines show it.
    std::string text;
    // `owner` is the layout of the record's run-time class: the error lines name it.
    std::function<void(const NetPacket& record, ByteBuffer& buffer, const NetPacketLayout& owner)> serialize;
    std::function<void(NetPacket& record, ByteBuffer& buffer, const NetPacketLayout& owner)> deserialize;
    // The field's encoded size; nullopt when it has none (an array without a usable length), which makes
    // the whole record unsizable.
    std::function<std::optional<int64_t>(const NetPacketLayout& owner)> size;
};

// The field table of one record type: its name and its fields in encoding order (its own fields in
// declaration order, then those of its base records). Built once per type by NetPacketFields; the codec
// walks it, never the memory layout.
class NetPacketLayout {
public:
    NetPacketLayout(std::string name, std::vector<NetPacketField> fields)
        : m_name(std::move(name)), m_fields(std::move(fields)) {}
    NetPacketLayout(const NetPacketLayout&) = delete;
    NetPacketLayout& operator=(const NetPacketLayout&) = delete;
    NetPacketLayout(NetPacketLayout&&) = default;

    const std::string& Name() const { return m_name; }
    const std::vector<NetPacketField>& Fields() const { return m_fields; }

private:
    std::string m_name;
    std::vector<NetPacketField> m_fields;
};

}  // namespace gh
