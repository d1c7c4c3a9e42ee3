/*
 * Holds compile-time settings beside a few process-wide values that can change at run time, and
 * builds the framework's folder path from the application data path.
 */
#pragma once
#include <string>

#include "engine/device/Application.h"

namespace gh {

// Framework constants.
class AppConst {
public:
    static constexpr bool DebugMode = false;
    static constexpr bool ExampleMode = true;
    static constexpr bool UpdateMode = false;
    static constexpr bool LuaByteMode = true;
    static constexpr bool LuaBundleMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 30;
    // FrameworkRoot() appends this, so a data path of "/data" gives "/data/GameHost"; AppPrefix
    // repeats the name as its own literal and doesn't follow a change here.
    static constexpr const char* AppName = "GameHost";
    static constexpr const char* AppPrefix = "GameHost_";
    static constexpr const char* LuaTempDir = "Lua/";
    static constexpr const char* ExtName = "";
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr const char* WebUrl = "http://localhost:6688/";

    // Inline gives all including files one shared, writable copy, empty until assigned.
    static inline std::string UserId;
    static inline int SocketPort = 0;
    static inline std::string SocketAddress;

    // The application data folder joined with the framework's editor folder name.
    static std::string FrameworkRoot() { return Application::dataPath() + "/" + AppName; }
};

}  // namespace gh
