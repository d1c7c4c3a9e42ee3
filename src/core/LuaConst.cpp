/*
 * Builds script folder paths on each call from the application data folder or the download folder,
 * caching nothing.
 */
#include "core/LuaConst.h"

#include "assets/ResourceMgr.h"
#include "engine/device/Application.h"

namespace gh {

std::string LuaConst::luaDir() {
    return Application::dataPath() + "/Lua";
}
std::string LuaConst::bindingLuaDir() {
    return Application::dataPath() + "/Lua/bind";
}
std::string LuaConst::luaResDir() {
    return ResourceMgr::DataPath() + "/Lua";
}

}  // namespace gh
