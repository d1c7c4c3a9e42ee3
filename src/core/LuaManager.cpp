#include "core/LuaManager.h"

#include "assets/ResourceMgr.h"
#include "bind/LuaBeatDriver.h"
#include "bind/LuaState.h"
#include "bind/NativeModules.h"
#include "core/LuaConst.h"
#include "core/LuaCoroutine.h"
#include "engine/log/Log.h"

namespace gh {

LuaManager::LuaManager() = default;
LuaManager::~LuaManager() = default;

void LuaManager::SetPublishing(Publishing publishing) {
    s_publishing = std::move(publishing);
}

void LuaManager::Awake() {
    NewLuaState();
}

void LuaManager::NewLuaState() {
    loader = std::make_unique<LuaLoader>();
    lua = std::make_unique<LuaState>();
    // pb, lpeg, bit and socket.core opened in this order; cjson, cjson.safe (and with the socket
    // setting socket.core and mime.core) stored in _LOADED; the stack top set back to 0.
    OpenNativeModules(*lua, LuaConst::openLuaSocket);
    if (s_publishing)
        s_publishing(*lua);
    else
        Log::Error("LuaManager: no publishing was handed over at start-up; scripts see no host classes");
    // The delegate bridge (script functions as host callbacks) is part of every state's publishing.
    LuaCoroutine::Publish(*lua, this);
}

void LuaManager::InitStart() {
    if (!lua) return;
    InitLuaPath();
    lua->Start();
    StartLooper();
}

void LuaManager::InitLuaPath() {
    loader->AddSearchPath(ResourceMgr::DataPath() + "lua");
}

void LuaManager::StartLooper() {
    LuaBeatDriver* driver = gameObject()->AddComponent<LuaBeatDriver>();
    driver->Bind(*lua);
    loop = driver;
}

void LuaManager::Close() {
    if (LuaBeatDriver* driver = loop.Get()) {
        driver->ReleaseBeats();
        Object::Destroy(driver);
    }
    loop = nullptr;
    if (lua) lua->Dispose();
    lua.reset();
    loader.reset();
}

std::vector<LuaValue> LuaManager::CallFunction(const std::string& funcName,
                                               const std::vector<LuaValue>& args) {
    if (!lua) return {};
    return lua->CallFunction(funcName, args);
}

void LuaManager::LuaGC() {
    if (lua) lua->LuaGC();
}

void LuaManager::DoFile(const std::string& filename) {
    if (lua) lua->DoFile(filename);
}

LuaValue LuaManager::Require(const std::string& filename) {
    return lua ? lua->Require(filename) : LuaValue();
}

void LuaManager::StartMain() {
    if (!lua) return;
    m_mainStatus = MainStatus::Failed;
    lua->DoFile("Main.lua");
    m_mainStatus = MainStatus::Ran;
    if (LuaPtr<LuaFunction> main = lua->GetFunction("Main")) main->Call();
}

}  // namespace gh
