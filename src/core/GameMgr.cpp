#include "core/GameMgr.h"

#include "bind/LuaState.h"
#include "core/AppConst.h"
#include "core/LuaManager.h"
#include "core/LuaUtil.h"
#include "core/Yielders.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/net/HttpCache.h"
#include "engine/net/WebSocket.h"
#include "net/TCPClientMgr.h"

namespace gh {

void GameMgr::Awake() {
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    Application::SetTargetFrameRate(AppConst::GameFrameRate);
    HttpCache::SetEnabled(false);
}

void GameMgr::Start() {
    LuaManager* host = LuaManager::Instance();
    host->InitStart();
    StartLuaMain();
}

void GameMgr::StartLuaMain() {
    LuaManager::Instance()->StartMain();
}

void GameMgr::StartGame(bool resetLua) {
    if (resetLua)
        StartRoutine(_ResetLuaAndStart());
    else
        LuaStart();
}

Routine GameMgr::_ResetLuaAndStart() {
    co_await Yielders::EndOfFrame();
    LuaManager* host = LuaManager::Instance();
    host->Close();
    host->NewLuaState();
    host->InitStart();
    LuaStart();
}

void GameMgr::LuaStart() {
    LuaState* lua = LuaManager::Instance()->lua.get();
    if (!lua) return;
    // A failure while running the file leaves the previous table in place.
    LuaPtr<LuaTable> table = lua->DoFileTable("Global/LGameMgr");
    m_GameLuaMgr = std::move(table);
    LuaUtil::CallLuaFunction(m_GameLuaMgr.get(), "Start", {});
}

LuaTable* GameMgr::GameLuaMgr() const {
    return m_GameLuaMgr && m_GameLuaMgr->IsAlive() ? m_GameLuaMgr.get() : nullptr;
}

template <class... A>
void GameMgr::Relay(const char* name, const A&... args) {
    if (LuaTable* t = GameLuaMgr()) LuaUtil::CallLuaFunction(t, name, {LuaValue(args)...});
}

void GameMgr::OnUIOpen(Object* view) {
    Relay("OnUIOpen", view);
}
void GameMgr::OnUIClose(Object* view) {
    Relay("OnUIClose", view);
}
void GameMgr::OnNativeMsgGet(const std::string& msgID, const std::string& msg) {
    Relay("OnNativeMsgGet", msgID, msg);
}
void GameMgr::OnApplicationFocus(bool hasFocus) {
    Relay("OnApplicationFocus", hasFocus);
}

void GameMgr::Update() {
    TCPClientMgr::Instance()->Update();
}

void GameMgr::OnApplicationQuit() {
    // Only an existing host is closed: none is created for it.
    if (LuaManager* host = LuaManager::Existing()) host->Close();
    // The socket manager clears the scripts' callbacks before it closes the groups.
    TCPClientMgr::Instance()->OnDestroy();
    // The close handshakes reach the servers before the process ends (bounded: a server that does not
    // answer costs at most this long).
    WebSocket::FinishClosing(kQuitCloseSeconds);
}

void GameMgr::GetAndroidOAID(const std::string& oaid) {
    Log::Error("Mob Oaid--->" + oaid);
    if (!oaid.empty()) imei = oaid;
}

std::string GameMgr::OnGetImei() {
    Log::Error("Imei--->" + imei);
    return imei;
}

}  // namespace gh
