/*
 * Runs a WebSocket server for local clients on the shared network context, with replies that can
 * be scripted to misbehave. An accept loop gives each connection an id and the mode in force at
 * that moment; once its handshake is done, the connection keeps one read pending and sends from a
 * queue, one item at a time. Messages, close codes and counts collect in a state object that
 * pending operations may keep alive after the server is destroyed, so the server pointer in it is
 * cleared first. All endings but that shutdown pass through one routine, which reports each at
 * most once.
 */
#include "devserver/LoopbackWebSocketServer.h"

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "engine/log/Log.h"
#include "engine/net/NetService.h"
#include "engine/net/WebSocket.h"

namespace gh {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
namespace net = boost::asio;
using tcp = boost::asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// The owner's open, message and close handlers all run through here, under one common failure
// message.
template <class F>
void Guarded(F&& f) {
    Log::Guarded("", "LoopbackWebSocketServer: a handler failed", std::forward<F>(f));
}

}  // namespace

namespace detail {
struct LoopbackConn;
}
using Conn = detail::LoopbackConn;

// Shared between the server object and its pending accept, whose handler may still run after the
// server is gone. It therefore must not be used through owner without a null check.
struct LoopbackWebSocketServer::State : std::enable_shared_from_this<LoopbackWebSocketServer::State> {
    LoopbackWebSocketServer* owner = nullptr;
    tcp::acceptor acceptor{NetService::Context()};
    Mode mode = Mode::Accept;
    std::vector<uint8_t> raw;
    int status = 404;
    // Ids count up from 1 and are not reused, so an old id cannot reach a newer connection.
    int nextId = 1;
    int accepted = 0;
    // Also counts connections that ended before their handshake was done, for which no close code
    // is recorded.
    int ended = 0;
    bool echo = false;
    std::map<int, std::shared_ptr<Conn>> conns;
    // Ids in the order the handshakes finished, which can differ from the order of accepting.
    std::vector<int> openOrder;
    std::vector<uint16_t> closeCodes;
    std::vector<Message> messages;

    void Accept();
    void Stop();
    Conn* Find(int id) const;
};

namespace detail {

// One accepted connection; its handlers keep it alive until it ends.
struct LoopbackConn : std::enable_shared_from_this<LoopbackConn> {
    enum class Kind { Binary, Text, Raw, Close, Drop };
    // One queued action. The code and text matter only for Close, the bytes only for the three
    // kinds that send data.
    struct Out {
        Kind kind;
        std::vector<uint8_t> bytes;
        uint16_t code = 1000;
        std::string text;
    };

    LoopbackConn(int i, tcp::socket s, std::weak_ptr<LoopbackWebSocketServer::State> st)
        : id(i), ws(std::move(s)), buffer(WebSocket::kMaxMessageSize), state(std::move(st)) {}

    int id;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    // Weak because the state already holds the connections by shared pointer; a strong pointer
    // back would form a cycle.
    std::weak_ptr<LoopbackWebSocketServer::State> state;
    // The front item is the one being written, and it stays in place until its write completes.
    // Appending to a deque leaves references to its items valid, so new items may be queued
    // meanwhile.
    std::deque<Out> queue;
    bool writing = false;
    bool open = false;
    bool ended = false;

    tcp::socket& Socket() { return beast::get_lowest_layer(ws).socket(); }

    void Serve(LoopbackWebSocketServer::Mode mode, std::vector<uint8_t> raw, int status) {
        error_code ignored;
        Socket().set_option(tcp::no_delay(true), ignored);
        auto self = shared_from_this();
        switch (mode) {
            case LoopbackWebSocketServer::Mode::Accept:
                ws.read_message_max(WebSocket::kMaxMessageSize);
                ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
                // Answer the opening handshake
                ws.async_accept([self](const error_code& ec) { self->OnAccept(ec); });
                return;
            case LoopbackWebSocketServer::Mode::Reject:
            case LoopbackWebSocketServer::Mode::RawBytes:
                // Read the opening request, so the answer is not cut off by a reset
                http::async_read(
                    ws.next_layer(), buffer, request,
                    [self, mode, raw = std::move(raw), status](const error_code& ec, size_t) mutable {
                        // A request that cannot be read gets no answer. Otherwise Reject replaces
                        // the raw bytes with a reply built from the status, so 404 starts with
                        // "HTTP/1.1 404 Not Found", and RawBytes sends them as given.
                        if (ec) return self->End(1006);
                        if (mode == LoopbackWebSocketServer::Mode::Reject) {
                            std::string reason(http::obsolete_reason(static_cast<http::status>(status)));
                            std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                            raw.assign(text.begin(), text.end());
                        }
                        self->WriteRawThenShutdown(std::move(raw));
                    });
                return;
            case LoopbackWebSocketServer::Mode::Stall:
                // Read the opening request, then whatever comes, until the client goes
                http::async_read(ws.next_layer(), buffer, request, [self](const error_code& ec, size_t) {
                    if (ec) return self->End(1006);
                    self->buffer.consume(self->buffer.size());
                    self->Drain();
                });
                return;
            case LoopbackWebSocketServer::Mode::DropOnAccept:
                Socket().close(ignored);
                End(1006);
                return;
        }
    }

    void Drain() {
        auto self = shared_from_this();
        // The bytes read are never committed to the buffer, so each round reuses the same space
        // and the data is dropped.
        Socket().async_read_some(buffer.prepare(4096), [self](const error_code& ec, size_t) {
            if (ec) return self->End(1006);
            self->Drain();
        });
    }

    void WriteRawThenShutdown(std::vector<uint8_t> bytes) {
        auto self = shared_from_this();
        // The write only refers to the bytes, so the completion handler holds them until it has
        // run.
        auto data = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
        net::async_write(ws.next_layer(), net::buffer(*data), [self, data](const error_code&, size_t) {
            error_code ignored;
            self->Socket().shutdown(tcp::socket::shutdown_both, ignored);
            self->Socket().close(ignored);
            self->End(1006);
        });
    }

    void OnAccept(const error_code& ec) {
        if (ec) return End(1006);
        auto st = state.lock();
        if (!st) return;
        // Set before the handler runs, because Enqueue refuses to send on a connection that is not
        // open and a handler may want to greet the client.
        open = true;
        st->openOrder.push_back(id);
        if (st->owner && st->owner->OnOpen) {
            // Calling a copy lets the handler replace OnOpen while it is running.
            auto fn = st->owner->OnOpen;
            Guarded([&] { fn(id); });
        }
        Read();
    }

    void Read() {
        auto self = shared_from_this();
        ws.async_read(buffer, [self](const error_code& ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(const error_code& ec) {
        if (ended) return;
        if (ec) {
            uint16_t code = 1006;
            // A proper close reports the code the client sent; any other read failure keeps 1006,
            // the code for an ending without a close frame.
            if (ec == websocket::error::closed) code = static_cast<uint16_t>(ws.reason().code);
            return End(code);
        }
        auto st = state.lock();
        if (!st) return;
        LoopbackWebSocketServer::Message m;
        m.connection = id;
        m.binary = !ws.got_text();
        auto data = buffer.data();
        const auto* p = static_cast<const uint8_t*>(data.data());
        m.bytes.assign(p, p + data.size());
        // Without this the next message would be appended to the bytes of this one.
        buffer.consume(buffer.size());
        // Recorded before the handler is called, so a handler that clears the records removes this
        // message too. It still gets the local m, which is unaffected.
        st->messages.push_back(m);
        // The echo does not depend on the handler. With both in use, the echo is queued ahead of
        // whatever the handler sends.
        if (st->echo) Enqueue({m.binary ? Kind::Binary : Kind::Text, m.bytes, 1000, {}});
        if (st->owner && st->owner->OnMessage) {
            auto fn = st->owner->OnMessage;
            Guarded([&] { fn(id, m); });
        }
        // The handler may have dropped the connection, and then no further read is started.
        if (!ended) Read();
    }

    // True means the item was queued, not that it was delivered. An idle connection starts on it
    // at once; otherwise it waits for the completion of the current write, as the stream allows
    // only one at a time.
    bool Enqueue(Out out) {
        if (!open || ended) return false;
        queue.push_back(std::move(out));
        if (!writing) Write();
        return true;
    }

    void Write() {
        if (queue.empty() || ended) return;
        writing = true;
        auto self = shared_from_this();
        Out& o = queue.front();
        auto done = [self](const error_code& ec, size_t = 0) { self->OnWrite(ec); };
        switch (o.kind) {
            case Kind::Binary:
            case Kind::Text:
                // The stream remembers this setting between messages, so it is set anew for each
                // one.
                ws.binary(o.kind == Kind::Binary);
                ws.async_write(net::buffer(o.bytes), done);
                return;
            case Kind::Raw:
                // Writes to the TCP stream below the WebSocket layer, so the bytes go out without
                // a frame around them.
                net::async_write(ws.next_layer(), net::buffer(o.bytes), done);
                return;
            case Kind::Close:
                // The writing flag stays set during the closing handshake, so items queued
                // meanwhile wait and are then discarded with the queue.
                ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(o.code), o.text),
                               [self](const error_code&) {
                                   self->writing = false;
                                   self->queue.clear();
                                   self->End(static_cast<uint16_t>(self->ws.reason().code));
                               });
                return;
            // Being a queue item, the drop happens after everything queued before it was written.
            // The client sees the connection end without a close frame.
            case Kind::Drop: {
                error_code ignored;
                Socket().shutdown(tcp::socket::shutdown_both, ignored);
                Socket().close(ignored);
                writing = false;
                queue.clear();
                End(1006);
                return;
            }
        }
    }

    void OnWrite(const error_code& ec) {
        writing = false;
        if (ended) return;
        if (ec) return End(1006);
        // The finished item is removed only now, because the write was using its bytes.
        queue.pop_front();
        Write();
    }

    // Whichever of a read error, a write error or a finished close comes first decides the code;
    // later calls return at the flag. Closing the socket makes operations still pending complete
    // with an error, and those land here again without effect.
    void End(uint16_t code) {
        if (ended) return;
        ended = true;
        error_code ignored;
        Socket().close(ignored);
        auto st = state.lock();
        if (!st) return;
        bool wasOpen = open;
        open = false;
        // Erasing the map entry below may release the last other reference, while the id and the
        // handler call are still needed.
        auto self = shared_from_this();
        st->openOrder.erase(std::remove(st->openOrder.begin(), st->openOrder.end(), id), st->openOrder.end());
        st->conns.erase(id);
        ++st->ended;
        if (!wasOpen) return;
        st->closeCodes.push_back(code);
        // The handler runs after the bookkeeping, so the connection is no longer listed as open
        // and sending to its id returns false.
        if (st->owner && st->owner->OnClose) {
            auto fn = st->owner->OnClose;
            Guarded([&] { fn(id, code); });
        }
    }
};

}  // namespace detail

void LoopbackWebSocketServer::State::Accept() {
    auto self = shared_from_this();
    // Wait for the next connection
    acceptor.async_accept([self](const error_code& ec, tcp::socket socket) {
        // Stop clears the owner and closes the acceptor, so an accept completing after that must
        // neither add a connection nor listen again.
        if (ec == net::error::operation_aborted || !self->owner) return;
        if (ec) {
            // Accepting again at once would fail the same way inside the same poll.
            Log::Error("LoopbackWebSocketServer: accept failed, no longer listening: " + ec.message());
            return;
        }
        ++self->accepted;
        int id = self->nextId++;
        auto conn = std::make_shared<Conn>(id, std::move(socket), self);
        // Entered before Serve, because DropOnAccept ends the connection inside that call and End
        // erases the entry. Adding it afterwards would leave an ended connection in the map.
        self->conns[id] = conn;
        conn->Serve(self->mode, self->raw, self->status);
        // Each accept handles one connection, so the next is requested here. The mode was passed
        // on above, so a later SetMode affects only connections accepted after it.
        self->Accept();
    });
}

// Ends everything without reporting it: marking the connections as ended makes End return at once,
// so no close code is recorded and no handler is called during destruction.
void LoopbackWebSocketServer::State::Stop() {
    owner = nullptr;
    error_code ignored;
    acceptor.close(ignored);
    auto all = std::move(conns);
    conns.clear();
    for (auto& [id, c] : all) {
        c->ended = true;
        c->Socket().close(ignored);
    }
    openOrder.clear();
}

// Returns null for an unknown or ended id. The pointer does not keep the connection alive, so use
// it at once and do not store it.
Conn* LoopbackWebSocketServer::State::Find(int id) const {
    auto it = conns.find(id);
    return it == conns.end() ? nullptr : it->second.get();
}

LoopbackWebSocketServer::LoopbackWebSocketServer(uint16_t port) : m_state(std::make_shared<State>()) {
    m_state->owner = this;
    error_code ec;
    tcp::endpoint ep(net::ip::make_address("127.0.0.1"), port);
    m_state->acceptor.open(ep.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec still holds the first failure when it
    // is put into the exception.
    if (!ec) m_state->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) m_state->acceptor.bind(ep, ec);
    if (!ec) m_state->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw std::runtime_error("LoopbackWebSocketServer: cannot listen on 127.0.0.1:" +
                                 std::to_string(port) + ": " + ec.message());
    // Accepting needs shared_from_this, which works only once a shared pointer owns the state, so
    // it cannot start in the constructor of State.
    m_state->Accept();
}

LoopbackWebSocketServer::~LoopbackWebSocketServer() {
    m_state->Stop();
}

// Asks the socket rather than remembering the argument, so it gives the actual port when the
// server was created with 0. It returns 0 if the socket cannot tell.
uint16_t LoopbackWebSocketServer::Port() const {
    error_code ec;
    auto ep = m_state->acceptor.local_endpoint(ec);
    return ec ? 0 : ep.port();
}

std::string LoopbackWebSocketServer::Url() const {
    return "ws://127.0.0.1:" + std::to_string(Port());
}

void LoopbackWebSocketServer::SetMode(Mode mode, std::vector<uint8_t> raw, int status) {
    m_state->mode = mode;
    m_state->raw = std::move(raw);
    m_state->status = status;
}

void LoopbackWebSocketServer::SetEcho(bool echo) {
    m_state->echo = echo;
}

int LoopbackWebSocketServer::AcceptedCount() const {
    return m_state->accepted;
}
int LoopbackWebSocketServer::EndedCount() const {
    return m_state->ended;
}
// A copy, so a caller can close connections while walking it; the two record accessors below
// return references that change as events arrive.
std::vector<int> LoopbackWebSocketServer::OpenConnections() const {
    return m_state->openOrder;
}
const std::vector<uint16_t>& LoopbackWebSocketServer::CloseCodes() const {
    return m_state->closeCodes;
}
const std::vector<LoopbackWebSocketServer::Message>& LoopbackWebSocketServer::Messages() const {
    return m_state->messages;
}
// The accepted and ended counts are left alone, so they still cover the whole life of the server.
void LoopbackWebSocketServer::ClearRecords() {
    m_state->messages.clear();
    m_state->closeCodes.clear();
}

bool LoopbackWebSocketServer::SendBinary(int connection, std::vector<uint8_t> bytes) {
    Conn* c = m_state->Find(connection);
    return c && c->Enqueue({Conn::Kind::Binary, std::move(bytes), 1000, {}});
}

bool LoopbackWebSocketServer::SendText(int connection, std::string text) {
    Conn* c = m_state->Find(connection);
    return c && c->Enqueue({Conn::Kind::Text, std::vector<uint8_t>(text.begin(), text.end()), 1000, {}});
}

bool LoopbackWebSocketServer::SendRaw(int connection, std::vector<uint8_t> bytes) {
    Conn* c = m_state->Find(connection);
    return c && c->Enqueue({Conn::Kind::Raw, std::move(bytes), 1000, {}});
}

bool LoopbackWebSocketServer::Close(int connection, uint16_t code, std::string text) {
    Conn* c = m_state->Find(connection);
    // A close frame carries at most 125 bytes, two of which hold the code, so 123 remain for the
    // text.
    return c && c->Enqueue({Conn::Kind::Close, {}, code, text.substr(0, 123)});
}

bool LoopbackWebSocketServer::Drop(int connection) {
    Conn* c = m_state->Find(connection);
    return c && c->Enqueue({Conn::Kind::Drop, {}, 1000, {}});
}

}  // namespace gh
