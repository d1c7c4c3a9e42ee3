#include "devserver/HttpSite.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "devserver/LoopbackHttpServer.h"

namespace gh {

uint16_t HttpSite::Start(const std::string& root) {
    if (!std::filesystem::is_directory(root)) throw std::runtime_error("--http-root needs a folder: " + root);
    // The server lives as long as the process; its thread only ever touches the server.
    static std::unique_ptr<LoopbackHttpServer> server;
    server = std::make_unique<LoopbackHttpServer>();
    server->ServeFolder(root);
    server->SetKeepAlive(true);
    server->SetRecordRequests(false);
    server->OnRequest = [](const LoopbackHttpServer::Request& r, int status) {
        std::printf("http %s %s %d\n", r.method.c_str(), r.target.c_str(), status);
    };
    std::thread([] {
        for (;;) server->Serve(100);
    }).detach();
    return static_cast<uint16_t>(server->port());
}

}  // namespace gh
