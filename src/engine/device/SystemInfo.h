#pragma once
#include <string>

namespace gh {

// What the device says about itself. The headless player reports the machine it runs on; tests set
// the values they need.
class SystemInfo {
public:
    // The operating system's description, such as "Linux 6.1.0 x86_64".
    static std::string operatingSystem();
    // The device model text.
    static std::string deviceModel();

    static void SetOperatingSystem(std::string value);
    static void SetDeviceModel(std::string value);
    // Back to the machine's own values.
    static void Reset();
};

}  // namespace gh
