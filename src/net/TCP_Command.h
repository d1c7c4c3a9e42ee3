#pragma once
#include <cstdint>

#include "net/NetPacket.h"

namespace gh {

// Main and sub command ids of the binary game-server protocol, 4 bytes.
class TCP_Command : public NetPacket {
public:
    uint16_t wMainCmdID = 0;  // offset 0
    uint16_t wSubCmdID = 0;   // 2

    static const NetPacketLayout& StaticLayout();
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

}  // namespace gh
