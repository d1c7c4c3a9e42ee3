#pragma once
#include <cstdint>
#include <string>

namespace gh {

// One entry of a connection group's address pool (WebClientGroup::IPInfo): an address and a decimal
// port text, and whether a connection unit holds the entry now.
class IPInfo {
public:
    // The entry's position in the pool when it was added; nothing reads it.
    int32_t index = 0;
    // Server address: a host name or an address text.
    std::string ip;
    // Server port as decimal text.
    std::string port;
    // True while a connection unit holds the entry.
    bool ipUsed = false;

    IPInfo(int32_t _index, std::string _ip, std::string _port)
        : index(_index), ip(std::move(_ip)), port(std::move(_port)) {}
};

}  // namespace gh
