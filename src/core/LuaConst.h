#pragma once
#include <string>

namespace gh {

// Directory settings of the Lua host. They follow the application's folders, which are fixed for the
// life of the app.
class LuaConst {
public:
    // The application data folder + "/Lua"; read by nothing on the host's road.
    static std::string luaDir();
    // The application data folder + the binding layer's own script folder.
    static std::string bindingLuaDir();
    // The platform folder name.
    static constexpr const char* osDir = "Android";
    // The downloaded scripts: "{0}/Lua" of the download folder (which ends in "/", so two separators
    // stand before Lua; file access treats them as one). The first place of every lookup.
    static std::string luaResDir();
    // The script debugger's folder.
    static std::string zbsDir() { return luaResDir() + "/mobdebug/"; }
    // Also load the socket core modules into _LOADED.
    static inline bool openLuaSocket = true;
    // Chunk names use the found file path instead of the name as passed.
    static inline bool openLuaDebugger = false;
};

}  // namespace gh
