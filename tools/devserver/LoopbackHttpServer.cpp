/*
 * Runs a small HTTP server on non-blocking sockets, advanced from one polling routine that does
 * not wait. A poll accepts new clients, reads what has arrived into each connection's input
 * buffer, cuts whole requests off its front, has them answered by a route or a file, and writes as
 * much of the reply as the socket and the pacing allow. What is left stays in the connection for
 * the next poll. A connection that ends has its descriptor set to -1, and the poll drops such
 * entries as its last step.
 */
#include "devserver/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/io/FileUtil.h"
#include "engine/loop/Player.h"
#include "engine/net/HttpResponse.h"

namespace gh {

namespace {

// Requests larger than this are answered with 413 and the connection closes.
constexpr size_t kMaxRequestBytes = size_t{1} << 20;
// Bounds a single send call, not the reply: the write loop goes on with the next piece while the
// socket takes more.
constexpr size_t kMaxSendPiece = size_t{1} << 20;

// Creates and binds the socket but does not call listen. The constructor does that itself, while
// ClosedPort leaves it out on purpose. The caller owns the returned descriptor.
int Listen(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("loopback server: socket failed");
    // Lets a test take the port over once the server is gone (its closed connections linger).
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it was.
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("loopback server: bind failed");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One whole request at the start of `in`: parses it into `req` and returns the bytes it took (0 while
// it is incomplete). A request whose head or body is larger than allowed takes SIZE_MAX.
size_t ParseRequest(const std::string& in, LoopbackHttpServer::Request& req) {
    size_t end = in.find("\r\n\r\n");
    // Without the blank line the head is still arriving, so the caller waits, but only until the
    // buffer has grown past the limit.
    if (end == std::string::npos) return in.size() > kMaxRequestBytes ? SIZE_MAX : 0;
    size_t lineEnd = in.find("\r\n");
    std::string line = in.substr(0, lineEnd);
    // The target lies between the first and the last space, so one that itself contains spaces
    // stays whole. With fewer than two spaces it becomes empty.
    size_t a = line.find(' '), b = line.rfind(' ');
    req.method = line.substr(0, a);
    req.target = a == std::string::npos || b <= a ? "" : line.substr(a + 1, b - a - 1);
    req.headers.clear();
    size_t pos = lineEnd + 2;
    while (pos < end) {
        // This search always succeeds, because the last header line ends at the blank line found
        // above. A request without headers skips the loop, since pos then starts at end + 2.
        size_t e = in.find("\r\n", pos);
        std::string h = in.substr(pos, e - pos);
        size_t colon = h.find(':');
        if (colon != std::string::npos) {
            std::string v = h.substr(colon + 1);
            while (!v.empty() && v.front() == ' ') v.erase(0, 1);
            req.headers.emplace_back(h.substr(0, colon), v);
        }
        pos = e + 2;
    }
    size_t length = 0;
    // A value that does not start with a number counts as 0, and one too large for the type
    // saturates and is caught by the next check.
    if (const std::string* cl = req.Header("Content-Length")) length = std::strtoul(cl->c_str(), nullptr, 10);
    // Checked before the sums below, so they cannot wrap. With end at 40 and a length of 10, the
    // request is complete at 54 bytes.
    if (length > kMaxRequestBytes) return SIZE_MAX;
    if (in.size() < end + 4 + length) return 0;
    req.body = in.substr(end + 4, length);
    return end + 4 + length;
}

// Chunked framing takes precedence over any announced length. The Connection header has to agree
// with what Write does after the reply, so both use the same flag.
std::string Head(const LoopbackHttpServer::Reply& r, bool close) {
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\n";
    for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    if (r.chunked) return out + "Transfer-Encoding: chunked\r\n\r\n";
    int64_t length = r.announcedLength >= 0 ? r.announcedLength : static_cast<int64_t>(r.body.size());
    return out + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

std::string Chunked(const std::string& body) {
    std::string out;
    const size_t chunk = 4096;
    for (size_t i = 0; i < body.size(); i += chunk) {
        size_t n = std::min(chunk, body.size() - i);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size;
        out.append(body, i, n);
        out += "\r\n";
    }
    return out + "0\r\n\r\n";
}

}  // namespace

struct LoopbackHttpServer::Connection {
    int fd = -1;
    // Bytes received but not yet parsed. It can hold part of a request or several requests in a
    // row.
    std::string in;
    // The reply being sent: its head, then its body (up to `limit` body bytes).
    bool replying = false;
    std::string head, body;
    size_t sent = 0;  // of head + body
    // Counts bytes of the body as it goes over the wire, so with a chunked reply the size lines
    // are included.
    size_t limit = SIZE_MAX;
    enum class AtLimit { Done, Stall, Close } atLimit = AtLimit::Done;
    size_t bytesPerPoll = 0;
    bool closeAfter = true;
    bool silent = false;  // stalled: reads and drops what comes, sends nothing more
    ~Connection() {
        if (fd >= 0) close(fd);
    }
    // Resetting the descriptor keeps the destructor from closing it a second time and marks the
    // entry for removal at the end of Poll.
    void Close() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

// Names compare without regard to case and the first match wins. The pointer refers into the
// headers, so it is valid only while they are unchanged.
const std::string* LoopbackHttpServer::Request::Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return &v;
    return nullptr;
}

std::string LoopbackHttpServer::Request::Path() const {
    const std::string raw = target.substr(0, target.find('?'));
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        int hi = 0, lo = 0;
        // Both digits must exist and be hex, otherwise the percent sign is kept as it stands:
        // "/a%20b" becomes "/a b", while "/a%2" stays the same.
        if (raw[i] == '%' && i + 2 < raw.size() && (hi = HexDigit(raw[i + 1])) >= 0 &&
            (lo = HexDigit(raw[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::Text(std::string body, int status, std::string reason) {
    Reply r;
    r.status = status;
    r.reason = std::move(reason);
    r.body = std::move(body);
    return r;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::Status(int status) {
    std::string phrase(HttpResponse::StandardPhrase(status));
    return Text(phrase, status, phrase);
}

LoopbackHttpServer::LoopbackHttpServer() {
    m_listen = Listen(&m_port);
    if (listen(m_listen, 256) != 0) throw std::runtime_error("loopback server: listen failed");
    m_hook = Player::AddPhaseHook(Player::Phase::Poll, [this] { Poll(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The hook goes first, because it calls Poll on this object, which would use the connections
    // and the socket released below.
    Player::RemovePhaseHook(m_hook);
    m_connections.clear();
    if (m_listen >= 0) close(m_listen);
}

int LoopbackHttpServer::ClosedPort() {
    // The socket stays bound but never listens, for the rest of the process: connecting to it is
    // refused, and no other test can take the port meanwhile.
    static std::vector<int> held;
    int port = 0;
    held.push_back(Listen(&port));
    return port;
}

// The condition is tested before each step and once more after the last, so with maxSteps of 0 it
// is still evaluated once.
bool LoopbackHttpServer::StepUntil(const std::function<bool()>& done, int maxSteps, double dt) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        Player::Step(dt);
    }
    return done();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackHttpServer::Route(const std::string& path, Handler handler) {
    m_routes[path] = std::move(handler);
}

void LoopbackHttpServer::ServeFolder(std::string folder) {
    // The trailing slash lets Answer join folder and relative path by plain concatenation. An
    // empty name stays empty, which Answer takes as no folder.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    m_folder = std::move(folder);
}

size_t LoopbackHttpServer::CountFor(const std::string& path) const {
    return std::count_if(m_requests.begin(), m_requests.end(),
                         [&](const Request& r) { return r.target.substr(0, r.target.find('?')) == path; });
}

// Routes are looked up by the path as sent, still percent-encoded, and for any method. Only the
// folder lookup decodes the path and insists on GET.
LoopbackHttpServer::Reply LoopbackHttpServer::Answer(const Request& request) const {
    const std::string raw = request.target.substr(0, request.target.find('?'));
    if (auto it = m_routes.find(raw); it != m_routes.end()) return it->second(request);
    if (m_folder.empty() || request.method != "GET") return Reply::Text("no route", 404, "Not Found");
    const std::string path = request.Path();
    const std::string rel = path.empty() ? path : path.substr(1);
    std::error_code ec;
    // The check sees the decoded path, the same string the file is opened with, so "%2e%2e"
    // arrives here as "..". The error_code form keeps a failed lookup from throwing; it counts as
    // no file.
    if (path.empty() || path.front() != '/' || !FileUtil::IsSafeRelativePath(rel) ||
        !std::filesystem::is_regular_file(m_folder + rel, ec))
        return Reply::Text("no file", 404, "Not Found");
    std::optional<std::string> bytes = FileUtil::ReadAll(m_folder + rel);
    if (!bytes) return Reply::Status(500);
    return Reply::Text(std::move(*bytes));
}

// Turns one parsed request into the sending state of its connection, or closes or silences the
// connection when the reply asks for that. Nothing is sent here; Write does so afterwards.
void LoopbackHttpServer::Start(Connection& c, const Request& request) {
    if (m_record) m_requests.push_back(request);
    Reply reply = Answer(request);
    if (OnRequest) OnRequest(request, reply.closeWithoutReply || reply.neverReply ? 0 : reply.status);
    if (reply.closeWithoutReply) {
        c.Close();
        return;
    }
    if (reply.neverReply) {
        c.silent = true;
        return;
    }
    const std::string* connection = request.Header("Connection");
    // The connection survives only if keep-alive is on and the client did not send exactly
    // "close", in any case.
    c.closeAfter = !m_keepAlive || (connection && strcasecmp(connection->c_str(), "close") == 0);
    c.head = Head(reply, c.closeAfter);
    c.body = reply.chunked ? Chunked(reply.body) : std::move(reply.body);
    c.sent = 0;
    c.limit = SIZE_MAX;
    c.atLimit = Connection::AtLimit::Done;
    // A stall wins when both a stall and a cut are set.
    if (reply.stallAfter >= 0) {
        c.limit = static_cast<size_t>(reply.stallAfter);
        c.atLimit = Connection::AtLimit::Stall;
    } else if (reply.cutAfter >= 0) {
        c.limit = static_cast<size_t>(reply.cutAfter);
        c.atLimit = Connection::AtLimit::Close;
    }
    // A limit beyond the body is cut to its size, but the action at the limit remains: stallAfter
    // of 10 on a body of 4 bytes sends all 4 and then stalls.
    c.limit = std::min(c.limit, c.body.size());
    c.bytesPerPoll = reply.bytesPerPoll;
    c.replying = true;
}

// Sends from where the last call stopped, since c.sent counts across head and body together. With
// a head of 100 bytes, a limit of 50 and 60 bytes per poll, three calls send 60, then 40 of head
// plus 20 of body, then 30.
void LoopbackHttpServer::Write(Connection& c) {
    const size_t total = c.head.size() + c.limit;
    size_t budget = c.bytesPerPoll ? c.bytesPerPoll : SIZE_MAX;
    while (c.sent < total && budget > 0) {
        const bool inHead = c.sent < c.head.size();
        const char* from = inHead ? c.head.data() + c.sent : c.body.data() + (c.sent - c.head.size());
        size_t left = inHead ? c.head.size() - c.sent : total - c.sent;
        size_t n = std::min({left, budget, kMaxSendPiece});
        // MSG_NOSIGNAL turns a write to a client that has gone into an error instead of a SIGPIPE,
        // which would end the process by default.
        ssize_t w = send(c.fd, from, n, MSG_NOSIGNAL);
        if (w <= 0) {
            // A full socket buffer is no failure: the reply stays pending and the next poll
            // resumes it.
            if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            c.Close();
            return;
        }
        c.sent += static_cast<size_t>(w);
        budget -= static_cast<size_t>(w);
    }
    if (c.sent < total) return;
    // The reply (or the part of it that is sent) is out.
    c.replying = false;
    c.head.clear();
    c.body.clear();
    // Clearing alone would keep the capacity, and a kept-alive connection would hold the memory of
    // its last large body while idle.
    c.body.shrink_to_fit();
    if (c.atLimit == Connection::AtLimit::Stall) {
        c.silent = true;
    } else if (c.atLimit == Connection::AtLimit::Close || c.closeAfter) {
        shutdown(c.fd, SHUT_WR);
        c.Close();
    }
}

void LoopbackHttpServer::Poll() {
    for (;;) {
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        ++m_accepted;
        int on = 1;
        // Sends small pieces at once instead of letting the system hold them back to merge them,
        // which matters for paced replies.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        m_connections.push_back(std::move(c));
    }
    for (auto& c : m_connections) {
        if (c->fd < 0) continue;
        // Read what arrived; a stalled connection reads only to learn when the client goes.
        char buf[65536];
        for (;;) {
            ssize_t n = recv(c->fd, buf, sizeof buf, 0);
            if (n > 0) {
                if (!c->silent) c->in.append(buf, static_cast<size_t>(n));
                continue;
            }
            // Zero means the client has finished sending. The would-block errors only say that
            // nothing more is there for now, so the connection stays.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c->Close();
            break;
        }
        if (c->fd < 0 || c->silent) continue;
        // Answer one request after the other; a reply that cannot be sent whole waits for the next poll.
        while (c->fd >= 0 && !c->silent) {
            if (!c->replying) {
                Request req;
                size_t used = ParseRequest(c->in, req);
                if (used == 0) break;
                if (used == SIZE_MAX) {
                    c->Close();
                    break;
                }
                // Only the bytes of this request go; a following request already received stays at
                // the front for the next round.
                c->in.erase(0, used);
                Start(*c, req);
                if (c->fd < 0 || c->silent) break;
            }
            Write(*c);
            // The next request is not parsed until this reply is out, which keeps replies in the
            // order of the requests.
            if (c->replying) break;
        }
    }
    // Entries are removed only here, since Close merely resets the descriptor and the loop above
    // is still walking the vector.
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                       [](const std::unique_ptr<Connection>& c) { return c->fd < 0; }),
                        m_connections.end());
}

void LoopbackHttpServer::Serve(int timeoutMs) {
    std::vector<pollfd> fds;
    fds.push_back({m_listen, POLLIN, 0});
    for (const auto& c : m_connections) {
        if (c->fd < 0) continue;
        short events = POLLIN;
        // Write readiness is asked for only while a reply is pending. An idle socket is nearly
        // always writable, so asking for it then would make poll return at once and the loop spin.
        if (c->replying && !c->silent) events |= POLLOUT;
        fds.push_back({c->fd, events, 0});
    }
    ::poll(fds.data(), fds.size(), timeoutMs);
    Poll();
}

}  // namespace gh
