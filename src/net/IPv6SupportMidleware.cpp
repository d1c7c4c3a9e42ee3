/*
 * Chooses the address and family for a connection by parsing an "address&&family" answer; GetIPv6
 * tags every host as ipv4, so getIPType hands back the host unchanged with InterNetwork.
 */
#include "net/IPv6SupportMidleware.h"

#include <exception>
#include <vector>

#include "engine/log/Log.h"

namespace gh {

std::string IPv6SupportMidleware::GetIPv6(const std::string& mHost, const std::string&) {
    return mHost + "&&ipv4";
}

void IPv6SupportMidleware::getIPType(const std::string& serverIp, const std::string& serverPorts,
                                     std::string& newServerIp, AddressFamily& mIPType) {
    // Set first, so an empty answer, another tag or an exception still leaves both outputs filled.
    newServerIp = serverIp;
    mIPType = AddressFamily::InterNetwork;
    try {
        std::string answer = GetIPv6(serverIp, serverPorts);
        if (answer.empty()) return;
        std::vector<std::string> parts;
        size_t from = 0;
        // Steps over both ampersands: "localhost&&ipv4" splits into "localhost" and "ipv4".
        for (size_t at; (at = answer.find("&&", from)) != std::string::npos; from = at + 2)
            parts.push_back(answer.substr(from, at - from));
        parts.push_back(answer.substr(from));
        if (parts.size() >= 2 && parts[1] == "ipv6") {
            newServerIp = parts[0];
            mIPType = AddressFamily::InterNetworkV6;
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("GetIPv6 error:") + e.what());
    }
}

}  // namespace gh
