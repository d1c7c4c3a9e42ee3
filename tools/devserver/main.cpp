// gamehost-devserver [--port N] [--http-root DIR]: the development server on 127.0.0.1 that the demo
// talks to. It speaks the small game protocol of DemoGameServer over WebSocket, and with --http-root
// serves that folder over HTTP on a second port. Port 0 (the default) lets the system choose.
//
// Its first output line is a JSON object naming what it serves, {"host": "127.0.0.1", "wsPort": N} and,
// with a folder, "httpPort": M: the demo runner writes it into the app's data folder as devserver.json.
// One line per event follows.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "devserver/DemoGameServer.h"
#include "devserver/HttpSite.h"
#include "devserver/LoopbackWebSocketServer.h"
#include "engine/net/NetService.h"

namespace {

struct Options {
    uint16_t wsPort = 0;
    std::string httpRoot;
};

const char* kUsage = "usage: gamehost-devserver [--port N] [--http-root DIR]";

// Every option of the command line is read here.
std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--port" && a != "--http-root") {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        const std::string& v = args[++i];
        if (a == "--port") {
            char* end = nullptr;
            long port = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || port < 0 || port > 65535) {
                error = "--port needs a port number from 0 to 65535";
                return std::nullopt;
            }
            o.wsPort = static_cast<uint16_t>(port);
        } else {
            o.httpRoot = v;
        }
    }
    return o;
}

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Options> options = ParseArgs(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "gamehost-devserver: %s\n%s\n", error.c_str(), kUsage);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        gh::LoopbackWebSocketServer ws(options->wsPort);
        gh::DemoGameServer game(ws, Print);
        nlohmann::json ready = {{"host", "127.0.0.1"}, {"wsPort", ws.Port()}};
        if (!options->httpRoot.empty()) ready["httpPort"] = gh::HttpSite::Start(options->httpRoot);
        Print(ready.dump());
        gh::NetService::Context().run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamehost-devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
