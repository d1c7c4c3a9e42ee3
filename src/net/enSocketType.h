#pragma once
#include <cstdint>

namespace gh {

// The socket types: each names one connection group and its address pool. Most interfaces carry a
// socket type as a plain 32-bit integer (scripts pass numbers); this enumeration is not published.
enum class enSocketType : int32_t {
    SocketType_Login = 0,
    SocketType_Room = 1,
    SocketType_Horn = 2,
    SocketType_Bank = 3,
    SocketType_Task = 4,
    // A group of this type neither reopens connections nor reports after one of them fails.
    SocketType_Short = 5,
    SocketType_Count = 6,
};

}  // namespace gh
