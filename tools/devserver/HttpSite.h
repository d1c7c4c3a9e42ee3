#pragma once
#include <string>

namespace gh {

// The development server's HTTP side: `--http-root DIR` serves the folder DIR over HTTP on a second
// loopback port (persistent connections, GET of files; docs/http.md), in a thread of its own beside
// the WebSocket server. Each request is printed as "http METHOD TARGET STATUS".
class HttpSite {
public:
    // Takes "--http-root DIR" out of the arguments (argc and argv are shortened) and starts serving DIR.
    // Returns " http://127.0.0.1:PORT", to follow the WebSocket address on the first output line, or ""
    // without the option. A misused option ends the process with status 2.
    static std::string FromArguments(int& argc, char** argv);
};

}  // namespace gh
