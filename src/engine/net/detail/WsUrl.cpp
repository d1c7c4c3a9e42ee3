/*
 * Splits a WebSocket URL into the parts needed to connect, checking scheme, path, host and port in
 * that order. The first failed check ends the parse through Refuse, which writes the message when
 * the caller passed an error string and returns false. The result is filled only after the last
 * check, so a refused URL leaves the caller's struct as it was.
 */
#include "engine/net/detail/WsUrl.h"

#include <cctype>

namespace gh::detail {

namespace {

bool Refuse(std::string* error, std::string_view url, const char* why) {
    if (error) *error = "invalid WebSocket URL '" + std::string(url) + "': " + why;
    return false;
}

bool IsNameChar(char c) {
    // The cast matters: passing a negative char to isalnum is undefined. '@' is not in the set, so
    // user info in front of a host is refused.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool IsTargetChar(char c) {
    auto u = static_cast<unsigned char>(c);
    // Printable ASCII without space, quotes, angle brackets and the fragment mark.
    return u > 0x20 && u < 0x7f && c != '"' && c != '<' && c != '>' && c != '#' && c != '\\' && c != '`' &&
           c != '{' && c != '}' && c != '|' && c != '^';
}

}  // namespace

bool ParseWsUrl(std::string_view url, WsUrl& out, std::string* error) {
    constexpr std::string_view plain = "ws://", secure = "wss://";
    const bool tls = url.substr(0, secure.size()) == secure;
    if (!tls && url.substr(0, plain.size()) != plain)
        return Refuse(error, url, "only ws:// and wss:// are supported");
    std::string_view rest = url.substr(tls ? secure.size() : plain.size());
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view target = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    for (char c : target)
        if (!IsTargetChar(c)) return Refuse(error, url, "bad character in the path");

    std::string_view host, port;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return Refuse(error, url, "unclosed IPv6 address");
        host = authority.substr(1, close - 1);
        if (host.empty()) return Refuse(error, url, "empty host");
        for (char c : host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return Refuse(error, url, "bad IPv6 address");
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Refuse(error, url, "bad text after the host");
            port = after.substr(1);
            if (port.empty()) return Refuse(error, url, "empty port");
        }
    } else {
        size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) return Refuse(error, url, "empty port");
        }
        if (host.empty()) return Refuse(error, url, "empty host");
        for (char c : host)
            if (!IsNameChar(c)) return Refuse(error, url, "bad character in the host");
    }

    unsigned value = tls ? 443 : 80;
    if (!port.empty()) {
        // Five digits at most keep the sum below 100000, so it cannot overflow before the range
        // check.
        if (port.size() > 5) return Refuse(error, url, "port out of range");
        value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return Refuse(error, url, "port is not a number");
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return Refuse(error, url, "port out of range");
    }

    out.secure = tls;
    out.host = std::string(host);
    out.port = std::to_string(value);
    bool v6 = !authority.empty() && authority.front() == '[';
    out.hostHeader = (v6 ? "[" + out.host + "]" : out.host) + (port.empty() ? "" : ":" + out.port);
    out.target = std::string(target);
    return true;
}

}  // namespace gh::detail
