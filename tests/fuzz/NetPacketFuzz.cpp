// Random bytes deserialized into each header record: no crash, and the record written back gives the
// input's first NetPacketSize bytes (zero-filled where the input was short), since every byte of these
// records is a plain field.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "net/NetMessageHead.h"
#include "net/NetPacket.h"
#include "net/TCP_Command.h"
#include "net/TCP_Head.h"
#include "net/TCP_Info.h"

namespace {

template <class T>
void RoundTrip(const std::vector<uint8_t>& input) {
    T record = gh::NetPacket::Deserialize<T>(input);
    const size_t size = static_cast<size_t>(gh::NetPacket::NetPacketSize<T>());
    std::vector<uint8_t> expected(size, 0);
    std::copy_n(input.begin(), std::min(size, input.size()), expected.begin());
    if (record.Serialize() != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> input(data, data + size);
    RoundTrip<gh::TCP_Head>(input);
    RoundTrip<gh::TCP_Info>(input);
    RoundTrip<gh::NetMessageHead>(input);
    RoundTrip<gh::TCP_Command>(input);
    return 0;
}
