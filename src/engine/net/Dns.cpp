/*
 * Answers host-name and address lookups from two replaceable slots, and turns to the system while
 * a slot is empty. Setting a slot changes later calls in the whole process until it is replaced or
 * reset. The slots carry no lock, so they are to be set while no other thread is looking a name
 * up.
 */
#include "engine/net/Dns.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace gh {

namespace {

std::optional<std::string> g_hostName;
Dns::Resolver g_resolver;

std::vector<IPAddress> SystemLookup(const std::string& hostName) {
    if (hostName.empty()) throw DnsError("host name lookup failed: the name is empty");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // One entry per address rather than one per socket type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = getaddrinfo(hostName.c_str(), nullptr, &hints, &list);
    if (rc != 0) throw DnsError("host name lookup failed for '" + hostName + "': " + gai_strerror(rc));
    std::vector<IPAddress> out;
    for (addrinfo* a = list; a; a = a->ai_next) {
        IPAddress ip;
        if (a->ai_family == AF_INET && a->ai_addr) {
            const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            const auto* p = reinterpret_cast<const uint8_t*>(&sin->sin_addr);
            ip.family = IPAddress::Family::InterNetwork;
            ip.bytes.assign(p, p + 4);
        } else if (a->ai_family == AF_INET6 && a->ai_addr) {
            const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
            const auto* p = reinterpret_cast<const uint8_t*>(&sin6->sin6_addr);
            ip.family = IPAddress::Family::InterNetworkV6;
            ip.bytes.assign(p, p + 16);
        }
        // A result of another family still takes its place, as Other with no bytes.
        out.push_back(std::move(ip));
    }
    freeaddrinfo(list);
    return out;
}

}  // namespace

std::string Dns::GetHostName() {
    if (g_hostName) return *g_hostName;
    char buf[HOST_NAME_MAX + 1] = {};
    // The last byte is kept out of the call and stays zero, so a name cut to fit still ends
    // properly.
    if (gethostname(buf, sizeof buf - 1) != 0)
        throw DnsError(std::string("cannot read the host name: ") + std::strerror(errno));
    return buf;
}

std::vector<IPAddress> Dns::GetHostAddresses(const std::string& hostName) {
    return g_resolver ? g_resolver(hostName) : SystemLookup(hostName);
}

void Dns::SetHostName(std::optional<std::string> name) {
    g_hostName = std::move(name);
}
void Dns::SetResolver(Resolver resolver) {
    g_resolver = std::move(resolver);
}

void Dns::Reset() {
    g_hostName.reset();
    g_resolver = nullptr;
}

}  // namespace gh
