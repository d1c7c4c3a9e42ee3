/*
 * Fills a message record, moving the shared payload in without copying its bytes, and formats its
 * two ids as text.
 */
#include "net/PacketInfo.h"

namespace gh {

PacketInfo::PacketInfo(int32_t _cmdID, int64_t _timestamp, std::shared_ptr<std::vector<uint8_t>> _packet,
                       int32_t _socket)
    : TimeStamp(_timestamp), CmdID(_cmdID), PacketBytes(std::move(_packet)), SocketType(_socket) {}

std::string PacketInfo::ToString() const {
    return "Cmd:" + std::to_string(CmdID) + ".Socket:" + std::to_string(SocketType);
}

}  // namespace gh
