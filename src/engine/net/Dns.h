#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gh {

// One address of a host, its bytes in network order.
struct IPAddress {
    enum class Family { InterNetwork, InterNetworkV6, Other };
    Family family = Family::Other;
    std::vector<uint8_t> bytes;

    static IPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return {Family::InterNetwork, {a, b, c, d}};
    }
    bool operator==(const IPAddress&) const = default;
};

// A host name that cannot be looked up, or a host name of the device that cannot be read.
class DnsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Host names and the name service. The lookups block the calling thread while the system's resolver
// answers. Tests put a fixed host name and a resolver of their own in place of the system's, so that
// nothing but the loopback name is ever looked up.
class Dns {
public:
    using Resolver = std::function<std::vector<IPAddress>(const std::string& hostName)>;

    // This device's own host name.
    static std::string GetHostName();
    // Every address of `hostName`, in the order the name service gives them, one entry per address.
    // Throws DnsError when the name cannot be looked up.
    static std::vector<IPAddress> GetHostAddresses(const std::string& hostName);

    static void SetHostName(std::optional<std::string> name);
    static void SetResolver(Resolver resolver);
    // Back to the system's host name and resolver.
    static void Reset();
};

}  // namespace gh
