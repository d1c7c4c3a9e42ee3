// gamehost-devserver [--port N] [--http-root DIR]: a WebSocket server on 127.0.0.1 for running the demo
// against. Every binary message (a command id and a payload) and every text message is sent back unchanged to
// the connection it came from. Port 0 (the default) lets the system choose; the URL is printed first.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <boost/asio/io_context.hpp>

#include "devserver/HttpSite.h"
#include "devserver/LoopbackWebSocketServer.h"
#include "engine/net/NetService.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: gamehost-devserver [--port N] [--http-root DIR]\n");
    return 2;
}

std::string Hex(const std::vector<uint8_t>& bytes, size_t max) {
    std::string out;
    char b[4];
    for (size_t i = 0; i < bytes.size() && i < max; ++i) {
        std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
        out += b;
    }
    if (bytes.size() > max) out += " ...";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // --http-root DIR: that folder served over HTTP on a second port (HttpSite.cpp).
    const std::string http = gh::HttpSite::FromArguments(argc, argv);
    long port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (!end || *end || port < 0 || port > 65535) return Usage();
        } else {
            return Usage();
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        gh::LoopbackWebSocketServer server(static_cast<uint16_t>(port));
        server.OnOpen = [](int c) { std::printf("open %d\n", c); };
        server.OnClose = [](int c, uint16_t code) { std::printf("close %d %u\n", c, code); };
        server.OnMessage = [&server](int c, const gh::LoopbackWebSocketServer::Message& m) {
            if (m.binary) {
                std::printf("binary %d %zu bytes: %s\n", c, m.bytes.size(), Hex(m.bytes, 16).c_str());
                server.SendBinary(c, m.bytes);
            } else {
                std::printf("text %d %s\n", c, m.Text().c_str());
                server.SendText(c, m.Text());
            }
            // Nothing is kept: the server runs for as long as it is left running.
            server.ClearMessages();
        };
        std::printf("devserver: listening on %s%s\n", server.Url().c_str(), http.c_str());
        gh::NetService::Context().run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamehost-devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
