#pragma once
// A loopback HTTP/1.1 server for tests, benchmarks and the development server: listens on 127.0.0.1 with a
// port of the system's choice. It makes progress whenever Poll runs: in the player's poll step (it joins
// the frame while it exists), so a test that steps the player drives both ends of the exchange on one
// thread, or in a loop of its own through Serve (the development server's HTTP side).
//
//   LoopbackHttpServer server;
//   server.Route("/hello", [](const auto&) { return LoopbackHttpServer::Reply::Text("hi"); });
//   server.ServeFolder("/srv/tree");          // GET of any other path: the file below the folder
//   request to server.Url("/hello"); then step the player until the exchange has happened.
//
// Per path, a route answers any status and can misbehave on purpose: stall before or inside the body,
// cut the body short, or send it in slow pieces (see Reply).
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
        // The target's path without the query, percent-decoded.
        std::string Path() const;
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
        int64_t stallAfter = -1;  // send the head and this many body bytes, then go silent (-1: never)
        int64_t cutAfter = -1;    // send the head and this many body bytes, then close (-1: never)
        size_t bytesPerPoll = 0;  // send at most this much per poll step (0: as much as fits)

        static Reply Text(std::string body, int status = 200, std::string reason = "OK");
        // A reply with that status, its standard reason phrase and the phrase as body.
        static Reply Status(int status);
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    std::string Url(const std::string& path) const;
    // Replies to requests whose path (without the query) is `path`. A route wins over the folder.
    void Route(const std::string& path, Handler handler);
    // GET requests of paths without a route are answered from the files below `folder`: 200 with the
    // file's bytes, 404 Not Found for anything else (no file there, a folder, a path with "..").
    // Without a folder, paths without a route get 404.
    void ServeFolder(std::string folder);
    // Keep connections open for further requests (HTTP/1.1 persistent connections) unless the client
    // asks to close. Off by default: every reply then closes its connection.
    void SetKeepAlive(bool on) { m_keepAlive = on; }
    // Whether requests are kept for requests() and CountFor (on by default; a long-running server
    // turns it off).
    void SetRecordRequests(bool on) { m_record = on; }
    // Called with every request and the status of its reply (0: none was sent).
    std::function<void(const Request&, int status)> OnRequest;
    // Every request received, in order.
    const std::vector<Request>& requests() const { return m_requests; }
    size_t CountFor(const std::string& path) const;
    // Connections accepted so far.
    size_t accepted() const { return m_accepted; }
    // Accepts, reads and writes what is ready, without waiting.
    void Poll();
    // Waits at most `timeoutMs` until a socket of the server is ready, then polls. For a server that
    // runs in a loop of its own, outside the player.
    void Serve(int timeoutMs);

    // A loopback port that refuses connections (bound, never listening).
    static int ClosedPort();
    // Steps the player (frames of `dt`) until `done` holds, at most `maxSteps` frames; false when it
    // never did. Loopback exchanges take a few frames; nothing sleeps.
    static bool StepUntil(const std::function<bool()>& done, int maxSteps = 2000, double dt = 0.02);

private:
    struct Connection;
    Reply Answer(const Request& request) const;
    void Start(Connection& c, const Request& request);
    void Write(Connection& c);

    int m_listen = -1;
    int m_port = 0;
    int m_hook = 0;
    bool m_keepAlive = false;
    bool m_record = true;
    size_t m_accepted = 0;
    std::string m_folder;
    std::map<std::string, Handler> m_routes;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<Request> m_requests;
};

}  // namespace gh
