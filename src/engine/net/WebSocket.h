#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

namespace detail {
struct WebSocketSteps;
}

// The engine's WebSocket client, ws:// and wss:// (TLS through OpenSSL: the server's certificate chain
// is verified against the system's trusted authorities, and its name against the URL's host). Everything
// runs on the main thread: the connection makes progress in the player's poll step (NetService) and
// raises its events from there.
//
//   auto ws = WebSocket::Create("ws://127.0.0.1:9009");
//   ws->OnOpen = [](WebSocket& s) { s.Send(bytes); };
//   ws->OnBinary = [](WebSocket& s, const std::vector<uint8_t>& msg) { ... };
//   ws->Open();
//
// Events: OnOpen once the opening handshake succeeded; OnMessage / OnBinary for each text / binary
// message while open; then exactly one final event for every connection that was opened:
//   - OnClosed(code, text) when the connection ended with a close handshake: started by the peer (its
//     code and text), or by Close() (the peer's answer, else the code sent); also after Close() while
//     still connecting;
//   - OnError(message) when it failed: a refused or timed-out connect, a certificate that does not
//     verify, a broken connection, a protocol violation by the peer, a message above MaxMessageSize().
//     The message is null when the server answered the opening request without accepting it: its
//     status is then in StatusCode() and StatusMessage().
// Nothing is raised after the final event, and no message is raised once Close() was called.
//
// The object stays alive while it has work under way, even when its owner lets go of it: an owner
// should Close() a connection before dropping it. Event handlers may call any member, also Close(), and
// may drop the owner's reference. An exception escaping a handler is logged and the connection goes on.
class WebSocket : public std::enable_shared_from_this<WebSocket> {
public:
    enum class State { Idle, Connecting, Open, Closing, Closed };

    // The largest message accepted from a peer unless app.json "settings" gives
    // "webSocket.maxMessageSize" (a whole number of bytes, at least 4); a larger message ends the
    // connection with OnError before anything of its size is allocated.
    static constexpr size_t kMaxMessageSize = size_t{16} << 20;
    // Limit for connecting and the opening handshakes (TCP, TLS, WebSocket), in real seconds.
    static constexpr int kConnectTimeoutSeconds = 10;

    // The limit new connections take: the setting when it is valid, else kMaxMessageSize (a setting
    // that is not a whole number of at least 4 bytes is logged once per value and ignored).
    static size_t MaxMessageSize();
    // Adds PEM certificates that wss:// connections trust besides the system's (a private server's
    // authority). False, and nothing added, when the text holds no valid certificate.
    static bool AddTrustedCertificates(std::string_view pem);
    // Connections whose close handshake is under way.
    static size_t ClosingCount();
    // Runs the I/O context until no connection is closing any more, or `maxSeconds` of real time have
    // passed: a quitting app lets its close handshakes reach the servers before the process ends. The
    // events that come meanwhile are raised from here, on the calling (main) thread.
    static void FinishClosing(double maxSeconds);

    static std::shared_ptr<WebSocket> Create(std::string url);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    std::function<void(WebSocket&)> OnOpen;
    std::function<void(WebSocket&, const std::string&)> OnMessage;
    std::function<void(WebSocket&, const std::vector<uint8_t>&)> OnBinary;
    std::function<void(WebSocket&, uint16_t code, const std::string& text)> OnClosed;
    std::function<void(WebSocket&, const std::string* error)> OnError;

    // Starts connecting (once; later calls do nothing). A URL that is not ws://host[:port][/path] with a
    // plain host name, an IPv4 address or a bracketed IPv6 address fails through OnError.
    void Open();
    bool IsOpen() const;
    State GetState() const;
    const std::string& Url() const;

    // Queues one binary (or text) message; sent in order, one write at a time. False, and nothing is
    // queued, unless the connection is open.
    bool Send(const uint8_t* data, size_t size);
    bool Send(const std::vector<uint8_t>& bytes) { return Send(bytes.data(), bytes.size()); }
    bool SendText(std::string_view text);
    // Messages queued and not yet fully written.
    size_t PendingWrites() const;

    // Closes: while connecting the attempt is given up; while open the queued messages are written, then
    // the close handshake runs with `code` and `text`. Does nothing once closing or closed.
    void Close(uint16_t code = 1000, std::string_view text = {});

    // The server's response to the opening request (also when it did not accept it).
    bool HasResponse() const;
    int StatusCode() const;
    const std::string& StatusMessage() const;

private:
    friend struct detail::WebSocketSteps;
    struct Impl;
    explicit WebSocket(std::string url);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace gh
