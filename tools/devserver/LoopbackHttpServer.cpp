#include "devserver/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "engine/loop/Player.h"

namespace gh {

struct LoopbackHttpServer::Connection {
    int fd = -1;
    std::string in;
    std::string out;
    size_t sent = 0;
    size_t bytesPerPoll = 0;
    bool replied = false;
    bool silent = false;
    ~Connection() {
        if (fd >= 0) close(fd);
    }
};

const std::string* LoopbackHttpServer::Request::Header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return &v;
    return nullptr;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::Text(std::string body, int status, std::string reason) {
    Reply r;
    r.status = status;
    r.reason = std::move(reason);
    r.body = std::move(body);
    return r;
}

static int Listen(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("test server: socket failed");
    // Lets a test take the port over once the server is gone (its closed connections linger).
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        throw std::runtime_error("test server: bind failed");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

LoopbackHttpServer::LoopbackHttpServer() {
    m_listen = Listen(&m_port);
    if (listen(m_listen, 64) != 0) throw std::runtime_error("test server: listen failed");
    m_hook = Player::AddPhaseHook(Player::Phase::Poll, [this] { Poll(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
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

size_t LoopbackHttpServer::CountFor(const std::string& path) const {
    return std::count_if(m_requests.begin(), m_requests.end(),
                         [&](const Request& r) { return r.target.substr(0, r.target.find('?')) == path; });
}

// A whole request in `in`: parses it into `req` and returns true.
static bool ParseRequest(const std::string& in, LoopbackHttpServer::Request& req) {
    size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    size_t lineEnd = in.find("\r\n");
    std::string line = in.substr(0, lineEnd);
    size_t a = line.find(' '), b = line.rfind(' ');
    req.method = line.substr(0, a);
    req.target = a == std::string::npos || b <= a ? "" : line.substr(a + 1, b - a - 1);
    req.headers.clear();
    size_t pos = lineEnd + 2;
    while (pos < end) {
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
    if (const std::string* cl = req.Header("Content-Length")) length = std::strtoul(cl->c_str(), nullptr, 10);
    if (in.size() < end + 4 + length) return false;
    req.body = in.substr(end + 4, length);
    return true;
}

static std::string Serialize(const LoopbackHttpServer::Reply& r) {
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\n";
    for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
    out += "Connection: close\r\n";
    if (r.chunked) {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        const size_t chunk = 4096;
        for (size_t i = 0; i < r.body.size(); i += chunk) {
            size_t n = std::min(chunk, r.body.size() - i);
            char size[32];
            snprintf(size, sizeof size, "%zx\r\n", n);
            out += size;
            out.append(r.body, i, n);
            out += "\r\n";
        }
        out += "0\r\n\r\n";
        return out;
    }
    int64_t length = r.announcedLength >= 0 ? r.announcedLength : static_cast<int64_t>(r.body.size());
    out += "Content-Length: " + std::to_string(length) + "\r\n\r\n";
    out += r.body;
    return out;
}

void LoopbackHttpServer::Poll() {
    for (;;) {
        int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        m_connections.push_back(std::move(c));
    }
    for (auto& c : m_connections) {
        if (c->fd < 0) continue;
        if (!c->replied) {
            char buf[65536];
            for (;;) {
                ssize_t n = recv(c->fd, buf, sizeof buf, 0);
                if (n > 0) {
                    c->in.append(buf, static_cast<size_t>(n));
                    continue;
                }
                if (n == 0) {  // the client went away
                    close(c->fd);
                    c->fd = -1;
                }
                break;
            }
            if (c->fd < 0) continue;
            Request req;
            if (!ParseRequest(c->in, req)) continue;
            m_requests.push_back(req);
            std::string path = req.target.substr(0, req.target.find('?'));
            auto it = m_routes.find(path);
            Reply reply = it != m_routes.end() ? it->second(req) : Reply::Text("no route", 404, "Not Found");
            c->replied = true;
            if (reply.closeWithoutReply) {
                close(c->fd);
                c->fd = -1;
                continue;
            }
            if (reply.neverReply) {
                c->silent = true;
                continue;
            }
            c->out = Serialize(reply);
            c->bytesPerPoll = reply.bytesPerPoll;
        }
        if (c->silent) continue;
        size_t budget = c->bytesPerPoll ? c->bytesPerPoll : SIZE_MAX;
        while (c->sent < c->out.size() && budget > 0) {
            size_t n = std::min({c->out.size() - c->sent, budget, size_t{1} << 20});
            ssize_t w = send(c->fd, c->out.data() + c->sent, n, MSG_NOSIGNAL);
            if (w <= 0) {
                if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
                close(c->fd);
                c->fd = -1;
                break;
            }
            c->sent += static_cast<size_t>(w);
            budget -= static_cast<size_t>(w);
        }
        if (c->fd >= 0 && c->sent == c->out.size()) {
            shutdown(c->fd, SHUT_WR);
            close(c->fd);
            c->fd = -1;
        }
    }
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                       [](const std::unique_ptr<Connection>& c) { return c->fd < 0; }),
                        m_connections.end());
}

}  // namespace gh
