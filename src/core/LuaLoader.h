#pragma once
#include <optional>
#include <string>

#include "bind/LuaFileLoader.h"

namespace gh {

// The script file loader of the Lua host. A name (".lua" added when missing) is read from the
// downloaded scripts first ("{download}/Lua/<name>"), then from the built-in resources ("Lua/<name>"),
// then from the search list, whose last entry is the download folder's "lua" folder. Creating one
// makes it the process-wide loader.
class LuaLoader : public LuaFileLoader {
public:
    LuaLoader();

    std::optional<std::string> ReadFile(const std::string& fileName) override;

    // Scripts are read as plain files; reading them from archives is off.
    bool beZip = false;
};

}  // namespace gh
