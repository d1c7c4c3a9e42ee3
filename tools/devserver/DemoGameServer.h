#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gh {

class LoopbackWebSocketServer;

// The small game protocol the development server speaks, in the message frame of the game servers
// (a 4-byte little-endian command id, then the payload; byte-buffer forms inside):
//
//   1001 login request  client -> server   counted string: the account name
//   1002 login reply    server -> client   int result (0 accepted, 1 refused), int user id (0 when
//                                          refused), counted string: a greeting or why it was refused
//
// An account is 1 to 64 bytes of UTF-8 and the payload holds nothing else; anything else is refused.
// Accepted logins get the user ids 10001, 10002, ... in the order they come. Every other binary message,
// and every text message, goes back unchanged to the connection it came from.
class DemoGameServer {
public:
    static constexpr int32_t kLoginRequest = 1001;
    static constexpr int32_t kLoginReply = 1002;
    static constexpr size_t kMaxAccountBytes = 64;

    // Serves the protocol on every connection of `server` (its OnOpen, OnMessage and OnClose handlers
    // become this server's); `log` hears one line per event.
    DemoGameServer(LoopbackWebSocketServer& server, std::function<void(const std::string&)> log = {});
    DemoGameServer(const DemoGameServer&) = delete;
    DemoGameServer& operator=(const DemoGameServer&) = delete;

    // Logins accepted so far.
    int LoginCount() const { return m_logins; }

private:
    void OnBinary(int connection, const std::vector<uint8_t>& frame);
    void Log(const std::string& line) const;

    LoopbackWebSocketServer& m_server;
    std::function<void(const std::string&)> m_log;
    int m_logins = 0;
};

}  // namespace gh
