#pragma once
#include <string>

namespace gh {

// Default server endpoints of four socket types. The scripts fill the address pools themselves, so
// nothing in the system reads these or calls InitIPConfig: they are host facilities.
//
// Every address and port is a setting of app.json "settings" ("ipConfig.loginIP", "ipConfig.loginPort",
// "ipConfig.bankIP", "ipConfig.bankPort", "ipConfig.hornIP", "ipConfig.hornPort", "ipConfig.taskIP",
// "ipConfig.taskPort"); the values below are the defaults. The settings are read once, on first use
// (Load, or the first InitIPConfig).
class IPConfig {
public:
    IPConfig() = default;

    static inline std::string loginIP = "localhost";
    static inline std::string loginPort = "9009";
    static inline std::string bankIP = "127.0.0.1";
    static inline std::string bankPort = "8003";
    static inline std::string hornIP = "127.0.0.1";
    static inline std::string hornPort = "16090";
    static inline std::string taskIP = "127.0.0.1";
    static inline std::string taskPort = "16058";

    // Takes the settings over the defaults (once; `force` reads them again).
    static void Load(bool force = false);
    // Empties every group's pool, then adds login (0), bank (3), horn (2) and task (4) in that order.
    // Connects nothing.
    static void InitIPConfig();

private:
    static inline bool s_loaded = false;
};

}  // namespace gh
