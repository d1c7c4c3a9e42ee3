#include "core/LuaLoader.h"

#include <filesystem>

#include "core/LuaConst.h"
#include "engine/content/Resources.h"
#include "engine/io/FileUtil.h"

namespace gh {

namespace {
bool EndsWithLua(const std::string& s) {
    return s.size() >= 4 && s.compare(s.size() - 4, 4, ".lua") == 0;
}
}  // namespace

LuaLoader::LuaLoader() {
    SetDownloadLuaFolder(LuaConst::luaResDir());
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) {
    std::string name = EndsWithLua(fileName) ? fileName : fileName + ".lua";
    // Downloaded scripts.
    if (!std::filesystem::path(name).is_absolute()) {
        std::string path = LuaConst::luaResDir() + "/" + name;
        if (FileUtil::IsSafeRelativePath(name) && FileUtil::Exists(path))
            if (auto bytes = FileUtil::ReadAll(path)) {
                SetReadPath(path);
                return bytes;
            }
    }
    // Built-in resources, then the search list.
    return LuaFileLoader::ReadFile(fileName);
}

}  // namespace gh
