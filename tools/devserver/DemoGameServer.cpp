/*
 * Answers login requests and echoes everything else through handlers it installs on a WebSocket
 * server. A binary message is unpacked first; a login command then has its payload checked
 * strictly, and the reply is packed into the same frame format before it goes back. User ids are
 * derived from the count of accepted logins, the one piece of state that changes. The handlers
 * hold a pointer to this object, so it has to outlive the events of the server it was given.
 */
#include "devserver/DemoGameServer.h"

#include <memory>
#include <optional>
#include <vector>

#include "devserver/LoopbackWebSocketServer.h"
#include "net/ByteBuffer.h"
#include "net/WebClientUnit.h"

namespace gh {

namespace {

// The account of a login request, or none when the payload is not exactly one counted string of an
// acceptable length.
std::optional<std::string> ReadAccount(const std::vector<uint8_t>& payload) {
    if (payload.size() < 4) return std::nullopt;
    // The casts come before the shifts so that a high byte of 0x80 or more does not land in the
    // sign bit of an int. The bytes 05 00 00 00 give 5.
    const size_t count = static_cast<size_t>(payload[0]) | static_cast<size_t>(payload[1]) << 8 |
                         static_cast<size_t>(payload[2]) << 16 | static_cast<size_t>(payload[3]) << 24;
    // The count is bounded before 4 is added, so the sum cannot wrap. A count of 5 needs a payload
    // of exactly 9 bytes.
    if (count == 0 || count > DemoGameServer::kMaxAccountBytes || payload.size() != 4 + count)
        return std::nullopt;
    ByteBuffer in(std::make_shared<std::vector<uint8_t>>(payload));
    return in.ReadString();
}

std::vector<uint8_t> LoginReply(int32_t result, int32_t userId, const std::string& text) {
    ByteBuffer out;
    out.Write(result);
    out.Write(userId);
    out.Write(std::string_view(text));
    PacketInfo reply(DemoGameServer::kLoginReply, 0, std::make_shared<std::vector<uint8_t>>(out.ToBytes()),
                     0);
    return WebClientUnit::CombinePacket(reply);
}

}  // namespace

DemoGameServer::DemoGameServer(LoopbackWebSocketServer& server, std::function<void(const std::string&)> log)
    : m_server(server), m_log(std::move(log)) {
    m_server.OnOpen = [this](int c) { Log("open " + std::to_string(c)); };
    m_server.OnClose = [this](int c, uint16_t code) {
        Log("close " + std::to_string(c) + " " + std::to_string(code));
        m_server.ClearRecords();
    };
    // The message is a copy held by the connection, not an entry of the records, so clearing those
    // below leaves m valid.
    m_server.OnMessage = [this](int c, const LoopbackWebSocketServer::Message& m) {
        if (m.binary) {
            OnBinary(c, m.bytes);
        } else {
            Log("text " + std::to_string(c) + " echoed");
            m_server.SendText(c, m.Text());
        }
        // Nothing is kept: the server runs for as long as it is left running.
        m_server.ClearRecords();
    };
}

void DemoGameServer::OnBinary(int connection, const std::vector<uint8_t>& frame) {
    std::optional<PacketInfo> message = WebClientUnit::DeserializePacket(frame, 0);
    if (!message || message->CmdID != kLoginRequest) {
        Log("binary " + std::to_string(connection) + " of " + std::to_string(frame.size()) + " bytes echoed");
        m_server.SendBinary(connection, frame);
        return;
    }
    std::optional<std::string> account = ReadAccount(*message->PacketBytes);
    if (!account) {
        Log("login " + std::to_string(connection) + " refused: bad request");
        m_server.SendBinary(connection, LoginReply(1, 0, "bad login request"));
        return;
    }
    // The counter goes up first, so the first accepted login gets 10001; refused ones return
    // earlier and use up no id.
    const int32_t userId = 10000 + ++m_logins;
    Log("login " + std::to_string(connection) + " " + *account + " -> " + std::to_string(userId));
    m_server.SendBinary(connection, LoginReply(0, userId, "welcome, " + *account));
}

void DemoGameServer::Log(const std::string& line) const {
    if (m_log) m_log(line);
}

}  // namespace gh
