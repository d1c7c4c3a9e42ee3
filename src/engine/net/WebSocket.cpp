/*
 * Runs WebSocket client connections, plain or over TLS, as a chain of asynchronous steps on
 * NetService's I/O context. Open leads through lookup, TCP connect, TLS handshake for a secure URL
 * and the opening handshake to a loop of reads, with handlers that hold a shared pointer to the
 * socket. Outgoing messages wait in a queue that is written one at a time, and a close waits until
 * that queue is empty. The finished flag in Impl lets only one ending, an error or a close, be
 * reported.
 */
#include "engine/net/WebSocket.h"

#include <chrono>
#include <deque>
#include <exception>
#include <optional>
#include <set>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "engine/net/NetService.h"
#include "engine/net/detail/WsUrl.h"

namespace gh {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using error_code = boost::system::error_code;

namespace {

// Handlers run inside the poll step: a throwing one is logged, never let through the I/O context.
template <class F>
void Guarded(F&& f) {
    Log::Guarded("", "WebSocket: an event handler failed", std::forward<F>(f));
}

// One TLS client context for every wss:// connection: peers verified against the system's authorities
// (and those added by AddTrustedCertificates).
ssl::context& TlsContext() {
    static ssl::context context = [] {
        ssl::context c(ssl::context::tls_client);
        c.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3);
        error_code ignored;
        c.set_default_verify_paths(ignored);
        c.set_verify_mode(ssl::verify_peer);
        return c;
    }();
    return context;
}

// Sockets between EnterClosing and LeaveClosing; FinishClosing waits for it to reach 0.
size_t s_closing = 0;

}  // namespace

size_t WebSocket::MaxMessageSize() {
    static std::set<std::string> reported;
    const nlohmann::json& settings = Application::settings();
    auto it = settings.find("webSocket.maxMessageSize");
    if (it == settings.end()) return kMaxMessageSize;
    // is_number_unsigned turns away negative and fractional values: 1048576 is used, while -1, 1.5
    // and 2 lead to the default.
    if (it->is_number_unsigned() && it->get<uint64_t>() >= 4 && it->get<uint64_t>() <= SIZE_MAX / 2)
        return static_cast<size_t>(it->get<uint64_t>());
    // The set remembers bad values by their JSON text, so one is logged once and not for every new
    // socket.
    if (reported.insert(it->dump()).second)
        Log::Error("WebSocket: setting webSocket.maxMessageSize is not a whole number of at least 4 bytes; " +
                   std::to_string(kMaxMessageSize) + " is used");
    return kMaxMessageSize;
}

bool WebSocket::AddTrustedCertificates(std::string_view pem) {
    error_code ec;
    TlsContext().add_certificate_authority(net::buffer(pem.data(), pem.size()), ec);
    return !ec;
}

size_t WebSocket::ClosingCount() {
    return s_closing;
}

// Drives the I/O context itself until the closing sockets are done or the time is up, so event
// handlers can run inside this call. With maxSeconds at 0 or less no handler runs.
void WebSocket::FinishClosing(double maxSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
    net::io_context& io = NetService::Context();
    while (s_closing > 0) {
        const auto now = Clock::now();
        if (now >= deadline) break;
        if (io.stopped()) io.restart();
        // At most one handler runs per turn, so s_closing is looked at again after each. A return
        // of 0 with the context stopped means no work is left that could lower the count; 0
        // without that means the time ran out.
        if (io.run_one_for(deadline - now) == 0 && io.stopped()) break;
    }
}

struct WebSocket::Impl {
    using Plain = websocket::stream<beast::tcp_stream>;
    using Secure = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    struct Outgoing {
        bool binary;
        std::vector<uint8_t> bytes;
    };

    // maxMessageSize is declared before buffer and so is set first, which the buffer's own limit
    // depends on.
    explicit Impl(std::string u)
        : url(std::move(u)),
          resolver(NetService::Context()),
          maxMessageSize(MaxMessageSize()),
          buffer(maxMessageSize) {}
    ~Impl() { LeaveClosing(); }

    // The stream of this connection (made once the URL tells which), for code written once for both.
    template <class F>
    decltype(auto) With(F&& f) {
        // One of the two streams must exist: calling this before Start has made one would
        // dereference an empty optional. f is compiled for both stream types and has to return the
        // same type for each.
        if (secure) return f(*secure);
        return f(*plain);
    }
    bool HasStream() const { return plain || secure; }
    beast::tcp_stream& Tcp() {
        return secure ? beast::get_lowest_layer(*secure) : beast::get_lowest_layer(*plain);
    }
    void CloseSocket() {
        // Pending operations do not vanish here: they complete later, and their handlers return on
        // seeing finished, which the callers set first. A stream may be missing, as after a URL
        // that did not parse.
        error_code ignored;
        resolver.cancel();
        if (HasStream()) Tcp().socket().close(ignored);
    }
    void EnterClosing() {
        if (countedClosing) return;
        countedClosing = true;
        ++s_closing;
    }
    void LeaveClosing() {
        if (!countedClosing) return;
        countedClosing = false;
        --s_closing;
    }

    std::string url;
    detail::WsUrl parsed;
    tcp::resolver resolver;
    std::optional<Plain> plain;
    std::optional<Secure> secure;
    size_t maxMessageSize;
    beast::flat_buffer buffer;
    websocket::response_type response;
    bool hasResponse = false;
    int status = 0;
    std::string statusMessage;
    State state = State::Idle;
    std::deque<Outgoing> queue;
    // True from Write to OnWrite: a Beast stream allows one write at a time.
    bool writing = false;
    // Set once async_close is under way; from then on its handler reports the ending and OnRead
    // keeps out.
    bool closeStarted = false;
    bool countedClosing = false;
    websocket::close_reason closeSent;
    bool finished = false;  // the final event is out (or due)
};

WebSocket::WebSocket(std::string url) : m_impl(std::make_unique<Impl>(std::move(url))) {}

WebSocket::~WebSocket() = default;

std::shared_ptr<WebSocket> WebSocket::Create(std::string url) {
    return std::shared_ptr<WebSocket>(new WebSocket(std::move(url)));
}

bool WebSocket::IsOpen() const {
    return m_impl->state == State::Open;
}
WebSocket::State WebSocket::GetState() const {
    return m_impl->state;
}
const std::string& WebSocket::Url() const {
    return m_impl->url;
}
size_t WebSocket::PendingWrites() const {
    return m_impl->queue.size();
}
bool WebSocket::HasResponse() const {
    return m_impl->hasResponse;
}
int WebSocket::StatusCode() const {
    return m_impl->status;
}
const std::string& WebSocket::StatusMessage() const {
    return m_impl->statusMessage;
}

// The steps of one connection, each a completion handler holding the socket alive.
namespace detail {

struct WebSocketSteps {
    using Self = std::shared_ptr<WebSocket>;
    using Impl = WebSocket::Impl;

    static Impl& I(const Self& s) { return *s->m_impl; }

    // Ends the connection, once: closed, its queue dropped, its socket shut. False when it had ended
    // already, so that only the first ending is told.
    static bool End(const Self& s) {
        Impl& m = I(s);
        if (m.finished) return false;
        m.finished = true;
        m.state = WebSocket::State::Closed;
        m.queue.clear();
        m.CloseSocket();
        m.LeaveClosing();
        return true;
    }

    // A null message means that the server answered and declined the upgrade; StatusCode and
    // StatusMessage then hold its answer.
    static void Fail(const Self& s, const std::string* message) {
        if (!End(s)) return;
        // A copy, so the handler may replace or clear OnError while it runs.
        auto fn = s->OnError;
        if (fn) Guarded([&] { fn(*s, message); });
    }
    static void Fail(const Self& s, const error_code& ec) {
        std::string text = ec.message();
        Fail(s, &text);
    }

    static void Finish(const Self& s, uint16_t code, const std::string& text) {
        if (!End(s)) return;
        auto fn = s->OnClosed;
        if (fn) Guarded([&] { fn(*s, code, text); });
    }

    static void Start(const Self& s) {
        Impl& m = I(s);
        std::string error;
        if (!ParseWsUrl(m.url, m.parsed, &error)) {
            // Reported from the poll step like every other failure, never from inside Open().
            net::post(NetService::Context(), [s, error] { Fail(s, &error); });
            return;
        }
        if (m.parsed.secure)
            m.secure.emplace(NetService::Context(), TlsContext());
        else
            m.plain.emplace(NetService::Context());
        error_code notAddress;
        net::ip::address address = net::ip::make_address(m.parsed.host, notAddress);
        if (!notAddress) {
            // An address needs no lookup (the lookup would run on a helper thread of the resolver).
            tcp::endpoint endpoint(address, static_cast<unsigned short>(std::stoi(m.parsed.port)));
            // The connect, the TLS handshake and the opening handshake each set this limit anew. A
            // wss attempt may thus take three times kConnectTimeoutSeconds, plus the lookup, which
            // has no limit here.
            m.Tcp().expires_after(std::chrono::seconds(WebSocket::kConnectTimeoutSeconds));
            m.Tcp().async_connect(endpoint, [s](const error_code& ec) { OnConnect(s, ec); });
            return;
        }
        // Look up the host
        m.resolver.async_resolve(m.parsed.host, m.parsed.port,
                                 [s](const error_code& ec, tcp::resolver::results_type results) {
                                     OnResolve(s, ec, std::move(results));
                                 });
    }

    static void OnResolve(const Self& s, const error_code& ec, tcp::resolver::results_type results) {
        Impl& m = I(s);
        // Close may have run during the lookup. This check comes before the one of ec, because the
        // lookup can have succeeded just before it was cancelled and would otherwise go on to
        // connect a closed socket.
        if (m.finished) return;
        if (ec) return Fail(s, ec);
        // Connect, with the time-out on the TCP layer
        m.Tcp().expires_after(std::chrono::seconds(WebSocket::kConnectTimeoutSeconds));
        m.Tcp().async_connect(results,
                              [s](const error_code& ec2, const tcp::endpoint&) { OnConnect(s, ec2); });
    }

    static void OnConnect(const Self& s, const error_code& ec) {
        Impl& m = I(s);
        if (m.finished) return;
        if (ec) return Fail(s, ec);
        error_code ignored;
        // Small messages go out at once instead of waiting to be joined with others. A failure
        // costs only delay, so it is ignored.
        m.Tcp().socket().set_option(tcp::no_delay(true), ignored);
        if (!m.secure) return Handshake(s);
        // Verify the server's certificate and its name, then run the TLS handshake
        auto& tls = m.secure->next_layer();
        error_code notAddress;
        net::ip::make_address(m.parsed.host, notAddress);
        // The server name sent in the TLS hello (SNI) may only be a host name, so it is left out
        // for a numeric address.
        if (notAddress && !SSL_set_tlsext_host_name(tls.native_handle(), m.parsed.host.c_str())) {
            std::string text = "cannot name the TLS server " + m.parsed.host;
            return Fail(s, &text);
        }
        tls.set_verify_mode(ssl::verify_peer);
        // verify_peer alone accepts a certificate that a known authority issued for some other
        // host; this also demands that it names this one. Both have to be set before the handshake
        // starts.
        tls.set_verify_callback(ssl::host_name_verification(m.parsed.host));
        m.Tcp().expires_after(std::chrono::seconds(WebSocket::kConnectTimeoutSeconds));
        tls.async_handshake(ssl::stream_base::client, [s](const error_code& ec2) {
            Impl& mm = I(s);
            if (mm.finished) return;
            if (ec2) return Fail(s, ec2);
            Handshake(s);
        });
    }

    static void Handshake(const Self& s) {
        Impl& m = I(s);
        m.With([&](auto& ws) {
            ws.read_message_max(m.maxMessageSize);
            // Whole messages in one frame, masked through a larger buffer: fewer writes for big messages.
            ws.auto_fragment(false);
            ws.write_buffer_bytes(64 * 1024);
            // Perform the opening handshake, still under the TCP time-out
            m.Tcp().expires_after(std::chrono::seconds(WebSocket::kConnectTimeoutSeconds));
            ws.async_handshake(m.response, m.parsed.hostHeader, m.parsed.target,
                               [s](const error_code& ec) { OnHandshake(s, ec); });
        });
    }

    static void KeepResponse(Impl& m) {
        // Reached for an accepted and for a declined upgrade. After other failures hasResponse
        // stays false and status 0.
        m.hasResponse = true;
        m.status = static_cast<int>(m.response.result_int());
        m.statusMessage = std::string(m.response.reason());
    }

    static void OnHandshake(const Self& s, const error_code& ec) {
        Impl& m = I(s);
        if (m.finished) return;
        if (ec == websocket::error::upgrade_declined) {
            // The server answered without accepting: its status tells why.
            KeepResponse(m);
            return Fail(s, nullptr);
        }
        if (ec) return Fail(s, ec);
        KeepResponse(m);
        // The WebSocket's own time-outs from here on
        m.Tcp().expires_never();
        m.With([](auto& ws) {
            ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        });
        // Open before OnOpen runs, so that the handler can already send.
        m.state = WebSocket::State::Open;
        if (auto fn = s->OnOpen) Guarded([&] { fn(*s); });
        // OnOpen may have closed the socket; then no read is started, and async_close itself reads
        // up to the peer's close frame.
        if (m.state == WebSocket::State::Open) Read(s);
    }

    static void Read(const Self& s) {
        Impl& m = I(s);
        m.With([&](auto& ws) {
            ws.async_read(m.buffer, [s](const error_code& ec, size_t n) { OnRead(s, ec, n); });
        });
    }

    static void OnRead(const Self& s, const error_code& ec, size_t) {
        Impl& m = I(s);
        if (m.finished || m.closeStarted) return;
        if (ec == websocket::error::closed) {
            websocket::close_reason r = m.With([](auto& ws) { return ws.reason(); });
            return Finish(s, static_cast<uint16_t>(r.code), std::string(r.reason.data(), r.reason.size()));
        }
        if (ec) return Fail(s, ec);
        if (m.state != WebSocket::State::Open) {
            // Closing: the close handshake reads what is left; nothing more is delivered.
            m.buffer.consume(m.buffer.size());
            return;
        }
        const bool text = m.With([](auto& ws) { return ws.got_text(); });
        auto data = m.buffer.data();
        const auto* p = static_cast<const uint8_t*>(data.data());
        if (text) {
            std::string msg(reinterpret_cast<const char*>(p), data.size());
            // Emptied before the handler and the next read, since async_read appends to whatever
            // the buffer holds.
            m.buffer.consume(m.buffer.size());
            if (auto fn = s->OnMessage) Guarded([&] { fn(*s, msg); });
        } else {
            std::vector<uint8_t> msg(p, p + data.size());
            m.buffer.consume(m.buffer.size());
            if (auto fn = s->OnBinary) Guarded([&] { fn(*s, msg); });
        }
        // The next read starts only after the handler has returned, so messages are delivered one
        // by one in order, and no more of them once the handler has closed the socket.
        if (m.state == WebSocket::State::Open && !m.finished) Read(s);
    }

    static void Write(const Self& s) {
        Impl& m = I(s);
        m.writing = true;
        // async_write reads from this queue element without copying it. Messages added meanwhile
        // do not disturb it, because push_back on a deque leaves references to its elements valid.
        Impl::Outgoing& front = m.queue.front();
        m.With([&](auto& ws) {
            ws.binary(front.binary);
            ws.async_write(net::buffer(front.bytes), [s](const error_code& ec, size_t) { OnWrite(s, ec); });
        });
    }

    static void OnWrite(const Self& s, const error_code& ec) {
        Impl& m = I(s);
        m.writing = false;
        if (m.finished) return;
        if (ec) {
            // While closing, a failed write counts as the end of the close, not as an error:
            // OnClosed gets the code passed to Close.
            if (m.state == WebSocket::State::Closing)
                return Finish(s, static_cast<uint16_t>(m.closeSent.code), "");
            return Fail(s, ec);
        }
        m.queue.pop_front();
        if (!m.queue.empty()) return Write(s);
        // A Close during a write only sets the state, and the close starts here. Three queued
        // messages followed by Close(1000) thus go out before the close frame.
        if (m.state == WebSocket::State::Closing && !m.closeStarted) StartClose(s);
    }

    static void StartClose(const Self& s) {
        Impl& m = I(s);
        m.closeStarted = true;
        m.With([&](auto& ws) {
            // Its error is not looked at: even when the close handshake failed, the connection is
            // over.
            ws.async_close(m.closeSent, [s](const error_code&) {
                Impl& mm = I(s);
                websocket::close_reason r = mm.With([](auto& w) { return w.reason(); });
                // The peer's answer when one came, else what was sent.
                if (r.code != websocket::close_code::none)
                    Finish(s, static_cast<uint16_t>(r.code), std::string(r.reason.data(), r.reason.size()));
                else
                    Finish(s, static_cast<uint16_t>(mm.closeSent.code),
                           std::string(mm.closeSent.reason.data(), mm.closeSent.reason.size()));
            });
        });
    }
};

}  // namespace detail

void WebSocket::Open() {
    if (m_impl->state != State::Idle) return;
    m_impl->state = State::Connecting;
    detail::WebSocketSteps::Start(shared_from_this());
}

bool WebSocket::Send(const uint8_t* data, size_t size) {
    Impl& m = *m_impl;
    if (m.state != State::Open) return false;
    // Copied, so the caller may reuse its memory once this returns. True means queued, not sent.
    m.queue.push_back({true, std::vector<uint8_t>(data, data + size)});
    if (!m.writing) detail::WebSocketSteps::Write(shared_from_this());
    return true;
}

bool WebSocket::SendText(std::string_view text) {
    Impl& m = *m_impl;
    if (m.state != State::Open) return false;
    m.queue.push_back({false, std::vector<uint8_t>(text.begin(), text.end())});
    if (!m.writing) detail::WebSocketSteps::Write(shared_from_this());
    return true;
}

void WebSocket::Close(uint16_t code, std::string_view text) {
    Impl& m = *m_impl;
    // A close frame's text has room for 123 bytes.
    text = text.substr(0, 123);
    m.closeSent = websocket::close_reason(static_cast<websocket::close_code>(code),
                                          beast::string_view(text.data(), text.size()));
    switch (m.state) {
        case State::Idle:
            // Never opened: it ends without an OnClosed event.
            m.state = State::Closed;
            m.finished = true;
            return;
        case State::Connecting: {
            // Give up the attempt: the pending step completes as aborted and finds the connection
            // finished; the closed event follows from the poll step.
            m.state = State::Closing;
            // This takes the place of End: with finished set, End returns false and OnError cannot
            // follow.
            m.finished = true;
            m.CloseSocket();
            // Counted until the posted handler runs, so FinishClosing waits for that event as
            // well.
            m.EnterClosing();
            auto self = shared_from_this();
            net::post(NetService::Context(), [self, code] {
                self->m_impl->state = State::Closed;
                self->m_impl->LeaveClosing();
                if (auto fn = self->OnClosed) Guarded([&] { fn(*self, code, ""); });
            });
            return;
        }
        case State::Open:
            m.state = State::Closing;
            m.EnterClosing();
            if (!m.writing) detail::WebSocketSteps::StartClose(shared_from_this());
            return;
        case State::Closing:
        case State::Closed:
            return;
    }
}

}  // namespace gh
