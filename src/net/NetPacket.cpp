/*
 * Encodes, decodes and measures records by walking the field table that the virtual Layout()
 * returns. The vector overloads wrap a ByteBuffer and pass on to the buffer overloads, so both
 * share one path.
 */
#include "net/NetPacket.h"

#include <limits>
#include <string>
#include <unordered_map>

#include "engine/log/Log.h"
#include "net/ByteBuffer.h"

namespace gh {

namespace {

// Record type → encoded size; an entry, once stored, is never recomputed.
std::unordered_map<const NetPacketLayout*, int>& SizeCache() {
    // Keyed by the layout's address, so a layout must outlive the cache, as the function-local
    // statics do.
    static std::unordered_map<const NetPacketLayout*, int> cache;
    return cache;
}

}  // namespace

const NetPacketLayout& NetPacket::StaticLayout() {
    // The base has no fields: it writes nothing and its size is 0.
    static const NetPacketLayout layout("NetPacket", {});
    return layout;
}

const NetPacketLayout& NetPacket::Layout() const {
    return StaticLayout();
}

std::vector<uint8_t> NetPacket::Serialize() const {
    ByteBuffer buffer;
    Serialize(buffer);
    return buffer.ToBytes();
}

void NetPacket::Serialize(ByteBuffer& buffer) const {
    const NetPacketLayout& layout = Layout();
    for (const NetPacketField& f : layout.Fields()) f.serialize(*this, buffer, layout);
}

void NetPacket::Deserialize(const std::vector<uint8_t>& bytes) {
    // The input is copied, so reading never touches the caller's vector.
    ByteBuffer buffer(std::make_shared<std::vector<uint8_t>>(bytes));
    Deserialize(buffer);
}

void NetPacket::Deserialize(ByteBuffer& buffer) {
    const NetPacketLayout& layout = Layout();
    for (const NetPacketField& f : layout.Fields()) f.deserialize(*this, buffer, layout);
}

std::optional<int> NetPacket::TryNetPacketSize(const NetPacketLayout& t) {
    auto& cache = SizeCache();
    if (auto it = cache.find(&t); it != cache.end()) return it->second;
    // Summed in 64 bits so that passing the int limit is noticed before the cast. Failures are not
    // cached and are worked out again on each call.
    int64_t sum = 0;
    for (const NetPacketField& f : t.Fields()) {
        std::optional<int64_t> size = f.size(t);
        if (!size) return std::nullopt;
        sum += *size;
        if (sum > std::numeric_limits<int>::max()) {
            Log::Error("NetPacketSize " + t.Name() + " is larger than " +
                       std::to_string(std::numeric_limits<int>::max()) + " bytes");
            return std::nullopt;
        }
    }
    cache.emplace(&t, static_cast<int>(sum));
    return static_cast<int>(sum);
}

int NetPacket::NetPacketSize(const NetPacketLayout& t) {
    // 0 can therefore also mean a record without fields; TryNetPacketSize tells the two apart.
    return TryNetPacketSize(t).value_or(0);
}

}  // namespace gh
