#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gh {

namespace detail {
struct LoopbackConn;
}

// A WebSocket server on 127.0.0.1 for tests and the development server. It runs on the engine's I/O
// context (NetService), so it makes progress in the same poll step as the clients it talks to:
//
//   LoopbackWebSocketServer server;                // port 0: the system picks a free port
//   auto ws = WebSocket::Create(server.Url());
//   ... step the player until server.OpenCount() == 1 ...
//   server.SendBinary(server.OpenConnections()[0], bytes);
//
// New connections are served according to the mode: accepted as WebSocket connections, answered with
// an HTTP error status instead of the upgrade, left waiting for an answer that never comes, sent raw
// bytes (no handshake), or dropped at once. Open connections can be sent messages, raw bytes past the
// WebSocket layer (garbage, oversized or cut frame headers), a close handshake, or a TCP close without
// one; with echo on, every message is sent back to its connection as it came. Incoming messages are
// recorded in order, and connections are counted as they are accepted, open and end. Messages above
// WebSocket::kMaxMessageSize end the connection, like in the client.
class LoopbackWebSocketServer {
public:
    // Stall reads the opening request and never answers it; the connection ends when the client
    // gives up.
    enum class Mode { Accept, Reject, Stall, RawBytes, DropOnAccept };

    struct Message {
        int connection = 0;
        bool binary = true;
        std::vector<uint8_t> bytes;
        std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
    };

    // Listens on 127.0.0.1:`port` (0: any free port). Throws std::runtime_error when it cannot.
    explicit LoopbackWebSocketServer(uint16_t port = 0);
    // Stops listening and drops every connection (no close handshake).
    ~LoopbackWebSocketServer();
    LoopbackWebSocketServer(const LoopbackWebSocketServer&) = delete;
    LoopbackWebSocketServer& operator=(const LoopbackWebSocketServer&) = delete;

    uint16_t Port() const;
    std::string Url() const;

    // How the next connections are served. Reject answers `status`; RawBytes sends `raw` and closes.
    void SetMode(Mode mode, std::vector<uint8_t> raw = {}, int status = 404);
    // Every message received from now on goes back to its connection, binary as binary, text as text.
    void SetEcho(bool echo);

    // A connection finished its opening handshake; a message arrived; a connection ended (with the
    // client's close code, or 1006 when it ended without a close handshake).
    std::function<void(int connection)> OnOpen;
    std::function<void(int connection, const Message& message)> OnMessage;
    std::function<void(int connection, uint16_t code)> OnClose;

    // TCP connections accepted so far, whatever the mode.
    int AcceptedCount() const;
    // Accepted connections that have ended so far, whether they had opened or not.
    int EndedCount() const;
    // Connections open now (handshake done, not ended), in the order they opened.
    std::vector<int> OpenConnections() const;
    size_t OpenCount() const { return OpenConnections().size(); }
    // Close codes of the connections that ended, in order.
    const std::vector<uint16_t>& CloseCodes() const;
    const std::vector<Message>& Messages() const;
    // Forgets the messages and close codes recorded so far (a server left running keeps nothing).
    void ClearRecords();

    // Queue on one open connection; writes go out in order. False for a connection that is not open.
    bool SendBinary(int connection, std::vector<uint8_t> bytes);
    bool SendText(int connection, std::string text);
    bool SendRaw(int connection, std::vector<uint8_t> bytes);
    bool Close(int connection, uint16_t code = 1000, std::string text = {});
    // Ends the TCP connection once the queued writes are out, without a close handshake.
    bool Drop(int connection);

private:
    friend struct detail::LoopbackConn;
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace gh
