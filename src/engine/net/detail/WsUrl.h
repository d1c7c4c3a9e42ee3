#pragma once
#include <string>
#include <string_view>

namespace gh::detail {

// The parts of a ws:// or wss:// URL the client connects with.
struct WsUrl {
    bool secure = false;     // wss: TLS with the server's certificate verified
    std::string host;        // name or address to resolve (IPv6 without brackets)
    std::string port;        // decimal, 1..65535 (80, or 443 for wss, when the URL gives none)
    std::string hostHeader;  // host[:port] as sent in the opening request
    std::string target;      // path and query, "/" at least
};

// Accepts ws://host[:port][/path] and wss://host[:port][/path]: a host name of letters, digits, '-' and '.',
// an IPv4 address, or an IPv6 address in brackets. Anything else (other schemes, user info, spaces, control
// characters) is refused with `error`, so text from outside cannot reach another host or inject request
// lines.
bool ParseWsUrl(std::string_view url, WsUrl& out, std::string* error);

}  // namespace gh::detail
