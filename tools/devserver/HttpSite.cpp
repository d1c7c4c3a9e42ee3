#include "devserver/HttpSite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <thread>

#include "devserver/LoopbackHttpServer.h"

namespace gh {

std::string HttpSite::FromArguments(int& argc, char** argv) {
    std::string root;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--http-root") != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        if (i + 1 >= argc || !std::filesystem::is_directory(argv[i + 1])) {
            std::fprintf(stderr, "gamehost-devserver: --http-root needs a folder\n");
            std::exit(2);
        }
        root = argv[++i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (root.empty()) return {};

    // The server lives as long as the process; its thread only ever touches the server.
    static std::unique_ptr<LoopbackHttpServer> server;
    try {
        server = std::make_unique<LoopbackHttpServer>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamehost-devserver: %s\n", e.what());
        std::exit(1);
    }
    server->ServeFolder(root);
    server->SetKeepAlive(true);
    server->SetRecordRequests(false);
    server->OnRequest = [](const LoopbackHttpServer::Request& r, int status) {
        std::printf("http %s %s %d\n", r.method.c_str(), r.target.c_str(), status);
    };
    std::thread([] {
        for (;;) server->Serve(100);
    }).detach();
    std::string url = " ";
    url += server->Url("");
    return url;
}

}  // namespace gh
