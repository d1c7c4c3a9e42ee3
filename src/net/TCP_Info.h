#pragma once
#include <cstdint>
#include <memory>

#include "net/NetMessageHead.h"
#include "net/NetPacket.h"

namespace gh {

// Packet information header of the binary game-server protocol, 77 bytes.
class TCP_Info : public NetPacket {
public:
    uint16_t wEnPacketSize = 0;               // offset 0
    uint32_t dwClientPort = 0;                // 2
    int64_t ulCmdNo = 0;                      // 6
    std::shared_ptr<NetMessageHead> netHead;  // 14, 59 bytes; null is written as an empty head
    uint8_t cbDataKind = 0;                   // 73, data-kind flags (bit 0: the bytes behind are mapped)
    uint8_t cbCheckCode = 0;                  // 74, check code of the byte mapper
    uint16_t wPacketSize = 0;                 // 75

    static const NetPacketLayout& StaticLayout();
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

}  // namespace gh
