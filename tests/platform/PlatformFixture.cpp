#include "platform/PlatformFixture.h"

#include "Register.h"
#include "bind/LuaState.h"
#include "core/GameMgr.h"
#include "core/LuaManager.h"
#include "engine/android/JavaBridge.h"
#include "engine/android/TapTapSdk.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/SystemInfo.h"
#include "engine/loop/Player.h"
#include "engine/net/Dns.h"
#include "engine/scene/SceneObject.h"
#include "platform/GamePaySDK.h"
#include "platform/NativeMsgListener.h"

namespace gh::test {

namespace {

const char* kMain = R"(
journal = {}
function note(s) journal[#journal + 1] = s end
function Main() ComponentSingletion_GameMgr.Instance:StartGame(false) end
)";

const char* kGame = R"(
local G = {}
function G.OnNativeMsgGet(...)
    local id, text = ...
    note(string.format("%s|%s|%d", tostring(id), tostring(text), select("#", ...)))
    if G.onMsg then G.onMsg(id, text) end
end
game = G
return G
)";

void ResetPlatform() {
    JavaBridge::Reset();
    TapTapSdk::Reset();
    TapTapSdk::SetCompletion(TapTapSdk::Completion::Manual);
    Dns::Reset();
    SystemInfo::Reset();
    GamePaySDK::ApplePayInit = false;
    GamePaySDK::GetAppleProducts = false;
}

}  // namespace

void PlatformTest::SetUp() {
    EngineTest::SetUp();
    RegisterSystemComponents();
    ResetPlatform();
    Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
    Resources::SetRoot((dir.path() / "app" / "Resources").string());
    dir.Write("app/Resources/Lua/Main.lua", kMain);
    dir.Write("app/Resources/Lua/Global/LGameMgr.lua", kGame);
}

void PlatformTest::TearDown() {
    if (LuaManager* host = LuaManager::Existing()) host->Close();
    ResetPlatform();
    EngineTest::TearDown();
}

void PlatformTest::WriteAppJson(const std::string& json) {
    dir.Write("app/app.json", json);
    ASSERT_TRUE(Application::Load((dir.path() / "app").string(), (dir.path() / "data").string()));
}

void PlatformTest::StartGame() {
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    SceneObject::Create("NativeMsgListener")->AddComponent<NativeMsgListener>();
    Player::Step(0.1);
    ASSERT_NE(GameMgr::Instance()->GameLuaMgr(), nullptr);
}

LuaState& PlatformTest::Lua() {
    return *LuaManager::Instance()->lua;
}

void PlatformTest::Run(const std::string& chunk) {
    Lua().DoString(chunk);
}

std::vector<std::string> PlatformTest::Journal() {
    std::vector<std::string> out;
    std::vector<LuaValue> r = Lua().DoString("return journal");
    LuaPtr<LuaTable> t = r.empty() ? nullptr : r[0].AsTable();
    if (!t) return out;
    for (size_t i = 1; i <= t->Length(); ++i) out.push_back(t->Get(static_cast<int>(i)).AsString());
    return out;
}

void PlatformTest::ClearJournal() {
    Run("journal = {}");
}

void PlatformTest::Deliver(const std::string& method, const std::string& text) {
    JavaBridge::SendMessage("NativeMsgListener", method, text);
    Player::Step(0.1);
}

}  // namespace gh::test
