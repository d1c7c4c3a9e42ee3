#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gh {

// One message to or from a game server: the command id, the payload (without the frame's 4-byte command
// id; may be null on the way out, never null on the way in) and the socket type of its group.
class PacketInfo {
public:
    // Every producer in the system sets 0.
    int64_t TimeStamp = 0;
    int32_t CmdID = 0;
    std::shared_ptr<std::vector<uint8_t>> PacketBytes;
    int32_t SocketType = 0;

    PacketInfo() = default;
    PacketInfo(int32_t _cmdID, int64_t _timestamp, std::shared_ptr<std::vector<uint8_t>> _packet,
               int32_t _socket);
    virtual ~PacketInfo() = default;
    PacketInfo(const PacketInfo&) = default;
    PacketInfo& operator=(const PacketInfo&) = default;

    // "Cmd:1001.Socket:0"
    virtual std::string ToString() const;
};

}  // namespace gh
