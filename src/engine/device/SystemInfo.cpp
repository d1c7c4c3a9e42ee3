/*
 * Answers with the value a setter stored, or else with what uname reports for the system and a
 * fixed text for the model.
 */
#include "engine/device/SystemInfo.h"

#include <sys/utsname.h>

#include <optional>

namespace gh {

namespace {

// Unset is different from empty: a stored empty text is returned as it is.
std::optional<std::string> g_os, g_model;

std::string MachineOs() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown OS";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

}  // namespace

std::string SystemInfo::operatingSystem() {
    return g_os ? *g_os : MachineOs();
}
std::string SystemInfo::deviceModel() {
    return g_model ? *g_model : "gamehost headless player";
}
void SystemInfo::SetOperatingSystem(std::string value) {
    g_os = std::move(value);
}
void SystemInfo::SetDeviceModel(std::string value) {
    g_model = std::move(value);
}

void SystemInfo::Reset() {
    g_os.reset();
    g_model.reset();
}

}  // namespace gh
