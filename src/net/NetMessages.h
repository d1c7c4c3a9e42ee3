#pragma once
#include <cstdint>

namespace gh {

// Message constants of the server protocol family (host facilities; nothing in the system reads them).
class NetMessages {
public:
    NetMessages() = default;

    // Main and sub command id of a heartbeat message.
    static constexpr int32_t MDM_GP_HEAT = 3;
    static constexpr int32_t SUB_MB_HEAT_BEAT = 5;
    static constexpr int32_t MB_VALIDATE_FLAGS = 1;
    static constexpr int32_t LOW_VER_VALIDATE_FLAGS = 2;
};

}  // namespace gh
