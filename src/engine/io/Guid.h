#pragma once
#include <string>

namespace gh {

// GUIDs of the base library: random (version 4) identifiers from the system's secure random source.
class Guid {
public:
    // 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-" (36 characters).
    // Throws std::runtime_error when the random source fails.
    static std::string NewGuid();
};

}  // namespace gh
