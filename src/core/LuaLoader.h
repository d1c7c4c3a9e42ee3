#pragma once
#include <optional>
#include <string>

#include "bind/LuaFileLoader.h"

namespace gh {

// The script file loader of the Lua host. A name (".lua" added when missing) is read from the
// downloaded scripts first ("{download}/Lua/<name>"), then from the built-in resources ("Lua/<name>"),
// then from the search list, whose last entry is the download folder's "lua" folder. Creating one
// makes it the process-wide loader.
//
// Bundle mode (the base loader's beZip) is off: scripts are read as plain files. The app.json setting
// "luaLoader.bundleMode": true turns it on, and the registered script bundles are then read after the
// downloaded scripts, before the built-in resources.
class LuaLoader : public LuaFileLoader {
public:
    static constexpr const char* kBundleModeSetting = "luaLoader.bundleMode";

    LuaLoader();

    std::optional<std::string> ReadFile(const std::string& fileName) override;

    // Reads the download folder + `bundleName` in lower case when that file exists and registers the
    // packed asset archive it holds as a script bundle, named after `bundleName` lower-cased with every
    // "lua/" and the archive extension removed ("Lua/Lua_UI" registers "lua_ui"). A missing file
    // registers nothing; so does a file that is no readable archive (logged), or a name that leaves the
    // download folder (logged).
    void AddBundle(const std::string& bundleName);
};

}  // namespace gh
