#pragma once
#include <cstdint>
#include <string>

namespace gh {

// The development server's HTTP side: a folder served over HTTP on a loopback port of its own
// (persistent connections, GET of files; docs/http.md), in a thread of its own beside the WebSocket
// server. Each request is printed as "http METHOD TARGET STATUS".
class HttpSite {
public:
    // Starts serving `root` for the rest of the process and returns its port. Throws
    // std::runtime_error when `root` is no folder or no port can be had.
    static uint16_t Start(const std::string& root);
};

}  // namespace gh
