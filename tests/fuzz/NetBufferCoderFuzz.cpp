// Random packets into both codecs of the packet scrambler: no crash and no sanitizer report, whatever the
// sizes claimed. A packet scrambled and then unscrambled by a receiver in step comes back whole, and a
// refused packet is left as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <vector>

#include "engine/log/Log.h"
#include "net/NetBufferCoder.h"
#include "net/TCP_Info.h"

namespace {

using C = gh::NetBufferCoder::C_6602;
using M = gh::NetBufferCoder::C_6603;

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static gh::LogCapture quiet(true);
    quiet.Clear();
    FuzzedDataProvider p(data, size);
    const int op = p.ConsumeIntegralInRange(0, 3);
    const bool first = p.ConsumeBool();
    const auto declared = p.ConsumeIntegral<uint16_t>();
    std::vector<uint8_t> packet = p.ConsumeRemainingBytes<uint8_t>();
    const std::vector<uint8_t> original = packet;
    C::ResetState();
    if (!first) {
        std::vector<uint8_t> opening(8, 0);
        C::EncryptBuffer(opening, 0);
        // A receiver in step with the sender.
        C::m_dwRecvXorKey = C::m_dwSendXorKey;
        C::m_cbRecvRound = C::m_cbSendRound;
    }
    switch (op) {
        case 0: {
            // Scramble, then unscramble what left (after the first packet, nothing is inserted).
            const uint16_t n = C::EncryptBuffer(packet, 0);
            if (n == 0) {
                Check(packet == original);
                break;
            }
            Check(packet.size() == n);
            if (first) break;
            Check(C::CrevasseBuffer(packet, n) == n);
            Check(packet.size() == original.size());
            Check(std::equal(packet.begin() + 4, packet.end(), original.begin() + 4));
            break;
        }
        case 1: {
            // A received packet with any declared size.
            const uint16_t n = C::CrevasseBuffer(packet, declared);
            if (n == 0)
                Check(packet == original);
            else
                Check(packet.size() == declared);
            break;
        }
        case 2: {
            gh::TCP_Info head;
            const int32_t start = static_cast<int32_t>(declared % 16) - 4;
            if (!M::MapperBuffer(packet, start, head)) {
                Check(packet == original);
                Check(start < 0 || static_cast<size_t>(start) > original.size());
                break;
            }
            const bool holds = M::UnmapperBuffer(packet, head);
            if (start == 0) Check(holds && packet == original);
            break;
        }
        case 3:
            gh::NetBufferCoder::GetTimeStamp(packet);
            break;
    }
    return 0;
}
