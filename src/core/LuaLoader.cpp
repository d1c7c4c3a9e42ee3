/*
 * Puts downloaded scripts ahead of the base loader's lookup and feeds that loader packed script
 * bundles. The constructor sets the download folder and bundle mode. ReadFile tries the download
 * folder, then falls back to LuaFileLoader, while AddBundle registers archives under a shortened
 * name.
 */
#include "core/LuaLoader.h"

#include <filesystem>

#include "assets/ResourceMgr.h"
#include "core/AppConst.h"
#include "core/LuaConst.h"
#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"

namespace gh {

namespace {
bool EndsWithLua(const std::string& s) {
    return s.size() >= 4 && s.compare(s.size() - 4, 4, ".lua") == 0;
}
}  // namespace

LuaLoader::LuaLoader() {
    SetDownloadLuaFolder(LuaConst::luaResDir());
    // Any setting other than the exact text "true" leaves bundle mode off.
    beZip = Application::Setting(kBundleModeSetting) == "true";
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& fileName) {
    std::string name = EndsWithLua(fileName) ? fileName : fileName + ".lua";
    // Downloaded scripts.
    if (!std::filesystem::path(name).is_absolute()) {
        std::string path = LuaConst::luaResDir() + "/" + name;
        // A name that is refused, missing or unreadable here falls through to the base lookup
        // instead of failing.
        if (FileUtil::IsSafeRelativePath(name) && FileUtil::Exists(path))
            if (auto bytes = FileUtil::ReadAll(path)) {
                SetReadPath(path);
                return bytes;
            }
    }
    // Script bundles in bundle mode, built-in resources, then the search list.
    return LuaFileLoader::ReadFile(fileName);
}

void LuaLoader::AddBundle(const std::string& bundleName) {
    std::string file = TextCodec::Lower(bundleName);
    if (!FileUtil::IsSafeRelativePath(file)) {
        Log::Error("LuaLoader: refused script bundle '" + bundleName + "': it leaves the download folder");
        return;
    }
    std::string path = ResourceMgr::DataPath() + file;
    std::error_code ec;
    // The error_code overload keeps a file system error from throwing; it counts as no file.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    std::string why;
    AssetArchive* bundle = AssetArchive::LoadFromFile(path, &why);
    if (!bundle) {
        Log::Error("LuaLoader: cannot load script bundle " + bundleName + ": " + why);
        return;
    }
    std::string name = file;
    // Every occurrence goes, not just a leading one: "lua/a/lua/b" becomes "a/b".
    TextCodec::ReplaceAll(name, "lua/", "");
    TextCodec::ReplaceAll(name, TextCodec::Lower(AppConst::ExtName), "");
    bundle->SetName(name);
    AddSearchBundle(name, bundle);
}

}  // namespace gh
