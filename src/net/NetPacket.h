#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "net/NetPacketLayout.h"

namespace gh {

// Base of fixed-size binary records whose encoding follows their declared field table: the fields one
// after another in table order, each in the little-endian form of ByteBuffer, arrays with their declared
// fixed length; no length prefix, alignment or gap anywhere.
//
// A record declares its public fields once, in its StaticLayout() (see NetPacketFields), and returns it
// from Layout():
//
//     const NetPacketLayout& TCP_Command::StaticLayout() {
//         static const NetPacketLayout layout = NetPacketFields<TCP_Command>("TCP_Command")
//             .Field("wMainCmdID", &TCP_Command::wMainCmdID)
//             .Field("wSubCmdID", &TCP_Command::wSubCmdID)
//             .Build();
//         return layout;
//     }
//
// Encodable kinds: bool, uint8_t (byte), int16_t, uint16_t, char16_t (char), int32_t, uint32_t, int64_t,
// uint64_t, float, double, std::shared_ptr<R> of a record R (null writes an empty record), and
// std::vector of those with a PacketFieldAttribute (std::vector<std::vector<...>> for arrays of arrays).
// Kinds match exactly. A field of any other kind, or an array without a usable attribute, is logged at
// error level and skipped; the codec itself throws nothing (a full fixed buffer still throws from the
// buffer). Main thread only: the size cache has no lock.
class NetPacket {
public:
    NetPacket() = default;
    NetPacket(const NetPacket&) = default;
    NetPacket& operator=(const NetPacket&) = default;
    virtual ~NetPacket() = default;

    // Every field into a new growable buffer; its bytes.
    virtual std::vector<uint8_t> Serialize() const;
    // Every field at the buffer's position.
    void Serialize(ByteBuffer& buffer) const;
    // Every field from a fixed buffer over `bytes`; a short input leaves the remaining fields zero.
    virtual void Deserialize(const std::vector<uint8_t>& bytes);
    // Every field from the buffer's position into this record.
    void Deserialize(ByteBuffer& buffer);

    // A new T filled from `bytes`.
    template <class T>
    static T Deserialize(const std::vector<uint8_t>& bytes) {
        T record;
        record.Deserialize(bytes);
        return record;
    }

    // The encoded size of the record type `t`: cached once computed; 0 (and not cached) for a type with
    // an array field that has no usable fixed length.
    static int NetPacketSize(const NetPacketLayout& t);
    template <class T>
    static int NetPacketSize() {
        return NetPacketSize(T::StaticLayout());
    }
    // As NetPacketSize, nullopt where it gives 0 for want of a fixed length.
    static std::optional<int> TryNetPacketSize(const NetPacketLayout& t);

    // The field table of the record's run-time class.
    virtual const NetPacketLayout& Layout() const;
    static const NetPacketLayout& StaticLayout();
};

}  // namespace gh
