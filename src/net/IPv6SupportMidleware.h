#pragma once
#include <string>

namespace gh {

enum class AddressFamily { InterNetwork, InterNetworkV6 };

// The address-family helper every connect consults. Networks that would need a substituted IPv6
// address are not handled: the answer is always the address unchanged, as IPv4.
class IPv6SupportMidleware {
public:
    IPv6SupportMidleware() = default;

    // `newServerIp` = `serverIp` and `mIPType` = IPv4, unless the IPv6 lookup answers "<address>&&ipv6".
    // A failure on the way is logged ("GetIPv6 error:...") and the values set first stand.
    static void getIPType(const std::string& serverIp, const std::string& serverPorts,
                          std::string& newServerIp, AddressFamily& mIPType);

private:
    // "<host>&&ipv4"
    static std::string GetIPv6(const std::string& mHost, const std::string& mPort);
};

}  // namespace gh
