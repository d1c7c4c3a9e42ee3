#pragma once
// A loopback HTTP/1.1 server for tests, benchmarks and the development server: listens on 127.0.0.1 with a
// port of the system's choice and is served in the player's poll step (it joins the frame while it exists),
// so a test that steps the player drives both ends of the exchange on one thread. Every reply closes its
// connection.
//
//   LoopbackHttpServer server;
//   server.Route("/hello", [](const auto&) { return LoopbackHttpServer::Reply::Text("hi"); });
//   request to server.Url("/hello"); then step the player until the exchange has happened.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gh {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method, target;  // target: path and query as sent
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        const std::string* Header(const std::string& name) const;
    };
    struct Reply {
        int status = 200;
        std::string reason = "OK";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool chunked = false;          // Transfer-Encoding: chunked, no Content-Length
        int64_t announcedLength = -1;  // a Content-Length other than the body's size (-1: the real one)
        bool closeWithoutReply = false;
        bool neverReply = false;  // read the request, then say nothing and keep the connection
        size_t bytesPerPoll = 0;  // send at most this much per poll step (0: as much as fits)

        static Reply Text(std::string body, int status = 200, std::string reason = "OK");
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    std::string Url(const std::string& path) const;
    // Replies to requests whose path (without the query) is `path`; unknown paths get 404 Not Found.
    void Route(const std::string& path, Handler handler);
    // Every request received, in order.
    const std::vector<Request>& requests() const { return m_requests; }
    size_t CountFor(const std::string& path) const;
    // Accepts, reads and writes what is ready, without waiting.
    void Poll();

    // A loopback port that refuses connections (bound, never listening).
    static int ClosedPort();
    // Steps the player (frames of `dt`) until `done` holds, at most `maxSteps` frames; false when it
    // never did. Loopback exchanges take a few frames; nothing sleeps.
    static bool StepUntil(const std::function<bool()>& done, int maxSteps = 2000, double dt = 0.02);

private:
    struct Connection;
    int m_listen = -1;
    int m_port = 0;
    int m_hook = 0;
    std::map<std::string, Handler> m_routes;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<Request> m_requests;
};

}  // namespace gh
