/*
 * Bridges host code to script functions, either through a table the caller holds or through the
 * Lua host's global lookup.
 */
#include "bind/LuaState.h"
#include "core/LuaManager.h"
#include "core/LuaUtil.h"

namespace gh {

void LuaUtil::CallLuaFunction(LuaTable* table, std::string_view name, const std::vector<LuaValue>& args) {
    if (!table || !table->IsAlive()) return;
    LuaPtr<LuaFunction> f = table->GetFunction(name);
    if (!f) return;
    f->CallValues(args);
}

std::vector<LuaValue> LuaUtil::CallMethod(std::string_view module, std::string_view func,
                                          const std::vector<LuaValue>& args) {
    return LuaManager::Instance()->CallFunction(std::string(module) + "." + std::string(func), args);
}

void LuaUtil::ClearMemory() {
    // Existing is used so that a collection request does not create a Lua host.
    if (LuaManager* host = LuaManager::Existing()) host->LuaGC();
}

}  // namespace gh
