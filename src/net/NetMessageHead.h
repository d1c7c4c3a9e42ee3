#pragma once
#include <cstdint>
#include <vector>

#include "net/NetPacket.h"

namespace gh {

// Message head of the binary game-server protocol, 59 bytes.
class NetMessageHead : public NetPacket {
public:
    uint32_t dwCmdFlag = 0;           // offset 0
    uint32_t dwClientAddr = 0;        // 4
    uint32_t dwPackCreTime = 0;       // 8
    std::vector<uint8_t> szCdkeyMd5;  // 12, always 33 bytes on the wire (cut or zero-padded)
    uint32_t dwPort = 0;              // 45
    uint16_t dwPacketSize = 0;        // 49
    int64_t ulCmdNo = 0;              // 51

    static const NetPacketLayout& StaticLayout();
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

}  // namespace gh
