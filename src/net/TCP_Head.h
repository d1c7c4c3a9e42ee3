#pragma once
#include <memory>

#include "net/NetPacket.h"
#include "net/TCP_Command.h"
#include "net/TCP_Info.h"

namespace gh {

// Full packet header of the binary game-server protocol, 81 bytes.
class TCP_Head : public NetPacket {
public:
    std::shared_ptr<TCP_Info> TCPInfo;         // offset 0, 77 bytes
    std::shared_ptr<TCP_Command> CommandInfo;  // 77, 4 bytes

    static const NetPacketLayout& StaticLayout();
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

}  // namespace gh
